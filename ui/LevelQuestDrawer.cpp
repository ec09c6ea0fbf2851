/*
 * Writes the level name and the three medal rows of the objectives panel. The overloads narrow
 * down from the active root to plain index, type and quest, and the last one does the writing.
 */
#include "ui/LevelQuestDrawer.h"

#include "corvane/TextSetter.h"
#include "economy/CoinConfig.h"
#include "game/GameController.h"
#include "game/LevelRoot.h"
#include "ui/LevelQuestEntryInfo.h"

void LevelQuestDrawer::UpdateInfo() {
  GameController* gc = GameController::Current();
  LevelRoot* root = gc ? gc->activeRoot.Get() : nullptr;
  // A root that is disabled or inactive counts as none, so the panel keeps its last texts.
  if (root && root->IsActiveAndEnabled()) UpdateInfo(*root);
}

void LevelQuestDrawer::UpdateInfo(const LevelRoot& root) {
  UpdateInfo(root.levelIndex, root.levelType, root.level ? &root.level->quest : nullptr);
}

void LevelQuestDrawer::UpdateInfo(int levelIndex, LevelType levelType, const LevelQuest* quest) {
  const bool bonus = levelType == LevelType::Bonus;
  if (Corvane::TextSetter* t = level.Get()) {
    if (bonus) {
      t->OverrideSet("BONUS");
    } else {
      t->SetValues(levelIndex + 1);
    }
  }
  const std::map<MedalType, int> rewards = CoinConfig::CalculateMedalRewards(levelIndex, levelType);
  if (!quest) return;
  auto fill = [&](const engine::Ref<LevelQuestEntryInfo>& ref, MedalType medal) {
    LevelQuestEntryInfo* e = ref.Get();
    if (!e) return;
    auto it = rewards.find(medal);
    // A medal missing from the rewards map is shown as paying 0 coins.
    e->SetDescription(LevelQuestEntryInfo::FlipsText(quest->GetFlips(medal)), it == rewards.end() ? 0 : it->second);
  };
  fill(bronzeEntry, MedalType::Bronze);
  fill(silverEntry, MedalType::Silver);
  fill(goldenEntry, MedalType::Gold);
}
