/*
 * Builds the row of stages and separators for a level and sets their states from the number of
 * stacked cheerleaders. The shorter Setup overloads read a level root and end in the one taking
 * plain numbers, which clears the old pieces, makes new ones between the two end groups and
 * applies the states. Later stackings only reapply states through UpdateStageProgress, using the
 * references kept in stages_ and separators_.
 */
#include "ui/LevelBar.h"

#include "corvane/TextSetter.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/UISystem.h"
#include "game/GameController.h"
#include "game/LevelRoot.h"

namespace {
LevelRoot* CurrentRoot() {
  GameController* gc = GameController::Current();
  return gc ? gc->activeRoot.Get() : nullptr;
}
}  // namespace

LevelBarStage::State LevelBar::StageStateFor(int i, int userStacked) {
  if (i < userStacked) return LevelBarStage::State::Done;
  if (i == userStacked) return LevelBarStage::State::Current;
  return LevelBarStage::State::None;
}

LevelBarSeparator::State LevelBar::SeparatorStateFor(int j, int userStacked) {
  // Separator j stands before stage j, so with 1 stacked, separators 0 and 1 are Done, stage 0 is
  // Done and stage 1 is Current.
  return userStacked >= j ? LevelBarSeparator::State::Done : LevelBarSeparator::State::None;
}

void LevelBar::Setup() {
  if (LevelRoot* root = CurrentRoot()) Setup(*root);
}

void LevelBar::Setup(const LevelRoot& root) {
  Setup(root.levelIndex, root.level ? root.level->GetRequireStackCount(root.levelIndex) : 0, root.userStackedCount());
}

void LevelBar::Setup(int levelIndex, int required, int userStacked) {
  if (Corvane::TextSetter* t = currentLevel.Get()) t->SetValues(levelIndex + 1);
  if (Corvane::TextSetter* t = nextLevel.Get()) t->SetValues(levelIndex + 2);

  engine::GameObject* row = stageProgressParent.Get();
  stages_.clear();
  separators_.clear();
  // The lists are already empty here, so without a row later progress updates find nothing to
  // change.
  if (!row) return;
  // Out of the layout now, gone at the end of the frame.
  std::vector<engine::GameObject*> old;
  for (auto& child : row->Children())
    if (child.get() != currentGroup.Get() && child.get() != nextGroup.Get()) old.push_back(child.get());
  // Works from the collected list, so that children are not switched off and destroyed while
  // row->Children() is being walked.
  for (engine::GameObject* go : old) {
    go->SetActive(false);
    engine::Destroy(go);
  }

  engine::Transform* parent = &row->GetTransform();
  auto addSeparator = [&] {
    if (!stageSeparatorTemplate) return;
    if (LevelBarSeparator* s = stageSeparatorTemplate(parent)) {
      s->SetState(LevelBarSeparator::State::None);
      separators_.emplace_back(s);
    }
  };
  // With required = 3 this makes a separator and a stage three times, and the closing separator
  // follows: 3 stages, 4 separators. Zero required leaves one separator alone.
  for (int i = 0; i < required; ++i) {
    addSeparator();
    if (!stageTemplate) continue;
    if (LevelBarStage* s = stageTemplate(parent)) {
      s->SetState(LevelBarStage::State::None);
      stages_.emplace_back(s);
    }
  }
  addSeparator();
  if (engine::GameObject* g = currentGroup.Get()) g->GetTransform().SetAsFirstSibling();
  if (engine::GameObject* g = nextGroup.Get()) g->GetTransform().SetAsLastSibling();

  UpdateStageProgress(userStacked);
  RebuildLayouts();
  UpdateStageProgress(userStacked);
}

void LevelBar::OnCheerStacked() { UpdateStageProgress(); }

void LevelBar::UpdateStageProgress() {
  if (LevelRoot* root = CurrentRoot()) UpdateStageProgress(root->userStackedCount());
}

void LevelBar::UpdateStageProgress(int userStacked) {
  for (size_t i = 0; i < stages_.size(); ++i)
    if (LevelBarStage* s = stages_[i].Get()) s->SetState(StageStateFor(static_cast<int>(i), userStacked));
  for (size_t j = 0; j < separators_.size(); ++j)
    if (LevelBarSeparator* s = separators_[j].Get()) s->SetState(SeparatorStateFor(static_cast<int>(j), userStacked));
}

void LevelBar::RebuildLayouts() {
  engine::GameObject* row = stageProgressParent.Get();
  if (!row) return;
  engine::UISystem::LayoutSubtree(*row);
  // Off and on again, so anything that caches the row's layout takes it afresh.
  engine::GameObject& bar = GetGameObject();
  // A bar that is switched off stays off.
  if (bar.ActiveSelf()) {
    bar.SetActive(false);
    bar.SetActive(true);
  }
}
