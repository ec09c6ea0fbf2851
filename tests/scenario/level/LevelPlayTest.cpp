// The shipped levels played by the real cheerleader: for every normal level, some hold length
// from take-off lands her on the stack.
#include <gtest/gtest.h>

#include "track/LevelMap.h"
#include "track/Trampoline.h"
#include "../ShippedLevelFixture.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "cheer/CheerBodypart.h"
#include "cheer/CheerRig.h"
#include "cheer/CheerTemplates.h"
#include "cheer/Cheerleader.h"
#include "cheer/InputController.h"
#include "corvane/GameSettings.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/Templates.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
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
  bool fallen = false;
  int flips = 0;
  int passed = 0;
  std::string last;
  // The level holds other track objects than trampolines, which wait for taps or carry her: one
  // hold from take-off is not how a player passes them.
  bool notTrampolinesOnly = false;
};

class LevelPlay : public ShippedLevelTest {
 public:
  // Plays one run of a level: tap, hold `hold` frames from take-off, release, wait for the end.
  Outcome Play(int levelIndex, LevelType type, int hold) {
    LevelRoot* root = StartLevel(levelIndex, type, 11);
    Outcome out;
    if (!root) return out;
    Cheerleader* c = root->currentCheerleader.Get();
    if (!c) return out;
    if (root->map)
      for (const auto& t : root->map->trackObjects)
        if (!dynamic_cast<Trampoline*>(t.Get())) out.notTrampolinesOnly = true;
    if (out.notTrampolinesOnly) return out;
    for (int i = 0; i < 300 && !(root->isReady && c->isReadyToBegin); ++i) eng->Step(kFrame);
    root->OnTap();
    for (int i = 0; i < 400 && c->rig->currentState != CheerRig::State::Flipping; ++i) eng->Step(kFrame);
    engine::Input::System().InjectKey(engine::Key::Space, true);
    for (int f = 0; f < 900; ++f) {
      if (f == hold) engine::Input::System().InjectKey(engine::Key::Space, false);
      eng->Step(kFrame);
      if (c->isStacked() || c->isFallen()) break;
    }
    engine::Input::System().InjectKey(engine::Key::Space, false);
    out.stacked = c->isStacked();
    out.fallen = c->isFallen();
    out.flips = c->flips();
    out.passed = c->passedTrackObjectCount;
    if (!c->collisionHistories.empty()) {
      const auto& h = c->collisionHistories.back();
      out.last = std::string(h.bodypart ? PartNameUtils::ToString(h.bodypart->partName) : "?") +
                 (h.isFall ? " fall" : "") + (h.isCrash ? " crash" : "") + (h.isStack ? " stack" : "") +
                 (h.isSkipped ? " skipped" : "") +
                 (h.hitObject ? " hit " + h.hitObject->GetGameObject().Name() : "") +
                 (h.groundObject ? " ground " + h.groundObject->GetGameObject().Name() : "");
    }
    return out;
  }

};

}  // namespace

// The first hold length (in steps of 3 frames) that stacks her on the level, or -1. LEVEL_TRACE
// prints every run; LEVEL_SWEEP tries every hold length (for tuning the levels' medal thresholds).
constexpr int kNotTrampolinesOnly = -2;

static int FirstStackingHold(LevelPlay& play, int index, LevelType type) {
  const bool trace = std::getenv("LEVEL_TRACE") != nullptr;
  for (int hold = 0; hold <= 90; hold += 3) {
    Outcome o = play.Play(index, type, hold);
    if (o.notTrampolinesOnly) return kNotTrampolinesOnly;
    if (trace)
      std::printf("%s %2d hold %2d: %s flips %d passed %d last: %s\n", type == LevelType::Bonus ? "bonus" : "level",
                  index, hold, o.stacked ? "STACKED" : (o.fallen ? "fallen" : "?"), o.flips, o.passed, o.last.c_str());
    if (o.stacked && !std::getenv("LEVEL_SWEEP")) return hold;
  }
  return -1;
}

TEST_F(LevelPlay, EveryShippedLevelCanBeStacked) {
  GameBook* book = GameBook::BookA();
  ASSERT_NE(book, nullptr);
  int played = 0;
  auto check = [&](int i, LevelType type) {
    const int hold = FirstStackingHold(*this, i, type);
    if (hold == kNotTrampolinesOnly) return;
    ++played;
    EXPECT_GE(hold, 0) << (type == LevelType::Bonus ? "bonus index " : "level index ") << i;
  };
  for (int i = 0; i < static_cast<int>(book->levels.size()); ++i) check(i, LevelType::Normal);
  for (int i = 0; i < static_cast<int>(book->bonusLevels.size()); ++i) check(i, LevelType::Bonus);
  EXPECT_GE(played, 25) << "most of the book is trampolines only";
}
