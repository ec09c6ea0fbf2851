// The framework's single instances, timed callbacks, time-scale stack, logger and text templates.
#include <gtest/gtest.h>

#include "corvane/OstrinWait.h"
#include "corvane/SingletonMono.h"
#include "corvane/SuperLog.h"
#include "corvane/TextSetter.h"
#include "corvane/TimeManager.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

using namespace engine;
using namespace Corvane;

namespace {
// Passing itself as the template argument gives Solo an instance lookup of its own type.
struct Solo : SingletonMono<Solo> {
  int tag = 0;
};
// An empty component that gives the waits something to belong to.
struct Owner : Component {};

struct FrameworkTest : ::testing::Test {
  Engine engine;
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Step(1.0f / 60.0f);
  }
};
}  // namespace

TEST_F(FrameworkTest, SingletonCurrentIsTheNewestCreatedThenFoundBySearch) {
  EXPECT_EQ(Solo::Current(), nullptr);
  // Created first and inactive, so a search that took the first instance it met would return this
  // one and fail the check after the newest is destroyed.
  auto* inactive = GameObject::Create("inactive", nullptr, false)->AddComponent<Solo>();
  auto* active = GameObject::Create("active")->AddComponent<Solo>();
  auto* newest = GameObject::Create("newest")->AddComponent<Solo>();
  EXPECT_EQ(Solo::Current(), newest) << "creation registers";
  DestroyImmediate(&newest->GetGameObject());
  EXPECT_EQ(Solo::Current(), active) << "the search prefers active instances over earlier inactive ones";
  DestroyImmediate(&active->GetGameObject());
  EXPECT_EQ(Solo::Current(), inactive) << "with no active one, an inactive one is found";
  DestroyImmediate(&inactive->GetGameObject());
  EXPECT_EQ(Solo::Current(), nullptr);
}

TEST_F(FrameworkTest, PausedGameTimeWaitHoldsWhileRealTimeWaitRuns) {
  auto* owner = GameObject::Create("o")->AddComponent<Owner>();
  bool game = false, real = false;
  OstrinWait(owner, 1.75f, false, [&] { game = true; });
  OstrinWait(owner, 0.05f, true, [&] { real = true; });
  // A duration of -1 keeps the entry until it is removed by its identifier. The third argument
  // picks the real-time clock and the fourth makes the entry override the others.
  TimeManager::Change(0, -1, true, true, "gamecontroller_pause");
  TimeManager::Change(2, -1, false, false, "other");  // ignored while an overriding entry exists
  EXPECT_EQ(engine.TimeScale(), 0.0f);
  Frames(4);
  EXPECT_TRUE(real);
  // Five real seconds pass, far more than the 1.75 s wait, but the game clock stands still.
  Frames(300);
  EXPECT_FALSE(game);
  TimeManager::RemoveTimeEntries("gamecontroller_pause");
  // The ignored entry was kept, so its scale of 2 takes effect once the overriding one is gone.
  EXPECT_EQ(engine.TimeScale(), 2.0f);
  TimeManager::RemoveTimeEntries("other");
  EXPECT_EQ(engine.TimeScale(), 1.0f);
  // At scale 1, 105 frames are exactly 1.75 s; one more leaves room for rounding.
  Frames(106);
  EXPECT_TRUE(game);
}

TEST_F(FrameworkTest, WaitObjectPlainValueWaitsOneFrameAndConditionWaits) {
  auto* owner = GameObject::Create("o")->AddComponent<Owner>();
  int frames = 0;
  OstrinWait(owner, WaitObject(), [&] { frames = static_cast<int>(engine.FrameCount()); });
  bool open = true;
  bool closed = false;
  // The predicate tells when the wait ends, not how long it goes on: it fires once open is false.
  OstrinWait(owner, WaitObject::Until([&] { return !open; }), [&] { closed = true; });
  Frames(1);
  EXPECT_EQ(frames, 1);
  Frames(5);
  EXPECT_FALSE(closed);
  open = false;
  Frames(1);
  EXPECT_TRUE(closed);
}

TEST_F(FrameworkTest, WaitsDieWithTheirOwner) {
  auto* owner = GameObject::Create("o")->AddComponent<Owner>();
  bool fired = false;
  OstrinWait(owner, 0.1f, false, [&] { fired = true; });
  Destroy(&owner->GetGameObject());
  // Half a second, well past the 0.1 s after which the callback would have run.
  Frames(30);
  EXPECT_FALSE(fired);
}

TEST_F(FrameworkTest, TimeEntriesExpireInTheirOwnClock) {
  TimeManager::Change(0.5f, 1.0f, false, false, "slow");  // one second of game time
  TimeManager::Change(0.5f, 1.0f, true, false, "slowReal");
  // Entries that do not override multiply: 0.5 * 0.5 = 0.25.
  EXPECT_FLOAT_EQ(engine.TimeScale(), 0.25f);
  Frames(61);  // a little over one real second
  EXPECT_EQ(TimeManager::Entries().size(), 1u) << "the real-time entry has expired";
  EXPECT_EQ(TimeManager::Entries()[0].identifier, "slow");
  EXPECT_FLOAT_EQ(engine.TimeScale(), 0.5f);
  // About 0.25 s of game time have passed; the other 0.75 s take 1.5 real seconds at 0.5.
  Frames(80);
  // Game time is now about 0.25 + 80 / 60 * 0.5 = 0.92 s, just short of the entry's one second; 15
  // more frames bring it to about 1.05 s.
  EXPECT_EQ(TimeManager::Entries().size(), 1u);
  Frames(15);
  EXPECT_TRUE(TimeManager::Entries().empty());
  EXPECT_FLOAT_EQ(engine.TimeScale(), 1.0f);
}

TEST(SuperLogTest, MessageForms) {
  EXPECT_EQ(SuperLog::Format("Bootstraping...", "Core", Color(1, 0, 0)), "<color=#FF0000>Core: </color>Bootstraping...");
  // Without a colour both the markup and the ": " separator are left out.
  EXPECT_EQ(SuperLog::Format("x", "Tag", std::nullopt), "Tagx");
  Log::ClearRing();
  LogTag("Core", "Loading GameScene...");
  EXPECT_TRUE(Log::Contains("Core: </color>Loading GameScene..."));
}

TEST(TextSetterTest, FillsComposites) {
  EXPECT_EQ(TextSetter::Format("{0} {1}", {TextSetter::Value{3LL}, TextSetter::Value{std::string("flips")}}), "3 flips");
  EXPECT_EQ(TextSetter::Format("LEVEL {0}", {}), "LEVEL {0}") << "no values shows the template";
  Log::ClearRing();
  // A template with an unclosed brace comes back unchanged and an error is logged.
  EXPECT_EQ(TextSetter::Format("{0", {TextSetter::Value{1LL}}), "{0");
  EXPECT_TRUE(Log::Contains(LogLevel::Error, "cannot be filled"));
}
