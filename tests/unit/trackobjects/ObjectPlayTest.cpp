// How the bot plays an object that has her: one tap at the first or the last moment of the good
// window (lifting a held finger first), curled while a slide carries her, the flip plan otherwise.
#include <cmath>

#include "HoldFixture.h"
#include "cheer/ObjectPlay.h"
#include "engine/core/GameObject.h"

namespace {

// Holds her until a tap; a tap launches her while `now` plus the time asked about lies in
// [open, close] (frames of 1/60 s).
class WindowObject : public TrackObject {
 public:
  int now = 0, open = 10, close = 14;
  bool waiting = true;
  std::optional<bool> WouldLaunchOnTap(float inSeconds) const override {
    if (!waiting) return std::nullopt;
    const int at = now + static_cast<int>(std::lround(inSeconds * 60));
    return at >= open && at <= close;
  }
};

class RideObject : public TrackObject {
 public:
  bool OverrideFlipControl() const override { return false; }
};

}  // namespace

TEST_F(HoldTest, ObjectPlayTapsOnceAtTheChosenEndOfTheWindow) {
  struct Case {
    ObjectPlay::TapTiming timing;
    int tapFrame;
  };
  // The answer is asked one frame ahead: the tap lands in the frame it is made for.
  const Case cases[] = {{ObjectPlay::TapTiming::Earliest, 9}, {ObjectPlay::TapTiming::Latest, 13}};
  for (const Case& k : cases) {
    Cheerleader* c = SpawnFlying();
    auto* obj = engine::GameObject::Create("Window")->AddComponent<WindowObject>();
    c->inTrackObject.Reset(obj);
    ObjectPlay play;
    play.timing = k.timing;
    int downs = 0, firstDown = -1;
    bool finger = true;  // still down from the flight: lifted first
    for (obj->now = 0; obj->now < 20; ++obj->now) {
      std::optional<bool> f = play.Finger(*c, finger, 1.0f / 60);
      ASSERT_TRUE(f.has_value());
      if (*f && !finger) {
        ++downs;
        if (firstDown < 0) firstDown = obj->now;
      }
      finger = *f;
    }
    EXPECT_EQ(firstDown, k.tapFrame) << static_cast<int>(k.timing);
    EXPECT_GE(downs, 1);
    obj->waiting = false;
    EXPECT_EQ(play.Finger(*c, false, 1.0f / 60), std::nullopt) << "let go: the flip plan decides";
  }
}

TEST_F(HoldTest, ObjectPlayStaysCurledOnARideUntilItLaunchesHer) {
  Cheerleader* c = SpawnFlying();
  ObjectPlay play;
  EXPECT_EQ(play.Finger(*c, false, 1.0f / 60), std::nullopt) << "no object: the flip plan decides";
  auto* ride = engine::GameObject::Create("Ride")->AddComponent<RideObject>();
  c->inTrackObject.Reset(ride);
  EXPECT_EQ(play.Finger(*c, false, 1.0f / 60), std::optional<bool>(true));
  EXPECT_EQ(play.Finger(*c, true, 1.0f / 60), std::optional<bool>(true));
  ++c->rig->flipJumped;  // launched on; the object is still remembered for a moment
  EXPECT_EQ(play.Finger(*c, true, 1.0f / 60), std::nullopt);
}
