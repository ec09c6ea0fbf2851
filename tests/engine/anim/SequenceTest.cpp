/*
 * Checks how sequences lay out their parts in time, play them in order and end. Most tests build a
 * sequence on the manual clock and advance it by chosen steps, so that part values, callback
 * counts and handle states can be compared at known times. The others run on engine frames, where
 * destroyed objects and late changes come into play. A part added to a sequence gives up its own
 * clock and its own Kill; the sequence drives it from then on.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TweenTestSupport.h"
#include "engine/core/Log.h"

using namespace engine;
using tweentest::TweenTest;

namespace {

// A linear counter on the manual clock, for exact timeline checks.
struct Track {
  float value = 0;
  // The lambdas hold this Track's address, so it must stay in place and outlive the tween. Linear
  // easing makes the value follow time directly: half the duration gives half of the end value.
  TweenHandle Tween(float to, float duration) {
    return Tweens::To([this] { return value; }, [this](float v) { value = v; }, to, duration).SetEase(Ease::Linear);
  }
};

SequenceHandle ManualSequence() { return Tweens::Sequence().SetUpdate(UpdateType::Manual); }

TEST_F(TweenTest, AppendJoinInsertAndPrependPlaceTheirParts) {
  Track a, b, c, d, p;
  TweenHandle ta = a.Tween(1, 1.0f), tb = b.Tween(1, 1.0f), tc = c.Tween(1, 0.5f), td = d.Tween(1, 0.5f),
              tp = p.Tween(1, 0.5f);
  // This gives a from 0 to 1, b from 1 to 2, c from 1 to 1.5 and d from 0.25 to 0.75, so the
  // inserted part does not lengthen the whole.
  SequenceHandle s = ManualSequence().Append(ta).Append(tb).Join(tc).Insert(0.25f, td);
  auto seq = s.Lock();
  EXPECT_EQ(seq->StartTimeOf(tb.Lock().get()), 1.0f);
  EXPECT_EQ(seq->StartTimeOf(tc.Lock().get()), 1.0f);  // with the previous step, not after it
  EXPECT_EQ(seq->StartTimeOf(td.Lock().get()), 0.25f);
  EXPECT_EQ(s.Duration(), 2.0f);
  // Prepending shifts every part already placed by the new one's 0.5 s, the inserted one included.
  s.Prepend(tp);
  EXPECT_EQ(seq->StartTimeOf(tp.Lock().get()), 0.0f);
  EXPECT_EQ(seq->StartTimeOf(ta.Lock().get()), 0.5f);
  EXPECT_EQ(seq->StartTimeOf(tc.Lock().get()), 1.5f);
  EXPECT_EQ(seq->StartTimeOf(td.Lock().get()), 0.75f);
  EXPECT_EQ(s.Duration(), 2.5f);

  // The steps and durations are exact in binary, so the values can be compared with equality. At
  // 0.25 s only p is running, since a now starts at 0.5.
  Tweens::ManualUpdate(0.25f);
  EXPECT_EQ(p.value, 0.5f);
  EXPECT_EQ(a.value, 0.0f);
  Tweens::ManualUpdate(0.75f);  // t = 1.0
  EXPECT_EQ(p.value, 1.0f);
  EXPECT_EQ(a.value, 0.5f);
  EXPECT_EQ(d.value, 0.5f);
  Tweens::ManualUpdate(0.75f);  // t = 1.75
  EXPECT_EQ(b.value, 0.25f);
  EXPECT_EQ(c.value, 0.5f);  // joined: same start as b, half its length
  EXPECT_EQ(d.value, 1.0f);
  Tweens::ManualUpdate(1.0f);
  EXPECT_EQ(b.value, 1.0f);
  EXPECT_EQ(c.value, 1.0f);
  EXPECT_FALSE(s.IsActive());
}

TEST_F(TweenTest, AppendCallbackFiresOnceAtItsTime) {
  Track a;
  std::vector<float> firedAt;
  int completes = 0;
  float now = 0;
  SequenceHandle s = ManualSequence()
                         .Append(a.Tween(1, 0.5f))
                         .AppendInterval(0.5f)
                         .AppendCallback([&] { firedAt.push_back(now); })
                         .AppendInterval(0.5f)
                         .OnComplete([&] { ++completes; });
  EXPECT_EQ(s.Duration(), 1.5f);
  for (int i = 0; i < 12; ++i) {
    // The clock moves before the update, so the callback records the time at the end of its step.
    // A step that ends exactly at 1.0 must already fire it, not the following one.
    now += 0.25f;
    Tweens::ManualUpdate(0.25f);
  }
  ASSERT_EQ(firedAt.size(), 1u);
  EXPECT_EQ(firedAt[0], 1.0f);
  EXPECT_EQ(completes, 1);
}

TEST_F(TweenTest, StepsStartFromWhereThePreviousOneLeftEvenInOneFrame) {
  // Pop-in, hold, pop-out: when one long frame spans them all, the values still chain.
  Transform& t = Make()->GetTransform();
  t.SetLocalScale({0, 0, 0});
  std::vector<float> scales;
  SequenceHandle s = ManualSequence()
                         .Append(Tweens::Scale(t, 1.0f, 0.4f))
                         .AppendInterval(1.0f)
                         .Append(Tweens::Scale(t, 0.0f, 0.3f).OnUpdate([&] { scales.push_back(t.LocalScale().x); }))
                         .AppendCallback([&] { scales.push_back(-1); });
  // The parts take 1.7 s in total, so this one step must finish them all in order. The pop-out has
  // to read its start after the pop-in has written 1.
  Tweens::ManualUpdate(5.0f);
  EXPECT_EQ(t.LocalScale(), Vector3::Zero());
  ASSERT_EQ(scales.size(), 2u);
  EXPECT_EQ(scales[0], 0.0f);
  EXPECT_EQ(scales[1], -1.0f);  // the callback after the pop-out ran after it
  EXPECT_FALSE(s.IsActive());
}

TEST_F(TweenTest, SequencesNestAndTheOuterDrivesTheInner) {
  Track a, b;
  int innerDone = 0;
  SequenceHandle inner = Tweens::Sequence().Append(a.Tween(1, 1.0f)).OnComplete([&] { ++innerDone; });
  // The inner sequence and b both start at 0.5, so the end is 0.5 + 1.0 = 1.5. At 0.75 the inner
  // one is a quarter through and b half through.
  SequenceHandle outer = ManualSequence().AppendInterval(0.5f).Append(inner).Join(b.Tween(2, 0.5f));
  EXPECT_EQ(outer.Duration(), 1.5f);
  Frames(60);  // the inner one's own clock does not move it
  EXPECT_EQ(a.value, 0.0f);
  Tweens::ManualUpdate(0.75f);
  EXPECT_EQ(a.value, 0.25f);
  EXPECT_EQ(b.value, 1.0f);
  Tweens::ManualUpdate(1.0f);
  EXPECT_EQ(a.value, 1.0f);
  EXPECT_EQ(innerDone, 1);
  EXPECT_FALSE(outer.IsActive());
  EXPECT_FALSE(inner.IsActive());
}

TEST_F(TweenTest, KillingASequenceWithAndWithoutCompletion) {
  for (bool complete : {true, false}) {
    SCOPED_TRACE(complete);
    Track a, b;
    int partDone = 0, callbacks = 0, done = 0;
    Object owner;
    TweenHandle first = a.Tween(1, 1.0f).OnComplete([&] { ++partDone; });
    SequenceHandle s = ManualSequence()
                           .Append(first)
                           .AppendCallback([&] { ++callbacks; })
                           .Append(b.Tween(3, 1.0f))
                           .SetId(TweenId(&owner, "win"))
                           .OnComplete([&] { ++done; });
    Tweens::ManualUpdate(0.5f);
    EXPECT_TRUE(Tweens::IsTweening(TweenId(&owner, "win")));
    // A pair id matches only as a whole; its owner alone does not find the sequence.
    EXPECT_FALSE(Tweens::IsTweening(&owner));
    // A part belongs to the sequence: it cannot be stopped on its own.
    first.Kill();
    EXPECT_TRUE(first.IsActive());
    // The result counts the sequence once and not its parts. With completion, the parts still
    // ahead are run to their ends too, so b jumps to 3 and the callback fires.
    EXPECT_EQ(Tweens::Kill(TweenId(&owner, "win"), complete), 1);
    EXPECT_EQ(a.value, complete ? 1.0f : 0.5f);
    EXPECT_EQ(b.value, complete ? 3.0f : 0.0f);
    EXPECT_EQ(partDone, complete ? 1 : 0);
    EXPECT_EQ(callbacks, complete ? 1 : 0);
    EXPECT_EQ(done, complete ? 1 : 0);
    EXPECT_FALSE(first.IsActive());
    Tweens::ManualUpdate(5.0f);
    EXPECT_EQ(done, complete ? 1 : 0);
    EXPECT_EQ(callbacks, complete ? 1 : 0);
  }
}

TEST_F(TweenTest, ACallbackMayCompleteItsOwnSequence) {
  Track a, b;
  int done = 0;
  // Declared before it is assigned because the callback captures it by reference and reads it
  // later, during the update.
  SequenceHandle s;
  s = ManualSequence()
          .Append(a.Tween(1, 1.0f))
          .AppendCallback([&] { s.Complete(); })
          .Append(b.Tween(2, 1.0f))
          .OnComplete([&] { ++done; });
  // The callback is reached at 1.0 and ends the sequence from inside this update. Without it b
  // would stand at 0.5; the single completion shows that the interrupted update does not finish it
  // again.
  Tweens::ManualUpdate(1.25f);
  EXPECT_EQ(b.value, 2.0f);
  EXPECT_EQ(done, 1);
  EXPECT_FALSE(s.IsActive());
}

TEST_F(TweenTest, APartOnADestroyedObjectIsSkippedAndTheChainGoesOn) {
  GameObject* go = Make();
  Transform& t = go->GetTransform();
  Track a;
  int after = 0, done = 0;
  SequenceHandle s = Tweens::Sequence()
                         .Append(Tweens::Move(t, {0, 5, 0}, 0.5f))
                         .AppendCallback([&] { ++after; })
                         .Append(a.Tween(1, 0.2f))
                         .OnComplete([&] { ++done; });
  // Six frames are 0.1 s, so the object goes while the move is still running. The callback and the
  // counter after it must run all the same.
  Frames(6);
  Destroy(go);
  Frames(60);
  EXPECT_EQ(after, 1);
  EXPECT_EQ(a.value, 1.0f);
  EXPECT_EQ(done, 1);
}

TEST_F(TweenTest, ALinkedSequenceEndsWithItsOwner) {
  GameObject* root = Make("LevelRoot");
  int callbacks = 0;
  Tweens::Sequence().AppendInterval(0.1f).AppendCallback([&] { ++callbacks; }).SetLink(root);
  // Three frames are 0.05 s, before the callback is due at 0.1 s, so a count of zero shows that
  // the link ended the sequence in time.
  Frames(3);
  DestroyImmediate(root);
  Frames(20);
  EXPECT_EQ(callbacks, 0);
  EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenTest, PlayingSequencesAndStartedTweensCannotBeRearranged) {
  Track a, b, c;
  // Emptied first so that a warning logged earlier cannot satisfy the checks below.
  Log::ClearRing();
  TweenHandle started = a.Tween(1, 1.0f);
  Frames(1);
  SequenceHandle s = Tweens::Sequence().Append(started);
  // The refused tween adds no time, and the sequence can still take others until it starts
  // playing.
  EXPECT_EQ(s.Duration(), 0.0f);
  EXPECT_TRUE(Log::Contains(LogLevel::Warning, "has not started"));
  s.Append(b.Tween(1, 1.0f));
  Frames(1);
  s.Append(c.Tween(1, 1.0f));  // too late: the sequence plays
  EXPECT_EQ(s.Duration(), 1.0f);
  EXPECT_TRUE(Log::Contains(LogLevel::Warning, "already playing"));
  Frames(70);
  EXPECT_EQ(b.value, 1.0f);
  EXPECT_EQ(a.value, 1.0f);  // the rejected tween just ran on its own
  EXPECT_EQ(c.value, 1.0f);
}

}  // namespace
