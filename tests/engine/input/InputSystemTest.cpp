// Fingers and keys: event order within the frame, finger identity, the UI hook, keys.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/input/PointerRouter.h"

using namespace engine;

namespace {

// Shared log for the whole suite: the fixture's finger listeners and StubRouter append to this one
// vector, so a test can check how their calls interleave. An entry is an event name plus the
// finger index, such as "down0". Being global it outlives each test, so the fixture constructor
// and Frame() both clear it.
std::vector<std::string> gTrace;

// Stands in for the UI: the left 100 pixels of the screen are a button bar.
class StubRouter : public PointerRouter {
 public:
  // The bound is strict: a touch at x = 50 counts as UI, one at x = 100 does not.
  bool IsOverUI(Vector2 p) override { return p.x < 100; }
  void PointerDown(Finger& f) override { gTrace.push_back("router.down" + std::to_string(f.index)); }
  void PointerMove(Finger& f) override { gTrace.push_back("router.move" + std::to_string(f.index)); }
  void PointerUp(Finger& f) override { gTrace.push_back("router.up" + std::to_string(f.index)); }
};

class InputTest : public ::testing::Test {
 protected:
  InputTest() : input(engine.GetSystem<InputSystem>()) {
    input.FingerDown().Add([](Finger& f) { gTrace.push_back("down" + std::to_string(f.index)); });
    input.FingerSet().Add([](Finger& f) { gTrace.push_back("set" + std::to_string(f.index)); });
    input.FingerUp().Add([](Finger& f) { gTrace.push_back("up" + std::to_string(f.index)); });
    input.FingerMove().Add([](Finger& f) { gTrace.push_back("move" + std::to_string(f.index)); });
    gTrace.clear();
  }
  // Runs one engine step and returns a copy of what that step alone logged. Injected input waits
  // in a queue until the step, so a test injects first and then calls this.
  std::vector<std::string> Frame() {
    gTrace.clear();
    engine.Step(1.0f / 60.0f);
    return gTrace;
  }
  using Trace = std::vector<std::string>;
  // Must stay declared before the reference below: members are initialised in declaration order,
  // and the constructor asks the engine for its input system.
  Engine engine;
  InputSystem& input;
};

TEST_F(InputTest, DownSetEveryFrameThenUp) {
  input.InjectFingerDown(0, {300, 400});
  EXPECT_EQ(Frame(), (Trace{"down0", "set0"}));
  // Nothing was injected, yet a finger that is still down gets its set event every frame.
  EXPECT_EQ(Frame(), (Trace{"set0"}));
  input.InjectFingerMove(0, {310, 400});
  EXPECT_EQ(Frame(), (Trace{"move0", "set0"}));
  // Held across the release on purpose: the later checks read the same record after the finger has
  // gone up.
  Finger& f = input.GetFinger(0);
  // The delta covers the latest frame, 310 - 300 = 10, while the start position keeps the place of
  // the down.
  EXPECT_EQ(f.ScreenDelta(), (Vector2{10, 0}));
  EXPECT_EQ(f.startScreenPosition, (Vector2{300, 400}));
  input.InjectFingerUp(0);
  EXPECT_EQ(Frame(), (Trace{"up0"}));
  EXPECT_TRUE(f.up);
  EXPECT_FALSE(f.isDown);
  // A lift without coordinates leaves the finger at its last known place.
  EXPECT_EQ(f.screenPosition, (Vector2{310, 400}));
  EXPECT_EQ(Frame(), (Trace{}));
  // The up flag lasts for the release frame only; the next step clears it although no event
  // arrives.
  EXPECT_FALSE(f.up);
}

TEST_F(InputTest, TapWithinOneFrameIsDownAndUpWithoutSet) {
  input.InjectFingerDown(0, {300, 400});
  input.InjectFingerMove(0, {305, 400});
  input.InjectFingerUp(0);
  // The queue is drained before set events go out. By then the finger has been lifted, so no
  // "set0" appears.
  EXPECT_EQ(Frame(), (Trace{"down0", "move0", "up0"}));
  EXPECT_EQ(input.GetFinger(0).screenPosition, (Vector2{305, 400}));
}

TEST_F(InputTest, SameRecordForTheSameTouchIndex) {
  std::vector<Finger*> downs;
  input.FingerDown().Add([&](Finger& f) { downs.push_back(&f); });
  // Two full press and release cycles with index 0 fill downs[0] and downs[1]; the press of finger
  // 1 below adds the third entry.
  for (int i = 0; i < 2; ++i) {
    input.InjectFingerDown(0, {200, 200});
    Frame();
    input.InjectFingerUp(0);
    Frame();
  }
  input.InjectFingerDown(1, {200, 200});
  Frame();
  ASSERT_EQ(downs.size(), 3u);
  // Addresses are compared, not contents: code that remembers a Finger pointer relies on the
  // record being reused for its index.
  EXPECT_EQ(downs[0], downs[1]);
  EXPECT_EQ(downs[0], &input.GetFinger(0));
  EXPECT_NE(downs[2], downs[0]);
  EXPECT_EQ(downs[2]->index, 1);
}

TEST_F(InputTest, OnlyTheFirstHoldingFingerIsTracked) {
  // The game's pattern: the first finger that sets is remembered and compared by identity.
  Finger* holdingFinger = nullptr;
  std::vector<int> holdsCounted;
  input.FingerSet().Add([&](Finger& f) {
    // The pointer is not cleared when the finger lifts, so finger 1 stays ignored even in the
    // frame where it is the only one down. The four frames count 0, 0, nothing, 0.
    if (holdingFinger && holdingFinger != &f) return;
    holdingFinger = &f;
    holdsCounted.push_back(f.index);
  });
  input.InjectFingerDown(0, {500, 500});
  Frame();
  input.InjectFingerDown(1, {600, 600});
  Frame();
  input.InjectFingerUp(0);
  Frame();  // only finger 1 is down: its hold is not counted
  input.InjectFingerDown(0, {500, 500});
  Frame();  // the same record is back: counted again
  EXPECT_EQ(holdsCounted, (std::vector<int>{0, 0, 0}));
  EXPECT_EQ(input.ActiveFingers().size(), 2u);
}

TEST_F(InputTest, FingersSetInIndexOrder) {
  input.InjectFingerDown(2, {500, 500});
  input.InjectFingerDown(0, {600, 600});
  // Down events keep the order of injection, 2 before 0, while the set events that follow go by
  // rising index.
  EXPECT_EQ(Frame(), (Trace{"down2", "down0", "set0", "set2"}));
}

TEST_F(InputTest, RouterDecidesOverUIAndSeesTouchesFirst) {
  StubRouter router;
  input.SetPointerRouter(&router);
  std::vector<bool> overUI;
  // Reads the flag inside the callback, which proves that the router was asked before the down
  // listeners ran.
  input.FingerDown().Add([&](Finger& f) { overUI.push_back(f.startedOverUI); });
  input.InjectFingerDown(0, {50, 500});
  EXPECT_EQ(Frame(), (Trace{"router.down0", "down0", "set0"}));
  // Sliding onto the play area does not change where the touch started.
  input.InjectFingerMove(0, {500, 500});
  EXPECT_EQ(Frame(), (Trace{"router.move0", "move0", "set0"}));
  EXPECT_TRUE(input.GetFinger(0).startedOverUI);
  input.InjectFingerUp(0);
  EXPECT_EQ(Frame(), (Trace{"router.up0", "up0"}));
  input.InjectFingerDown(0, {500, 500});
  Frame();
  // The first touch began at x = 50 and the second at x = 500, on either side of the stub's limit
  // of 100.
  EXPECT_EQ(overUI, (std::vector<bool>{true, false}));
  // The router lives on this test's stack while the fixture's engine outlives the test body, so it
  // has to be detached here.
  input.SetPointerRouter(nullptr);
}

TEST_F(InputTest, LiftingAtANewPlaceMovesFirst) {
  StubRouter router;
  input.SetPointerRouter(&router);
  input.InjectFingerDown(0, {500, 500});
  Frame();
  input.InjectFingerUp(0, {520, 500});
  // The lift at x = 520 differs from the last position, 500, so a move is reported first and
  // listeners know the final place before the up.
  EXPECT_EQ(Frame(), (Trace{"router.move0", "move0", "router.up0", "up0"}));
  input.SetPointerRouter(nullptr);
}

TEST_F(InputTest, EventsComeBeforeTheFramesGameLogic) {
  // A holder that is set by the finger-set event and cleared at the end of every frame.
  struct Holder : Component {
    bool holding = false;
    std::vector<bool> seenInUpdate, seenInFixed;
    void FixedUpdate() override { seenInFixed.push_back(holding); }
    void Update() override { seenInUpdate.push_back(holding); }
    void LateUpdate() override { holding = false; }
  };
  Holder* h = GameObject::Create("holder")->AddComponent<Holder>();
  // Together with LateUpdate this makes the flag last one frame: the event raises it, fixed and
  // normal updates read it, and the end of the frame drops it.
  input.FingerSet().Add([h](Finger&) { h->holding = true; });
  Frame();  // Start
  h->seenInUpdate.clear();
  h->seenInFixed.clear();
  input.InjectFingerDown(0, {1, 1});
  Frame();
  Frame();
  // The physics steps of holding frames see the hold too.
  ASSERT_FALSE(h->seenInFixed.empty());
  // Checked before the release is injected, since steps of the release frame could rightly record
  // false. The assertion above keeps an empty list from passing unnoticed.
  for (bool b : h->seenInFixed) EXPECT_TRUE(b);
  input.InjectFingerUp(0);
  Frame();
  EXPECT_EQ(h->seenInUpdate, (std::vector<bool>{true, true, false}));
}

TEST_F(InputTest, KeysPressedHeldReleased) {
  input.InjectKey(Key::Space, true);
  Frame();
  EXPECT_TRUE(Input::GetKeyDown(Key::Space));
  EXPECT_TRUE(Input::GetKey(Key::Space));
  EXPECT_FALSE(Input::GetKey(Key::Escape));
  Frame();
  EXPECT_FALSE(Input::GetKeyDown(Key::Space));
  EXPECT_TRUE(Input::GetKey(Key::Space));
  input.InjectKey(Key::Space, true);  // a repeat while held is not a new press
  Frame();
  EXPECT_FALSE(Input::GetKeyDown(Key::Space));
  input.InjectKey(Key::Space, false);
  Frame();
  EXPECT_TRUE(Input::GetKeyUp(Key::Space));
  EXPECT_FALSE(Input::GetKey(Key::Space));
  // Pressed and released between two frames: still a press, no longer held.
  input.InjectKey(Key::Escape, true);
  input.InjectKey(Key::Escape, false);
  Frame();
  // Down and held are tracked apart, so a press shorter than a frame is not lost: down reads true
  // while held is already false.
  EXPECT_TRUE(Input::GetKeyDown(Key::Escape));
  EXPECT_FALSE(Input::GetKey(Key::Escape));
}

TEST_F(InputTest, SingleTouchModeIgnoresOtherFingers) {
  engine.SetMultiTouchEnabled(false);
  input.InjectFingerDown(0, {1, 1});
  input.InjectFingerDown(1, {2, 2});
  EXPECT_EQ(Frame(), (Trace{"down0", "set0"}));
  input.InjectFingerMove(1, {3, 3});
  input.InjectFingerUp(1);
  // Moves and lifts of the ignored finger leave no trace either, so listeners never see an up
  // without its down.
  EXPECT_EQ(Frame(), (Trace{"set0"}));
  input.InjectFingerUp(0);
  input.InjectFingerDown(1, {2, 2});
  // Events are applied in queue order: lifting finger 0 frees the single slot, and the down queued
  // after it is accepted in the same frame.
  EXPECT_EQ(Frame(), (Trace{"up0", "down1", "set1"}));
}

TEST_F(InputTest, ReleaseAllLiftsEverythingDownOrQueued) {
  input.InjectFingerDown(0, {1, 1});
  input.InjectKey(Key::Space, true);
  Frame();
  input.InjectFingerDown(1, {5, 5});
  input.InjectFingerMove(1, {6, 6});
  input.InjectReleaseAll();
  // Finger 1's queued down is still delivered, so its up has a partner. The lifts then go finger
  // by finger, and the move to (6, 6) comes just ahead of finger 1's own up.
  EXPECT_EQ(Frame(), (Trace{"down1", "up0", "move1", "up1"}));
  EXPECT_FALSE(input.AnyFingerDown());
  EXPECT_FALSE(Input::GetKey(Key::Space));
  EXPECT_EQ(input.GetFinger(1).screenPosition, (Vector2{6, 6}));
}

TEST_F(InputTest, MissedUpIsRepairedBeforeTheNextDown) {
  input.InjectFingerDown(0, {1, 1});
  Frame();
  input.InjectFingerDown(0, {9, 9});
  // A second down for a held finger first moves it to the new place and lifts it, so downs and ups
  // stay paired for listeners.
  EXPECT_EQ(Frame(), (Trace{"move0", "up0", "down0", "set0"}));
}

TEST_F(InputTest, RawEventsAreReportedAsApplied) {
  std::vector<RawInput::Type> applied;
  input.RawApplied().Add([&](const RawInput& e) { applied.push_back(e.type); });
  input.InjectFingerDown(0, {1, 1});
  input.InjectKey(Key::Space, true);
  input.InjectFingerUp(3);  // never down: dropped
  // Injecting only queues; nothing is reported until a step applies it.
  EXPECT_TRUE(applied.empty());
  Frame();
  EXPECT_EQ(applied, (std::vector<RawInput::Type>{RawInput::Type::FingerDown, RawInput::Type::KeyDown}));
  // The dropped lift of finger 3 was not reported, but it must not linger in the queue.
  EXPECT_EQ(input.QueuedCount(), 0u);
}

TEST_F(InputTest, ScaledDeltaUsesTheScreenScale) {
  input.SetPixelsPerUnit(2.0f);
  input.InjectFingerDown(0, {100, 100});
  Frame();
  input.InjectFingerMove(0, {140, 90});
  Frame();
  // The pixel delta (40, -10) is divided by 2 pixels per unit.
  EXPECT_EQ(input.GetFinger(0).ScaledDelta(), (Vector2{20, -5}));
}

}  // namespace
