/*
 * Hands the active level's quest to the medal groups and lights them as flips come in. Setup has
 * to run first for a level: it writes the counts and clears the lit state, which OnFlipRegistered
 * then checks so that a medal punches once per setup.
 */
#include "ui/ObjectiveBar.h"

#include "cheer/Cheerleader.h"
#include "game/GameController.h"
#include "game/LevelRoot.h"
#include "ui/ObjectiveBarGroup.h"

namespace {
LevelRoot* ActiveRoot() {
  GameController* gc = GameController::Current();
  return gc ? gc->activeRoot.Get() : nullptr;
}
}  // namespace

void ObjectiveBar::Setup() {
  LevelRoot* root = ActiveRoot();
  if (root && root->level) Setup(root->level->quest);
}

void ObjectiveBar::Setup(const LevelQuest& quest) {
  for (auto& ref : medalGroups) {
    ObjectiveBarGroup* g = ref.Get();
    if (!g) continue;
    g->SetAcquireCount(quest.GetFlips(g->medal));
    g->SetAcquired(false);
  }
}

void ObjectiveBar::OnFlipRegistered(Cheerleader* cheer) {
  LevelRoot* root = ActiveRoot();
  if (!cheer || !root) return;
  OnFlipRegistered(cheer->flips(), root->questTracker);
}

void ObjectiveBar::OnFlipRegistered(int flips, const LevelQuest::Tracker& tracker) {
  const MedalType reached = tracker.GetMedal(flips);
  for (auto& ref : medalGroups) {
    ObjectiveBarGroup* g = ref.Get();
    if (!g || g->isAcquired()) continue;
    // Medals compare by enum value, so reaching value 2 also lights a group of value 1 that is
    // still unlit.
    if (static_cast<int>(g->medal) <= static_cast<int>(reached)) {
      g->SetAcquired(true);
      g->Punch();
    }
  }
}
