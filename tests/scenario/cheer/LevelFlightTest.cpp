// The shipped levels flown by the real cheerleader and a player who releases on time: a flip (or
// two, where the jump is high enough) on every jump, feet first onto each trampoline and upright
// onto the stack.
#include <gtest/gtest.h>

#include "track/Trampoline.h"
#include "../ShippedLevelFixture.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "cheer/CheerRig.h"
#include "cheer/CheerTemplates.h"
#include "cheer/Cheerleader.h"
#include "cheer/FlipPlanner.h"
#include "cheer/InputController.h"
#include "corvane/GameSettings.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/Templates.h"
#include "engine/input/Input.h"
#include "engine/store/KeyValueStore.h"
#include "game/GameBook.h"
#include "game/GameController.h"
#include "game/LevelRoot.h"
#include "game/TemplateResources.h"
#include "track/EnvironmentController.h"
#include "track/LevelMap.h"
#include "track/LevelTemplates.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

struct Outcome {
  bool stacked = false;
  int flips = 0;
  int passed = 0;
  int trackObjects = 0;
  MedalType medal = MedalType::None;
  // The level holds other track objects than trampolines (they need taps, or count flips while
  // they carry her): this player's rule is not theirs.
  bool notTrampolinesOnly = false;
};

class LevelFlight : public ShippedLevelTest {
 protected:
  Outcome Play(int levelIndex, LevelType type, int flipsPerJump) {
    LevelRoot* root = StartLevel(levelIndex, type, 5);
    Outcome run;
    if (!root) return run;
    Cheerleader* c = root->currentCheerleader.Get();
    if (!c) return run;
    run.trackObjects = root->map ? static_cast<int>(root->map->trackObjects.size()) : 0;
    if (root->map)
      for (const auto& t : root->map->trackObjects)
        if (!dynamic_cast<Trampoline*>(t.Get())) run.notTrampolinesOnly = true;
    if (run.notTrampolinesOnly) return run;
    engine::InputSystem& input = engine::Input::System();
    for (int i = 0; i < 300 && !(root->isReady && c->isReadyToBegin); ++i) eng->Step(kFrame);
    input.InjectKey(engine::Key::Space, true);
    eng->Step(kFrame);
    input.InjectKey(engine::Key::Space, false);
    for (int i = 0; i < 400 && c->rigState() != CheerRig::State::Flipping; ++i) eng->Step(kFrame);

    FlipPlanner planner;
    FlipPlanner::Tracker tracker;
    bool holding = false;
    for (int f = 0; f < 1500 && c->rigState() == CheerRig::State::Flipping; ++f) {
      const bool want = planner.ShouldHold(tracker.Observe(*c), tracker.GoalTurns(flipsPerJump));
      if (want != holding) input.InjectKey(engine::Key::Space, want);
      holding = want;
      eng->Step(kFrame);
    }
    input.InjectKey(engine::Key::Space, false);
    run.stacked = c->isStacked();
    run.flips = c->flips();
    run.passed = c->passedTrackObjectCount;
    run.medal = c->medal;
    return run;
  }

};

}  // namespace

TEST_F(LevelFlight, OneOrTwoFlipsPerJumpStackHerOnEveryShippedLevel) {
  GameBook* book = GameBook::BookA();
  ASSERT_NE(book, nullptr);
  std::vector<std::pair<int, LevelType>> levels;
  for (int i = 0; i < static_cast<int>(book->levels.size()); ++i) levels.emplace_back(i, LevelType::Normal);
  for (int i = 0; i < static_cast<int>(book->bonusLevels.size()); ++i) levels.emplace_back(i, LevelType::Bonus);
  ASSERT_FALSE(levels.empty());
  int flown = 0;
  for (auto [index, type] : levels) {
    const std::string name = std::string(type == LevelType::Bonus ? "bonus " : "level ") + std::to_string(index);
    const Outcome one = Play(index, type, 1);
    if (one.notTrampolinesOnly) continue;
    ++flown;
    EXPECT_TRUE(one.stacked) << name;
    // Every trampoline passed feet first, one whole flip per jump.
    EXPECT_EQ(one.passed, one.trackObjects) << name;
    EXPECT_EQ(one.flips, one.trackObjects + 1) << name;
    // Two on every jump, but for the low hop off the run-up of a normal level after the first (the
    // first level jumps 5 high every time, bonus levels by distance): that one has time for one.
    const Outcome two = Play(index, type, 2);
    EXPECT_TRUE(two.stacked) << name;
    const bool lowFirstHop = type == LevelType::Normal && index > 0;
    EXPECT_EQ(two.flips, 2 * (two.trackObjects + 1) - (lowFirstHop ? 1 : 0)) << name;
    EXPECT_GE(static_cast<int>(two.medal), static_cast<int>(one.medal)) << name;
  }
  EXPECT_GE(flown, 25) << "most of the book is trampolines only";
}
