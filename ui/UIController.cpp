/*
 * Keeps a cached list of screens and drives them through IUIBase. Each entry pairs the raw
 * interface pointer with a Ref to the same component, and Screens checks that Ref before handing
 * the pointer out.
 */
#include "ui/UIController.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "ui/GameLostUI.h"
#include "ui/GameUI.h"
#include "ui/GameWonBonusUI.h"
#include "ui/GameWonUI.h"
#include "ui/PopupManager.h"

void UIController::Awake() {
  CollectScreens();
  if (!popupManager) popupManager.Reset(engine::FindObjectOfType<Corvane::PopupManager>(true));
}

void UIController::CollectScreens() {
  uis_.clear();
  auto add = [this](engine::Component* c) {
    if (auto* ui = dynamic_cast<IUIBase*>(c)) uis_.push_back({engine::Ref<engine::Component>(c), ui});
  };
  if (engine::GameObject* root = uiRoot.Get()) {
    for (engine::Component* c : root->GetComponentsInChildren<engine::Component>(true)) {
      auto* ui = dynamic_cast<IUIBase*>(c);
      if (ui && !ui->IsSeparated()) add(c);
    }
  } else {
    add(GameUI::Current());
    add(GameWonUI::Current());
    add(GameWonBonusUI::Current());
    add(GameLostUI::Current());
  }
  // An empty result leaves the flag false, so the next Screens call collects again.
  collected_ = !uis_.empty();
}

std::vector<IUIBase*> UIController::Screens() {
  if (!collected_) CollectScreens();
  std::vector<IUIBase*> out;
  for (auto& e : uis_)
    if (e.component) out.push_back(e.ui);
  return out;
}

void UIController::HideAll() {
  // Hidden screens get Hide too, so their hiding hooks run again, unlike in ShowOnly.
  for (IUIBase* ui : Screens()) ui->Hide();
}

void UIController::OnGameStart() { ShowOnly<GameUI>(); }
