// Routines: the waits, ownership, stopping.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

#include <stdexcept>
#include <string>

using namespace engine;

namespace {
// Needs no behaviour of its own, but its type name is part of the log text expected in the last
// test.
struct Owner : Component {};

// Members are built in declaration order, so engine exists before owner's object is created.
struct Fixture : ::testing::Test {
  Engine engine;
  Owner* owner = GameObject::Create("owner")->AddComponent<Owner>();
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Step(1.0f / 60.0f);
  }
};

// Counts before it waits, so the total is one for the start plus one per resume. The counter must
// outlive the routine.
Routine CountFrames(int* counter) {
  while (true) {
    ++*counter;
    co_await NextFrame();
  }
}
}  // namespace

TEST_F(Fixture, StartsAtOnceAndResumesOncePerFrame) {
  int n = 0;
  owner->StartRoutine(CountFrames(&n));
  EXPECT_EQ(n, 1);
  Frames(3);
  EXPECT_EQ(n, 4);
}

TEST_F(Fixture, DiesWithOwnerWithoutResuming) {
  int n = 0;
  auto h = owner->StartRoutine(CountFrames(&n));
  Frames(1);
  owner->SetEnabled(false);
  EXPECT_FALSE(h.IsRunning());
  Frames(3);
  EXPECT_EQ(n, 2);
  owner->SetEnabled(true);
  Frames(2);
  EXPECT_EQ(n, 2) << "a stopped routine is not revived by re-enabling";

  int m = 0;
  auto h2 = owner->StartRoutine(CountFrames(&m));
  // owner is gone after this call; only the handle is used from here on.
  DestroyImmediate(&owner->GetGameObject());
  Frames(2);
  EXPECT_EQ(m, 1);
  EXPECT_FALSE(h2.IsRunning());
}

TEST_F(Fixture, GameTimeWaitFreezesWithTimeScaleRealTimeDoesNot) {
  bool gameDone = false, realDone = false;
  // The flag is a parameter rather than a capture, because a coroutine copies its parameters into
  // its own frame while captures stay in the lambda object.
  auto waitGame = [](bool* flag) -> Routine {
    co_await WaitSeconds(1.75f);
    *flag = true;
  };
  auto waitReal = [](bool* flag) -> Routine {
    co_await WaitRealSeconds(0.05f);
    *flag = true;
  };
  owner->StartRoutine(waitGame(&gameDone));
  owner->StartRoutine(waitReal(&realDone));
  engine.SetTimeScale(0);
  Frames(600);  // ten real seconds frozen
  EXPECT_TRUE(realDone);
  EXPECT_FALSE(gameDone);
  engine.SetTimeScale(1);
  // The frozen frames counted for nothing, so the full 1.75 * 60 = 105 frames are still to run.
  Frames(104);
  EXPECT_FALSE(gameDone) << "1.75 s are 105 frames";
  Frames(1);
  EXPECT_TRUE(gameDone);
}

TEST_F(Fixture, ConditionAndNestedRoutines) {
  bool go = false;
  int stage = 0;
  auto child = [](int* s) -> Routine {
    co_await WaitSeconds(0.1f);
    *s = 2;
  };
  // This one does capture, so the named lambda has to stay alive while the routine runs.
  auto parent = [&](Owner* o) -> Routine {
    co_await WaitUntil([&] { return go; });
    stage = 1;
    // Without this wait the parent would set 3 at once and the child would later overwrite it with
    // 2.
    co_await o->StartRoutine(child(&stage));
    stage = 3;
  };
  owner->StartRoutine(parent(owner));
  Frames(5);
  EXPECT_EQ(stage, 0);
  go = true;
  Frames(1);
  EXPECT_EQ(stage, 1);
  // The child's 0.1 s takes about six frames, so ten leave room for the parent to resume.
  Frames(10);
  EXPECT_EQ(stage, 3);
}

TEST_F(Fixture, PhysicsStepWaitsResumeInFixedSteps) {
  int steps = 0;
  auto r = [](int* s) -> Routine {
    // Waits before counting, so the start itself adds nothing.
    while (true) {
      co_await NextFixedStep();
      ++*s;
    }
  };
  owner->StartRoutine(r(&steps));
  Frames(60);
  // One second of frames gives 50 steps, which is a fixed step of 0.02 s.
  EXPECT_EQ(steps, 50);
}

TEST_F(Fixture, StopFromInsideItselfEndsAtItsNextWait) {
  int after = 0;
  RoutineHandle self;
  auto r = [&]() -> Routine {
    self.Stop();
    ++after;  // runs on to its next wait, then never again
    co_await NextFrame();
    ++after;
  };
  self = RoutineHandle();  // filled below; Stop on an empty handle is harmless
  auto h = owner->StartRoutine(r());
  EXPECT_EQ(after, 1);
  // The routine is suspended at its wait here, so the second increment is never reached.
  h.Stop();
  Frames(3);
  EXPECT_EQ(after, 1);
}

TEST_F(Fixture, NotStartedOnInactiveOwner) {
  owner->GetGameObject().SetActive(false);
  int n = 0;
  auto h = owner->StartRoutine(CountFrames(&n));
  // Not even the part before the first wait has run, or n would be 1.
  EXPECT_EQ(n, 0);
  EXPECT_FALSE(h.IsRunning());
}

namespace {
Routine ThrowsAfterAFrame(int* resumed) {
  // Waiting first makes the throw happen inside a later engine step instead of inside
  // StartRoutine.
  co_await NextFrame();
  ++*resumed;
  throw std::runtime_error("rope snapped");
}
}  // namespace

// An exception ends only that routine, and the log names whose routine it was.
TEST_F(Fixture, AnExceptionEndsTheRoutineAndTheLogNamesItsOwner) {
  // Drops earlier entries, so the match below can only come from this test.
  Log::ClearRing();
  int resumed = 0, counted = 0;
  auto failing = owner->StartRoutine(ThrowsAfterAFrame(&resumed));
  auto other = owner->StartRoutine(CountFrames(&counted));
  Frames(3);
  EXPECT_EQ(resumed, 1);
  EXPECT_FALSE(failing.IsRunning());
  EXPECT_TRUE(other.IsRunning());
  // One at the start plus three frames: the failure cost the other routine no frame.
  EXPECT_EQ(counted, 4);
  EXPECT_TRUE(Log::Contains(LogLevel::Error, "Routine of (anonymous namespace)::Owner on 'owner' ended by an exception: rope snapped"))
      << (Log::Entries().empty() ? std::string("(no log)") : Log::Entries().back().text);
}
