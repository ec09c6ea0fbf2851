#pragma once
// The medal row of the in-run face: each medal shows the flips it needs and lights (with a punch)
// the first time her flip count reaches it.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/LevelQuest.h"

class Cheerleader;
class ObjectiveBarGroup;

class ObjectiveBar : public engine::Component {
 public:
  std::vector<engine::Ref<ObjectiveBarGroup>> medalGroups;

  // Counts from the active level's quest, every medal unlit.
  void Setup();
  void Setup(const LevelQuest& quest);
  void OnFlipRegistered(Cheerleader* cheer);
  // Lights the medals that `flips` reaches under the tracker's quest.
  void OnFlipRegistered(int flips, const LevelQuest::Tracker& tracker);
};
