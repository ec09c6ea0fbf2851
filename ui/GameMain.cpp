#include "ui/GameMain.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "game/GameBook.h"
#include "game/GameController.h"
#include "game/LevelRoot.h"

void GameMain::Show(bool on) {
  shown_ = on;
  if (engine::GameObject* c = content.Get()) c->SetActive(on);
}

void GameMain::Setup() {
  GameController* gc = GameController::Current();
  LevelRoot* root = gc ? gc->activeRoot.Get() : nullptr;
  if (!root) return;
  const bool bonus = root->levelType == LevelType::Bonus;
  if (engine::GameObject* b = bonusZoneText.Get()) b->SetActive(bonus);
  if (engine::Text* z = zoneText.Get()) {
    z->GetGameObject().SetActive(!bonus);
    if (!bonus)
      if (GameBook* book = GameBook::Book()) z->text = "ZONE " + std::to_string(book->GetZoneNumber(root->levelIndex));
  }
  if (engine::GameObject* l = levelBar.Get()) l->SetActive(!bonus);
}

void GameMain::OnCheerCreated(Cheerleader* /*cheer*/) {
  if (engine::GameObject* o = objectiveBar.Get()) o->SetActive(true);
}

void GameMain::OnCheerStacked(Cheerleader* /*cheer*/) {
  if (engine::GameObject* o = objectiveBar.Get()) o->SetActive(false);
}
