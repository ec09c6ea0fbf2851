#pragma once
// The objectives panel of the pre-play face: the level's name and, per medal, the flips it needs
// and the coins it pays.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/LevelType.h"

namespace Corvane {
class TextSetter;
}
class LevelQuest;
class LevelQuestEntryInfo;
class LevelRoot;

class LevelQuestDrawer : public engine::Component {
 public:
  engine::Ref<Corvane::TextSetter> level;
  engine::Ref<LevelQuestEntryInfo> bronzeEntry;
  engine::Ref<LevelQuestEntryInfo> silverEntry;
  engine::Ref<LevelQuestEntryInfo> goldenEntry;

  // From the active level root; without one the panel is left as it is.
  void UpdateInfo();
  void UpdateInfo(const LevelRoot& root);
  // A level without a quest (null) updates only the level text.
  void UpdateInfo(int levelIndex, LevelType levelType, const LevelQuest* quest);
};
