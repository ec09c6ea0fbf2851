#pragma once
// The level progress bar of the in-run face: this level's number, one place per cheerleader the
// level needs with a joint on each side, and the next level's number. The row is rebuilt at every
// Setup (level start and skip) and its places light up as the stack grows.
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "ui/LevelBarSeparator.h"
#include "ui/LevelBarStage.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine
namespace Corvane {
class TextSetter;
}
class LevelRoot;

class LevelBar : public engine::Component {
 public:
  engine::Ref<engine::GameObject> currentGroup;
  engine::Ref<engine::GameObject> nextGroup;
  engine::Ref<Corvane::TextSetter> currentLevel;
  engine::Ref<Corvane::TextSetter> nextLevel;
  // The row: holds the two end groups and, between them, the made stages and separators.
  engine::Ref<engine::GameObject> stageProgressParent;
  // Make one separator / one stage under the given parent.
  std::function<LevelBarSeparator*(engine::Transform*)> stageSeparatorTemplate;
  std::function<LevelBarStage*(engine::Transform*)> stageTemplate;

  // Rebuilds the row for the active level root (nothing without one).
  void Setup();
  void Setup(const LevelRoot& root);
  // The row for a level of `required` places with `userStacked` of them filled.
  void Setup(int levelIndex, int required, int userStacked);
  void OnCheerStacked();
  void RebuildLayouts();
  // Applies the stacked count of the active level root.
  void UpdateStageProgress();
  void UpdateStageProgress(int userStacked);

  const std::vector<engine::Ref<LevelBarStage>>& Stages() const { return stages_; }
  const std::vector<engine::Ref<LevelBarSeparator>>& Separators() const { return separators_; }

  // With S cheerleaders landed: stage i is Done below S and Current at S; separator j is Done up to S.
  static LevelBarStage::State StageStateFor(int i, int userStacked);
  static LevelBarSeparator::State SeparatorStateFor(int j, int userStacked);

 private:
  std::vector<engine::Ref<LevelBarStage>> stages_;
  std::vector<engine::Ref<LevelBarSeparator>> separators_;
};
