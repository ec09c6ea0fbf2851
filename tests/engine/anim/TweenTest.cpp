/*
 * Checks single tweens from creation to end: the values they write, their ids, clocks and
 * callbacks, and what happens when a target is destroyed. Each test starts tweens through Tweens,
 * advances the engine with Step or Frames, or calls ManualUpdate, then reads the target and the
 * handle. End values are mostly compared with equality because a finished tween must land on its
 * end exactly, while midway values get a tolerance for frame rounding. Frame counts usually run a
 * little past the nominal duration for the same reason.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TweenTestSupport.h"
#include "engine/anim/TweenSystem.h"
#include "engine/core/Component.h"
#include "engine/core/Time.h"

using namespace engine;
using tweentest::ExpectNear;
using tweentest::Frame;
using tweentest::TweenTest;

namespace {

TEST_F(TweenTest, MoveLandsExactlyOnTheEndAndCompletesOnce) {
  Transform& t = Make()->GetTransform();
  t.SetPosition({0.1f, 0.2f, 0.3f});
  const Vector3 end{1.7f, -2.3f, 0.9f};
  int updates = 0, completes = 0;
  std::vector<float> ratios;
  TweenHandle h = Tweens::Move(t, end, 0.5f).SetEase(Ease::OutBack);
  // The callback reads the handle through a reference, so h must be assigned before any frame runs
  // and must live as long as the tween.
  h.OnUpdate([&] {
     ++updates;
     ratios.push_back(h.ElapsedPercentage());
   }).OnComplete([&] { ++completes; });
  // The tween lasts 30 frames. The test stops one short of that and then goes past it, so rounding
  // in the summed frame times cannot decide the result.
  Frames(29);
  EXPECT_EQ(completes, 0);
  EXPECT_TRUE(h.IsActive());
  Frames(3);
  EXPECT_EQ(t.Position(), end);  // bit for bit, not merely close
  EXPECT_EQ(completes, 1);
  EXPECT_FALSE(h.IsActive());
  EXPECT_EQ(updates, static_cast<int>(ratios.size()));
  ASSERT_GE(ratios.size(), 30u);
  // The ratio measures time, not eased progress. OutBack overshoots and comes back, so eased
  // values would not be sorted.
  EXPECT_TRUE(std::is_sorted(ratios.begin(), ratios.end()));
  EXPECT_EQ(ratios.back(), 1.0f);
  Frames(5);
  EXPECT_EQ(completes, 1);
  EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenTest, StartValueIsTakenWhenTheDelayEnds) {
  Transform& t = Make()->GetTransform();
  TweenHandle h = Tweens::MoveLocal(t, {0, 0, 10}, 1.0f).SetEase(Ease::Linear).SetDelay(0.5f);
  Frames(15);
  EXPECT_EQ(t.LocalPosition(), Vector3::Zero());
  EXPECT_EQ(h.ElapsedPercentage(), 0.0f);
  t.SetLocalPosition({0, 0, 4});  // moved by other code while the tween waits
  Frames(45);                      // 0.5 s of delay + 0.5 s of tween
  // Halfway from the new start is 4 + 0.5 * (10 - 4) = 7; a start taken at creation would give 5.
  // The tolerance covers about one frame, which moves 0.1.
  EXPECT_NEAR(t.LocalPosition().z, 7.0f, 0.15f);
  Frames(31);
  EXPECT_EQ(t.LocalPosition().z, 10.0f);
}

TEST_F(TweenTest, RelativeAxisMoveReportsItsProgressAndLeavesOtherAxesFree) {
  // The run-up: the local Z moves by a distance, linearly, while other code owns Y.
  Transform& t = Make()->GetTransform();
  t.SetLocalPosition({1, 0, 2});
  float ratio = -1;
  // Relative turns 6 into a distance, so the end is 2 + 6 = 8 once the start has been read.
  TweenHandle h = Tweens::LocalMoveZ(t, 6.0f, 1.0f).SetRelative().SetEase(Ease::Linear);
  h.OnUpdate([&] { ratio = h.ElapsedPercentage(); });
  Frames(30);
  // Stands in for the code that owns Y. The tween must write only Z, or the 5 would be lost by the
  // final check.
  t.SetLocalPosition({1, 5, t.LocalPosition().z});
  EXPECT_NEAR(ratio, 0.5f, 0.02f);
  // The expected position is built from the reported ratio, so the tight tolerance holds whichever
  // frame the tween has reached.
  EXPECT_NEAR(t.LocalPosition().z, 2.0f + 6.0f * ratio, 1e-4f);
  Frames(31);
  EXPECT_EQ(ratio, 1.0f);
  ExpectNear(t.LocalPosition(), {1, 5, 8}, 0);
}

TEST_F(TweenTest, RotateTakesTheShortWayRound) {
  Transform& t = Make()->GetTransform();
  t.SetEulerAngles({0, 10, 0});
  Tweens::Rotate(t, {0, 350, 0}, 1.0f).SetEase(Ease::Linear);
  float maxAngleFromStart = 0;
  for (int i = 0; i < 61; ++i) {
    e.Step(Frame);
    // The largest angle seen on the way tells the two routes apart; the end pose alone would be
    // the same for both.
    maxAngleFromStart = std::max(maxAngleFromStart, Quaternion::Angle(t.Rotation(), Quaternion::Euler(0, 10, 0)));
  }
  // Through 0, never through 180: the turn is 20 degrees, not 340.
  EXPECT_NEAR(maxAngleFromStart, 20.0f, 0.05f);
  EXPECT_NEAR(Quaternion::Angle(t.Rotation(), Quaternion::Euler(0, 350, 0)), 0.0f, 0.05f);
}

TEST_F(TweenTest, LocalRotationAndScaleUnderAParent) {
  GameObject* parent = Make("Parent");
  // The turned parent makes local and world rotation differ, so a tween that wrote world rotation
  // would fail the local check below.
  parent->GetTransform().SetEulerAngles({0, 90, 0});
  GameObject* child = GameObject::Create("Child", &parent->GetTransform());
  Transform& t = child->GetTransform();
  Tweens::LocalRotate(t, {30, 0, 0}, 0.2f);
  Tweens::Scale(t, 2.0f, 0.2f);
  Frames(13);
  EXPECT_NEAR(Quaternion::Angle(t.LocalRotation(), Quaternion::Euler(30, 0, 0)), 0.0f, 0.01f);
  EXPECT_EQ(t.LocalScale(), Vector3(2, 2, 2));
}

TEST_F(TweenTest, GetterSetterTweensOfEveryValueKind) {
  float f = 0;
  Vector2 v2{0, 0};
  Vector3 v3{1, 1, 1};
  Color c = Color::White();
  // These tweens read and write locals through references, so they must finish before the test
  // returns. The 19 frames below cover their 0.3 s.
  Tweens::To([&] { return f; }, [&](float v) { f = v; }, 0.25f, 0.3f);
  Tweens::To([&] { return v2; }, [&](const Vector2& v) { v2 = v; }, Vector2{3, -4}, 0.3f);
  Tweens::To([&] { return v3; }, [&](const Vector3& v) { v3 = v; }, Vector3{0, 2, 0}, 0.3f);
  auto fade = Tweens::To([&] { return c; }, [&](const Color& v) { c = v; }, Color::Clear(), 0.3f)
                  .SetEase(Ease::Linear);
  // Nine frames are 0.15 s, half the fade, so each checked channel should be midway between 1 and
  // 0.
  Frames(9);
  EXPECT_NEAR(c.a, 0.5f, 0.03f);
  EXPECT_NEAR(c.r, 0.5f, 0.03f);
  Frames(10);
  EXPECT_EQ(f, 0.25f);
  EXPECT_TRUE(v2 == Vector2(3, -4));
  EXPECT_EQ(v3, Vector3(0, 2, 0));
  EXPECT_TRUE(c == Color::Clear());
  EXPECT_FALSE(fade.IsActive());
}

TEST_F(TweenTest, FloatCounterHandsEveryValueToItsCallback) {
  std::vector<float> seen;
  Tweens::Float(10, 20, 0.1f, [&](float v) { seen.push_back(v); }).SetEase(Ease::Linear);
  Frames(10);
  ASSERT_GE(seen.size(), 6u);
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
  // The first call comes after time has advanced, so the callback gets no separate report of the
  // start value 10.
  EXPECT_GT(seen.front(), 10.0f);
  EXPECT_EQ(seen.back(), 20.0f);
}

TEST_F(TweenTest, JumpArcsAboveThePathAndLandsOnTheEnd) {
  Transform& t = Make()->GetTransform();
  t.SetPosition({0, 1, 0});
  Tweens::Jump(t, {4, 1, 0}, 1.0f, 1, 1.0f).SetEase(Ease::Linear);
  float peak = 0;
  for (int i = 0; i < 61; ++i) {
    e.Step(Frame);
    peak = std::max(peak, t.Position().y);
  }
  // The path itself stays at y = 1, so the peak of 2 is the jump height of 1 on top of it, reached
  // halfway.
  EXPECT_NEAR(peak, 2.0f, 0.01f);
  EXPECT_EQ(t.Position(), Vector3(4, 1, 0));
}

// --- killing and ids ---

struct KillCase {
  bool complete;
  // Used only when the kill completes the tween. In the other case the test compares with the
  // position just before the kill, so the -1 is not read.
  float expectX;  // where the value stands after the kill
  int completes;
};

TEST_F(TweenTest, KillWithAndWithoutCompletion) {
  for (KillCase c : {KillCase{true, 10.0f, 1}, KillCase{false, -1.0f, 0}}) {
    SCOPED_TRACE(c.complete ? "complete" : "no complete");
    Transform& t = Make()->GetTransform();
    int completes = 0, updates = 0;
    Tweens::MoveX(t, 10.0f, 1.0f).SetId("slide").OnUpdate([&] { ++updates; }).OnComplete([&] { ++completes; });
    Frames(10);
    float before = t.Position().x;
    int updatesBefore = updates;
    EXPECT_GT(before, 0.0f);
    EXPECT_EQ(Tweens::Kill("slide", c.complete), 1);
    EXPECT_EQ(t.Position().x, c.complete ? c.expectX : before);
    EXPECT_EQ(completes, c.completes);
    // Completing shows the end value to OnUpdate too (so a listener sees it).
    EXPECT_EQ(updates, updatesBefore + (c.complete ? 1 : 0));
    EXPECT_FALSE(Tweens::IsTweening("slide"));
    // Kept to show that more frames neither move the target nor complete the tween a second time.
    float after = t.Position().x;
    Frames(10);
    EXPECT_EQ(t.Position().x, after);
    EXPECT_EQ(completes, c.completes);
  }
}

TEST_F(TweenTest, CompletingATweenThatNeverStartedTakesItsStartFirst) {
  Transform& t = Make()->GetTransform();
  t.SetLocalPosition({0, 3, 0});
  int completes = 0;
  TweenHandle h = Tweens::LocalMoveY(t, 2.0f, 1.0f).SetRelative().SetDelay(5).OnComplete([&] { ++completes; });
  // Called during the 5 s delay, before a start has been read. The tween must read y = 3 first,
  // and then the relative 2 gives 5.
  h.Complete();
  EXPECT_EQ(t.LocalPosition().y, 5.0f);
  EXPECT_EQ(completes, 1);
}

TEST_F(TweenTest, IsTweeningByOwnerNameAndPair) {
  Transform& t = Make()->GetTransform();
  Object owner, other;
  Tweens::MoveX(t, 1, 1).SetId(&owner);
  Tweens::MoveY(t, 1, 1).SetId("dim");
  Tweens::MoveZ(t, 1, 1).SetId(TweenId(&owner, "win"));
  // A std::pair converts to the same id as the two-argument form, which the lookup by TweenId
  // further down confirms.
  Tweens::Scale(t, 2, 1).SetId(std::make_pair(&other, "win"));
  Frames(1);

  // Found through the first tween, whose id is the bare owner. The tween with the owner and name
  // pair would not match by itself.
  EXPECT_TRUE(Tweens::IsTweening(&owner));
  EXPECT_TRUE(Tweens::IsTweening("dim"));
  EXPECT_TRUE(Tweens::IsTweening(TweenId(&owner, "win")));
  EXPECT_TRUE(Tweens::IsTweening(TweenId(&other, std::string("win"))));
  EXPECT_FALSE(Tweens::IsTweening(&other));  // only part of a pair
  EXPECT_FALSE(Tweens::IsTweening("win"));
  EXPECT_FALSE(Tweens::IsTweening(TweenId(&owner, "dim")));
  EXPECT_FALSE(Tweens::IsTweening(TweenId()));
  EXPECT_FALSE(Tweens::IsTweening(""));
  // A transform finds tweens by what they move, even though each of these carries a different id.
  EXPECT_TRUE(Tweens::IsTweening(&t));  // every tween on the transform

  // Ids are values: killing one leaves the others running.
  EXPECT_EQ(Tweens::Kill(TweenId(&owner, "win")), 1);
  EXPECT_TRUE(Tweens::IsTweening(&owner));
  EXPECT_TRUE(Tweens::IsTweening(TweenId(&other, "win")));
  EXPECT_EQ(Tweens::Kill(&owner), 1);
  EXPECT_EQ(Tweens::ActiveCount(), 2);
  // The tweens on Y and scale are the two left. Killing by target with completion takes both to
  // their ends.
  EXPECT_EQ(Tweens::Kill(&t, true), 2);
  EXPECT_EQ(t.Position().y, 1.0f);
  EXPECT_EQ(t.LocalScale(), Vector3(2, 2, 2));
  EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenTest, TweenIdsHashAndCompareByValue) {
  Object a;
  std::string name = "anim";
  EXPECT_EQ(TweenId(&a, name), TweenId(std::make_pair(&a, "anim")));
  EXPECT_EQ(TweenId(&a, name).Hash(), TweenId(std::make_pair(&a, "anim")).Hash());
  EXPECT_EQ(TweenId(name), TweenId("anim"));
  EXPECT_NE(TweenId(&a), TweenId(&a, name));
  EXPECT_TRUE(TweenId(nullptr).IsEmpty());
  // A null owner adds nothing: with a name the id equals the name alone, and without one it is
  // empty.
  EXPECT_EQ(TweenId(nullptr, "anim"), TweenId("anim"));
  EXPECT_EQ(std::hash<TweenId>()(TweenId(&a)), TweenId(&a).Hash());
  // A transform stands for its game object.
  GameObject* go = Make();
  EXPECT_EQ(TweenId(&go->GetTransform()), TweenId(go));
  EXPECT_EQ(TweenId(&go->GetTransform(), name), TweenId(go, name));
}

// An id names one object for good: one made later, even at the freed address, is another owner.
TEST_F(TweenTest, AnOwnerGoneIsNotTheNextObjectAtItsAddress) {
  auto first = std::make_unique<Object>();
  // Built while the object is alive, because the id has to be made from a live pointer and then
  // kept after the object is freed.
  const TweenId gone(first.get(), "fade");
  first.reset();
  std::vector<std::unique_ptr<Object>> later;
  for (int i = 0; i < 64; ++i) {
    // The new objects are kept alive so that they take many different addresses, which makes reuse
    // of the freed one likely.
    later.push_back(std::make_unique<Object>());
    EXPECT_NE(TweenId(later.back().get(), "fade"), gone);
  }
}

// The camera follow restarts its smoothing move every frame under one id.
class Follower : public Component {
 public:
  // Not owned. It must be set before the first frame, since Update dereferences it without a
  // check.
  Transform* cam = nullptr;
  void Update() override {
    // This call does the replacing. A move lasts 18 frames and a new one starts each frame, so
    // without it they would pile up under the same id.
    Tweens::Kill(this);
    Tweens::Move(*cam, {0, 0, static_cast<float>(Time::FrameCount())}, 0.3f).SetId(this);
  }
};

TEST_F(TweenTest, ANewTweenReplacesTheRunningOneWithTheSameId) {
  GameObject* cam = Make("Cam");
  auto* f = Make("Follower")->AddComponent<Follower>();
  f->cam = &cam->GetTransform();
  Frames(50);
  EXPECT_EQ(Tweens::ActiveCount(), 1);
  // The target moves one unit per frame while each move gets little time before it is replaced, so
  // the camera trails behind but must still follow.
  EXPECT_GT(cam->GetTransform().Position().z, 30.0f);
}

TEST_F(TweenTest, CallbacksMayKillOrCompleteTheirOwnTween) {
  Transform& t = Make()->GetTransform();
  int completes = 0;
  // Declared first so that the callbacks can reach the tween through a reference once the
  // assignment below is done.
  TweenHandle h;
  h = Tweens::MoveX(t, 8.0f, 1.0f).OnUpdate([&] {
    // This ends a one-second tween after about 12 frames, from inside its own update. The
    // completion must still be reported just once.
    if (h.ElapsedPercentage() > 0.2f) h.Complete();
  });
  h.OnComplete([&] {
    ++completes;
    // A completion may start the next tween on the same target.
    Tweens::MoveX(t, 0.0f, 0.1f).SetId("back");
  });
  // About 12 frames until the early completion and 6 for the move back fit into these 20.
  Frames(20);
  EXPECT_EQ(completes, 1);
  EXPECT_FALSE(h.IsActive());
  EXPECT_FALSE(Tweens::IsTweening("back"));
  EXPECT_EQ(t.Position().x, 0.0f);
}

// --- clocks ---

TEST_F(TweenTest, FixedTweensAdvanceOnlyInPhysicsSteps) {
  Transform& fixedT = Make("Fixed")->GetTransform();
  Transform& frameT = Make("Frame")->GetTransform();
  Tweens::MoveX(fixedT, 1.0f, 1.0f).SetEase(Ease::Linear).SetUpdate(UpdateType::Fixed);
  Tweens::MoveX(frameT, 1.0f, 1.0f).SetEase(Ease::Linear);
  e.Step(Frame);  // 1/60 s: not yet a 0.02 s step
  ASSERT_EQ(e.FixedStepCount(), 0u);
  EXPECT_EQ(fixedT.Position().x, 0.0f);
  EXPECT_GT(frameT.Position().x, 0.0f);
  for (int i = 0; i < 20; ++i) {
    unsigned long long before = e.FixedStepCount();
    float x = fixedT.Position().x;
    e.Step(Frame);
    // Some frames contain no physics step, because a frame of about 0.0167 s is shorter than a
    // step of 0.02 s. In those the value must not change at all.
    if (e.FixedStepCount() == before) {
      EXPECT_EQ(fixedT.Position().x, x);
    } else {
      EXPECT_GT(fixedT.Position().x, x);
    }
    // A linear move of one unit in one second covers 0.02 per step, so the position follows
    // directly from the number of steps.
    EXPECT_NEAR(fixedT.Position().x, 0.02f * static_cast<float>(e.FixedStepCount()), 1e-5f);
  }
}

// Writes x in Update and y in LateUpdate every frame.
class Pusher : public Component {
 public:
  // Writes only x and keeps the rest as read, so that it does not undo what a tween wrote to the
  // other axes.
  void Update() override {
    Vector3 p = GetTransform().LocalPosition();
    GetTransform().SetLocalPosition({-1, p.y, p.z});
  }
  void LateUpdate() override {
    Vector3 p = GetTransform().LocalPosition();
    GetTransform().SetLocalPosition({p.x, -1, p.z});
  }
};

TEST_F(TweenTest, NormalTweensRunAfterUpdateAndLateTweensAfterLateUpdate) {
  GameObject* a = Make("A");
  GameObject* b = Make("B");
  a->AddComponent<Pusher>();
  b->AddComponent<Pusher>();
  // Ten seconds is far longer than the ten frames tested, so all four tweens are still writing
  // when the positions are read. Any value above -1 means that the tween wrote after the component
  // did.
  Tweens::LocalMoveX(a->GetTransform(), 5, 10);
  Tweens::LocalMoveY(a->GetTransform(), 5, 10);
  Tweens::LocalMoveX(b->GetTransform(), 5, 10).SetUpdate(UpdateType::Late);
  Tweens::LocalMoveY(b->GetTransform(), 5, 10).SetUpdate(UpdateType::Late);
  Frames(10);
  Vector3 pa = a->GetTransform().LocalPosition(), pb = b->GetTransform().LocalPosition();
  EXPECT_GT(pa.x, -1.0f);  // the Normal tween wrote after Update...
  EXPECT_EQ(pa.y, -1.0f);  // ...and LateUpdate wrote after it
  EXPECT_GT(pb.x, -1.0f);  // the Late tweens wrote last
  EXPECT_GT(pb.y, -1.0f);
}

TEST_F(TweenTest, RealTimeTweensRunWhileTheGameIsPaused) {
  Transform& game = Make("Game")->GetTransform();
  Transform& real = Make("Real")->GetTransform();
  Transform& late = Make("Late")->GetTransform();
  Transform& fixed = Make("Fixed")->GetTransform();
  e.SetTimeScale(0);
  Tweens::MoveX(game, 1.0f, 1.0f).SetEase(Ease::Linear);
  Tweens::MoveX(real, 1.0f, 1.0f).SetEase(Ease::Linear).SetUpdate(true);
  Tweens::MoveX(late, 1.0f, 1.0f).SetEase(Ease::Linear).SetUpdate(UpdateType::Late, true);
  // The real-time flag does not help here: fixed tweens advance with physics steps, and a time
  // scale of zero produces none.
  Tweens::MoveX(fixed, 1.0f, 1.0f).SetEase(Ease::Linear).SetUpdate(UpdateType::Fixed, true);
  Frames(30);
  EXPECT_EQ(game.Position().x, 0.0f);
  EXPECT_NEAR(real.Position().x, 0.5f, 1e-4f);
  EXPECT_NEAR(late.Position().x, 0.5f, 1e-4f);
  EXPECT_EQ(fixed.Position().x, 0.0f);  // no physics steps while paused
  e.SetTimeScale(1);
  Frames(30);
  EXPECT_NEAR(game.Position().x, 0.5f, 1e-4f);
  // Real time, not slowed or sped by the time scale.
  e.SetTimeScale(0.5f);
  // Six frames are 0.1 s of real time but 0.05 s of game time at half speed, which takes the game
  // tween from 0.5 to 0.55.
  Frames(6);
  EXPECT_NEAR(real.Position().x, 1.0f, 1e-4f);
  EXPECT_NEAR(game.Position().x, 0.55f, 1e-4f);
}

TEST_F(TweenTest, ManualTweensMoveOnlyWhenAsked) {
  float x = 0;
  Tweens::To([&] { return x; }, [&](float v) { x = v; }, 1.0f, 1.0f)
      .SetEase(Ease::Linear)
      .SetUpdate(UpdateType::Manual);
  Frames(30);
  EXPECT_EQ(x, 0.0f);
  Tweens::ManualUpdate(0.25f);
  EXPECT_EQ(x, 0.25f);
  // Goes to 1.25 s in total; the surplus is dropped and the value stops at the end.
  Tweens::ManualUpdate(1.0f);
  EXPECT_EQ(x, 1.0f);
  EXPECT_EQ(Tweens::ActiveCount(), 0);
}

// --- destroyed targets ---

class Fader : public Component {
 public:
  float opacity = 1;
};

TEST_F(TweenTest, ATweenWhoseTargetIsDestroyedEndsWithoutTouchingIt) {
  GameObject* go = Make();
  Transform& t = go->GetTransform();
  int moveUpdates = 0, moveCompletes = 0;
  TweenHandle move = Tweens::Move(t, {5, 5, 5}, 1.0f).OnUpdate([&] { ++moveUpdates; }).OnComplete([&] {
    ++moveCompletes;
  });
  TweenHandle punch = Tweens::PunchScale(t, {1, 1, 1}, 1.0f);
  const TweenId onTarget(&t);  // an id outlives its object; a pointer to it would not
  Frames(5);
  Destroy(go);  // gone at the end of this frame; its memory is reclaimed then too
  e.Step(Frame);
  // Counted after the frame of destruction, since the move may still have updated during that
  // frame.
  int updatesAtDeath = moveUpdates;
  Frames(70);
  EXPECT_EQ(moveUpdates, updatesAtDeath);
  EXPECT_EQ(moveCompletes, 0);
  EXPECT_FALSE(move.IsActive());
  EXPECT_FALSE(punch.IsActive());
  EXPECT_EQ(Tweens::ActiveCount(), 0);
  // Completing a kill on a dead target writes nothing either.
  EXPECT_EQ(Tweens::Kill(onTarget, true), 0);
}

TEST_F(TweenTest, ALinkedGetterSetterTweenStopsWritingWhenItsObjectGoes) {
  auto* fader = Make()->AddComponent<Fader>();
  float written = -1;
  int completes = 0;
  // The lambdas hold a bare pointer that the tween cannot check. The link to the component is what
  // stops the calls once it is destroyed.
  Tweens::To([fader] { return fader->opacity; },
             [fader, &written](float v) {
               fader->opacity = v;
               written = v;
             },
             0.0f, 1.0f)
      .SetLink(fader)
      .SetId(fader)
      .OnComplete([&] { ++completes; });
  Frames(10);
  float last = written;
  EXPECT_GT(last, 0.0f);
  // Made before the component is destroyed, because its pointer must not be used afterwards.
  const TweenId faderId(fader);
  DestroyImmediate(fader);
  EXPECT_FALSE(Tweens::IsTweening(faderId));  // before the next update notices
  // Enough frames to outlast the fade, so a tween still running would have changed the written
  // value or completed.
  Frames(70);
  EXPECT_EQ(written, last);
  EXPECT_EQ(completes, 0);
  // Kill with completion on the dead one does not run its callbacks.
  EXPECT_EQ(Tweens::Kill(faderId, true), 0);
  EXPECT_EQ(completes, 0);
}

TEST_F(TweenTest, EndedHandlesAreHarmless) {
  Transform& t = Make()->GetTransform();
  TweenHandle h = Tweens::Move(t, {1, 1, 1}, 10);
  Frames(2);
  EXPECT_TRUE(h.IsActive());
  EXPECT_EQ(e.GetSystem<TweenSystem>().KillAll(false), 1);
  EXPECT_FALSE(h.IsActive());
  // An ended handle reports zero, not the progress it had reached. Code that needs the last ratio
  // must read it while the tween is active.
  EXPECT_EQ(h.ElapsedPercentage(), 0.0f);
  // Calls on an ended handle are harmless.
  h.SetEase(Ease::Linear).SetDelay(1).Kill(true);
}

}  // namespace
