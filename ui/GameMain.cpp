/*
 * Fills and switches the parts of the in-run face from the active level. Setup reads the level
 * type and does nothing without an active root; the cheerleader events then update the level bar
 * and bring the objective bar up or put it away.
 */
#include "ui/GameMain.h"

#include "corvane/TextSetter.h"
#include "engine/core/GameObject.h"
#include "game/GameBook.h"
#include "game/GameController.h"
#include "game/LevelRoot.h"
#include "ui/LevelBar.h"
#include "ui/ObjectiveBar.h"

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
  if (Corvane::TextSetter* z = zoneText.Get()) {
    z->GetGameObject().SetActive(!bonus);
    if (!bonus)
      if (GameBook* book = GameBook::Book()) z->SetValues(book->GetZoneNumber(root->levelIndex));
  }
  if (LevelBar* l = levelBar.Get()) {
    // A bonus level hides the bar but still sets it up from the root.
    l->GetGameObject().SetActive(!bonus);
    l->Setup(*root);
  }
  if (ObjectiveBar* o = objectiveBar.Get()) o->Setup();
}

void GameMain::OnCheerCreated(Cheerleader* /*cheer*/) {
  // Undoes the hiding in OnCheerStacked, so the objectives are back for the next cheerleader.
  if (ObjectiveBar* o = objectiveBar.Get()) {
    o->Setup();
    o->GetGameObject().SetActive(true);
  }
}

void GameMain::OnCheerStacked(Cheerleader* /*cheer*/) {
  if (LevelBar* l = levelBar.Get()) l->OnCheerStacked();
  if (ObjectiveBar* o = objectiveBar.Get()) o->GetGameObject().SetActive(false);
}
