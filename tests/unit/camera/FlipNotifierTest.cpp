// The flip pop-up: pop-in, hold, pop-out, and a new flip restarting it.
#include "CameraFixture.h"
#include "corvane/TextSetter.h"
#include "engine/anim/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "ui/FlipNotifier.h"

using engine::GameObject;

// Builds the pop-up by hand under a canvas: one scaled rect holding a counter and a title text,
// each filled through a setter whose template wraps the value. The base SetUp has to run first,
// since it creates the engine these objects live in.
class FlipNotifierTest : public CameraTest {
 protected:
  void SetUp() override {
    CameraTest::SetUp();
    engine::Canvas* canvas = engine::Canvas::Create("HUD");
    // Stays inactive until the three references below are assigned, so the notifier does not wake
    // with them empty.
    engine::RectTransform* holder = engine::RectTransform::Create("FlipNotifier", &canvas->GetTransform(), false);
    notifier = holder->GetGameObject().AddComponent<FlipNotifier>();
    engine::RectTransform* noti = engine::RectTransform::Create("Noti", &holder->GetTransform());
    counterText = engine::RectTransform::Create("Counter", &noti->GetTransform())->GetGameObject().AddComponent<engine::Text>();
    auto* counter = counterText->GetGameObject().AddComponent<Corvane::TextSetter>();
    counter->replaceTemplate = "{0} FLIPS";
    titleText = engine::RectTransform::Create("Title", &noti->GetTransform())->GetGameObject().AddComponent<engine::Text>();
    auto* title = titleText->GetGameObject().AddComponent<Corvane::TextSetter>();
    title->replaceTemplate = "{0}!";
    notifier->noti.Reset(noti);
    notifier->counter.Reset(counter);
    notifier->title.Reset(title);
    holder->GetGameObject().SetActive(true);
    // The local variable hides the member of the same name, hence the explicit this.
    this->noti = noti;
  }
  float Scale() const { return noti->GetTransform().LocalScale().x; }
  // Frames until the pop-up is hidden (-1 if it still shows after `limit`).
  int FramesUntilHidden(int limit) {
    // Steps before looking, so the result counts the frame that hides the pop-up and is at least
    // 1.
    for (int i = 1; i <= limit; ++i) {
      Step();
      if (!notifier->IsShowing()) return i;
    }
    return -1;
  }

  FlipNotifier* notifier = nullptr;
  engine::RectTransform* noti = nullptr;
  engine::Text* counterText = nullptr;
  engine::Text* titleText = nullptr;
};

TEST_F(FlipNotifierTest, HiddenWhenCreatedThenShowsCountAndColouredExpression) {
  EXPECT_FALSE(notifier->IsShowing());
  const engine::Color red(1, 0.2f, 0.1f, 1);
  // With nothing showing, a queued flip appears at once: the checks below run before any Step.
  notifier->Queue(3, "Nice", red);
  EXPECT_TRUE(notifier->IsShowing());
  EXPECT_EQ(counterText->GetText(), "3 FLIPS");
  EXPECT_EQ(titleText->GetText(), "Nice!");
  EXPECT_FLOAT_EQ(titleText->color.r, red.r);
  EXPECT_FLOAT_EQ(titleText->color.g, red.g);
  // Already counted as showing although its scale is zero, so visibility cannot be judged by size.
  EXPECT_FLOAT_EQ(Scale(), 0.0f);
  Step(16);  // just past the 0.25 s pop-in
  EXPECT_NEAR(Scale(), 1.0f, 1e-4f);
}

TEST_F(FlipNotifierTest, WholePopUpTakesOneAndThreeQuarterSeconds) {
  EXPECT_FLOAT_EQ(notifier->TotalTime(), 1.75f);
  notifier->Show(1, "Go", engine::Color::White());
  // 1.75 x 60 = 105 frames; the bounds leave one frame below and two above for rounding of the
  // summed frame times.
  const int frames = FramesUntilHidden(300);
  // 1.75 s at 60 frames a second, give or take the frame it ends in.
  EXPECT_GE(frames, 104);
  EXPECT_LE(frames, 107);
  // Hidden must also mean finished, with no sequence left running.
  EXPECT_FALSE(engine::Tweens::IsTweening(notifier->SequenceId()));
}

TEST_F(FlipNotifierTest, NewFlipWhileShowingRestartsFromScaleZero) {
  notifier->Show(1, "Go", engine::Color::White());
  // 60 frames are 1 s: past the 0.25 s pop-in, with 0.75 s of the pop-up still to go.
  Step(60);  // holding at full size
  ASSERT_NEAR(Scale(), 1.0f, 1e-4f);
  notifier->Show(2, "Wow", engine::Color::White());
  EXPECT_FLOAT_EQ(Scale(), 0.0f);
  EXPECT_EQ(counterText->GetText(), "2 FLIPS");
  Step();
  EXPECT_GT(Scale(), 0.0f);
  // One frame is 1/15 of the pop-in, so a scale of half or more would mean it jumped instead of
  // growing.
  EXPECT_LT(Scale(), 0.5f);
  // The first pop-up's end (0.75 s from now) does not hide the second one.
  const int frames = FramesUntilHidden(300);
  // The first pop-up would have ended about 45 frames after the restart. One of the second's 105
  // frames was already spent in the Step above, leaving about 104, hence a lower bound of 103.
  EXPECT_GE(frames, 103);
  EXPECT_LE(frames, 107);
}

TEST_F(FlipNotifierTest, ClearHidesAndStopsTheSequence) {
  notifier->Show(1, "Go", engine::Color::White());
  // 5 frames are about 0.08 s, in the middle of the pop-in, when a surviving sequence would still
  // be changing the scale.
  Step(5);
  notifier->Clear();
  EXPECT_FALSE(notifier->IsShowing());
  EXPECT_FALSE(engine::Tweens::IsTweening(notifier->SequenceId()));
  // Clear is not held to any particular scale, only to leaving it alone: 30 frames would be enough
  // to finish the pop-in if the sequence still ran.
  const float scale = Scale();
  Step(30);
  EXPECT_FLOAT_EQ(Scale(), scale);
  // Shown again afterwards it runs normally.
  notifier->Show(2, "Again", engine::Color::White());
  EXPECT_TRUE(notifier->IsShowing());
  // 20 frames are about 0.33 s, past the pop-in, so full size shows that the interrupted run left
  // nothing behind to disturb the new one.
  Step(20);
  EXPECT_NEAR(Scale(), 1.0f, 1e-4f);
}
