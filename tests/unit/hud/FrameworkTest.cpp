// The screen and popup machinery: stacking and returning popups, the back key, the screen
// controller's ShowOnly, the pulse, the countdown text and the coin counter.
#include "HudFixture.h"
#include "corvane/TextSetter.h"
#include "economy/GamePrefs.h"
#include "engine/anim/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/CoinCorner.h"
#include "ui/DisplayTimer.h"
#include "ui/PopupManager.h"
#include "ui/Pulser.h"
#include "ui/UIBase.h"
#include "ui/UIController.h"
#include "ui/UIKit.h"

namespace {

// Drives the popup manager, the screen controller, the pulse, the countdown and the coin counter
// on a bare engine, advancing it in fixed frames of 1/60 s and checking poses, hook counts and
// text after a known number of them. The popup cases share two popups whose hooks only count,
// which tells a popup opened afresh from one that merely came back. The popup root, the
// controller's object and the timers start inactive and are switched on only after their
// references are wired, because the checks expect them to be fully set up from that moment.
class CountingPopup : public Corvane::PopupBase {
 public:
  int showing = 0, shown = 0, hiding = 0, hidden = 0;
  void OnShowing() override { ++showing; }
  void OnShown() override { ++shown; }
  void OnHiding() override { ++hiding; }
  void OnHidden() override { ++hidden; }
};
class PopupA : public CountingPopup {};
class PopupB : public CountingPopup {};

class Popups : public HudTest {
 protected:
  void SetUp() override {
    HudTest::SetUp();
    // The root stays inactive while its children and the manager's background reference are put in
    // place. Switching it on last lets the manager start fully wired: the first test then expects
    // bgAlpha to be read and the background to be off.
    engine::RectTransform* root = UIKit::Fill("Popups", Root(), 0, false);
    background = UIKit::Fill("Background", &root->GetTransform())->GetGameObject().AddComponent<engine::Image>();
    background->color = engine::Color(0, 0, 0, 0.5f);
    a = UIKit::Fill("A", &root->GetTransform())->GetGameObject().AddComponent<PopupA>();
    b = UIKit::Fill("B", &root->GetTransform())->GetGameObject().AddComponent<PopupB>();
    manager = root->GetGameObject().AddComponent<Corvane::PopupManager>();
    manager->background.Reset(&background->GetGameObject());
    root->GetGameObject().SetActive(true);
  }
  float Scale(engine::Component* c) { return c->GetTransform().LocalScale().x; }
  // ShowPopup reports through its second parameter whether an opening really began, so this helper
  // fails on a popup that is already open. A failed ASSERT leaves only the helper, not the test
  // that called it.
  void Open(Corvane::PopupBase* p) {
    bool opening = false;
    manager->ShowPopup(p, opening);
    ASSERT_TRUE(opening);
    Step(10);  // past the 0.1 s pop-in
  }

  engine::Image* background = nullptr;
  PopupA* a = nullptr;
  PopupB* b = nullptr;
  Corvane::PopupManager* manager = nullptr;
};

TEST_F(Popups, OpenPopsInFromEightyFivePercentAndDimsTheBackgroundToItsOwnAlpha) {
  EXPECT_FLOAT_EQ(manager->bgAlpha, 0.5f) << "taken from the background's colour";
  EXPECT_FALSE(a->IsActive());
  EXPECT_FALSE(background->GetGameObject().ActiveSelf());
  bool opening = false;
  EXPECT_EQ(manager->ShowPopup<PopupA>(opening), a);
  EXPECT_TRUE(opening);
  EXPECT_EQ(a->showing, 1);
  EXPECT_EQ(a->shown, 0) << "OnShown waits for the end of the pop-in";
  EXPECT_FLOAT_EQ(Scale(a), 0.85f);
  EXPECT_FLOAT_EQ(background->color.a, 0.0f) << "the dim fades in from nothing";
  Step(3);
  EXPECT_GT(Scale(a), 0.85f);
  EXPECT_GT(background->color.a, 0.0f);
  EXPECT_LT(background->color.a, 0.5f);
  Step(12);
  EXPECT_FLOAT_EQ(Scale(a), 1.0f);
  EXPECT_EQ(a->shown, 1);
  EXPECT_NEAR(background->color.a, 0.5f, 1e-5f);

  // The variable still holds true from the first call, so reading false proves that ShowPopup
  // writes it even when nothing opens.
  manager->ShowPopup(a, opening);
  EXPECT_FALSE(opening) << "already open";
  EXPECT_EQ(a->showing, 1);
}

// The hook counts tell two ways of appearing apart: an opening runs OnShowing and then OnShown, a
// return runs OnShown alone. Popup A therefore ends with showing at 1 and shown at 2.
TEST_F(Popups, BOverAHidesAAndClosingBReturnsAWithoutItsOpeningAnimation) {
  Open(a);
  Open(b);
  EXPECT_FALSE(a->IsActive());
  EXPECT_EQ(a->hidden, 1) << "covered: OnHidden";
  EXPECT_EQ(manager->CurrentPopup(), b);

  b->Close();
  Step(10);
  EXPECT_FALSE(b->IsActive());
  EXPECT_EQ(b->hidden, 1);
  EXPECT_TRUE(a->IsActive());
  EXPECT_EQ(a->shown, 2) << "back with OnShown";
  EXPECT_EQ(a->showing, 1) << "no second opening";
  EXPECT_FLOAT_EQ(Scale(a), 1.0f);
  EXPECT_FALSE(engine::Tweens::IsTweening(&a->GetTransform())) << "no pop-in on return";
  EXPECT_EQ(manager->CurrentPopup(), a);
  EXPECT_TRUE(background->GetGameObject().ActiveSelf());
}

TEST_F(Popups, ClosingAUnderBRemovesItSilently) {
  Open(a);
  Open(b);
  const int bShown = b->shown, bShowing = b->showing;
  a->Close();  // an owner closing its popup while another covers it
  Step(10);
  EXPECT_EQ(manager->shownPopups.size(), 1u);
  EXPECT_EQ(manager->CurrentPopup(), b);
  EXPECT_TRUE(b->IsActive());
  EXPECT_EQ(b->shown, bShown) << "nothing is shown again";
  EXPECT_EQ(b->showing, bShowing);
  EXPECT_FALSE(a->IsActive());
  EXPECT_TRUE(background->GetGameObject().ActiveSelf());

  // A leftover entry would show here: had A stayed in the list when it was closed underneath, it
  // would come back now instead of the list running empty.
  b->Close();
  Step(10);
  EXPECT_EQ(manager->CurrentPopup(), nullptr);
  EXPECT_FALSE(background->GetGameObject().ActiveSelf()) << "the dim goes with the last popup";
}

TEST_F(Popups, BackKeyIsUsedOnlyByATopPopupThatAllowsIt) {
  // The flag is static and HudTest does not reset it, so a value left by an earlier test would
  // decide the check below.
  AppHelper::thisFrameBackKeyUsed = false;
  manager->OnBackKeyPressed();
  EXPECT_FALSE(AppHelper::thisFrameBackKeyUsed) << "no popup: the key is left to others";

  Open(a);
  a->canCloseByBackKey = false;
  manager->OnBackKeyPressed();
  Step(10);
  EXPECT_FALSE(AppHelper::thisFrameBackKeyUsed);
  EXPECT_TRUE(a->IsActive());
  EXPECT_EQ(a->hiding, 0);

  a->canCloseByBackKey = true;
  manager->OnBackKeyPressed();
  // Checked before any step: the flag is set within the call itself, so whoever looks at the key
  // later in the same frame can see that it is taken.
  EXPECT_TRUE(AppHelper::thisFrameBackKeyUsed);
  Step(10);
  EXPECT_FALSE(a->IsActive());
  EXPECT_EQ(manager->CurrentPopup(), nullptr);
}

TEST_F(Popups, BackKeyClosesOnlyTheTopPopup) {
  Open(a);
  Open(b);
  AppHelper::thisFrameBackKeyUsed = false;
  manager->OnBackKeyPressed();
  Step(10);
  EXPECT_TRUE(AppHelper::thisFrameBackKeyUsed);
  EXPECT_FALSE(b->IsActive());
  EXPECT_TRUE(a->IsActive());
  EXPECT_EQ(manager->CurrentPopup(), a);
}

// --- the screen controller ---------------------------------------------------------------------

class ScreenOne : public UIBase<ScreenOne> {
 public:
  int showing = 0, shown = 0, hiding = 0, hidden = 0;
  void OnShowing() override { ++showing; }
  void OnShown() override { ++shown; }
  void OnHiding() override { ++hiding; }
  void OnHidden() override { ++hidden; }
};
class ScreenTwo : public UIBase<ScreenTwo> {
 public:
  int hidden = 0;
  void OnHidden() override { ++hidden; }
};

TEST_F(HudTest, ShowOnlyShowsAgainWithItsHooksAndHidesTheOthersOnce) {
  // Inactive until uiRoot is set and the screens exist, since the managed list is expected to be
  // complete as soon as the object is switched on.
  engine::GameObject* ui = engine::GameObject::Create("UI", Root(), false);
  auto* controller = ui->AddComponent<UIController>();
  engine::GameObject* screens = engine::GameObject::Create("Screens", &ui->GetTransform());
  controller->uiRoot.Reset(screens);
  auto* one = engine::GameObject::Create("One", &screens->GetTransform(), false)->AddComponent<ScreenOne>();
  auto* two = engine::GameObject::Create("Two", &screens->GetTransform(), true)->AddComponent<ScreenTwo>();
  auto* apart = engine::GameObject::Create("Apart", &screens->GetTransform(), true)->AddComponent<ScreenTwo>();
  apart->separated = true;
  ui->SetActive(true);
  ASSERT_EQ(controller->Screens().size(), 2u) << "the separated screen is not managed";

  controller->ShowOnly<ScreenOne>();
  EXPECT_TRUE(one->IsShown());
  EXPECT_FALSE(two->IsShown());
  EXPECT_EQ(two->hidden, 1);
  EXPECT_TRUE(apart->IsShown()) << "left alone";

  // The screen asked for goes through its hooks even when it is already shown, while another is
  // hidden only if it is shown: showing goes from 1 to 2 and the other screen's hidden count stays
  // at 1.
  controller->ShowOnly<ScreenOne>();
  EXPECT_EQ(one->showing, 2) << "hooks run again on a shown screen";
  EXPECT_EQ(one->shown, 2);
  EXPECT_EQ(two->hidden, 1) << "a hidden screen is not hidden again";

  controller->HideAll();
  EXPECT_FALSE(one->IsShown());
  EXPECT_EQ(one->hidden, 1);
  EXPECT_EQ(two->hidden, 2) << "HideAll hides every managed screen, shown or not";
}

// --- pulse ---------------------------------------------------------------------------------------

TEST_F(HudTest, PulseGrowsByItsScaleAtHalfTimeAndIsBackAtTheEnd) {
  engine::RectTransform* rt = UIKit::Rect("Pulsing", Root(), UIKit::Center, {0, 0}, {100, 100}, false);
  auto* pulse = rt->GetGameObject().AddComponent<Corvane::Pulser>();
  rt->GetGameObject().SetActive(true);
  ASSERT_FLOAT_EQ(pulse->time, 0.8f);
  ASSERT_FLOAT_EQ(pulse->scale.x, 0.15f);
  // After n frames the last pose was drawn at t = (n - 1) / 60.
  auto scaleAfter = [&](int frames) {
    // Steps add up from call to call: 1, 13, 25, 49 and 73 frames in all, which draw the poses at
    // 0, 0.2, 0.4, 0.8 and 1.2 s of a 0.8 s cycle.
    Step(frames);
    return rt->GetTransform().LocalScale();
  };
  EXPECT_NEAR(scaleAfter(1).x, 1.0f, 1e-6f);
  EXPECT_NEAR(scaleAfter(12).x, 1.075f, 1e-3f) << "0.2 s: half way up (linear curve)";
  const engine::Vector3 top = scaleAfter(12);  // t = 0.4 s
  EXPECT_NEAR(top.x, 1.15f, 1e-3f);
  EXPECT_NEAR(top.y, 1.15f, 1e-3f);
  EXPECT_NEAR(top.z, 1.15f, 1e-3f);
  EXPECT_NEAR(scaleAfter(24).x, 1.0f, 1e-3f) << "0.8 s: one whole cycle";
  EXPECT_NEAR(scaleAfter(24).x, 1.15f, 1e-3f) << "1.2 s: the next cycle's top";

  pulse->TurnOff(true);
  EXPECT_FLOAT_EQ(rt->GetTransform().LocalScale().x, 1.0f) << "restored";
  EXPECT_FALSE(pulse->Enabled());
  Step(5);
  EXPECT_FLOAT_EQ(rt->GetTransform().LocalScale().x, 1.0f);
}

TEST_F(HudTest, PulseAroundALargerScaleAndStoppingWithoutRevertKeepsThePose) {
  engine::RectTransform* rt = UIKit::Rect("Pulsing", Root(), UIKit::Center, {0, 0}, {100, 100});
  rt->GetTransform().SetLocalScale({2, 2, 2});
  auto* pulse = rt->GetGameObject().AddComponent<Corvane::Pulser>();
  // Puts the scale back before the new growth is set, so that TurnOn starts from the scale of 2
  // and not from a pose in the middle of a pulse.
  pulse->TurnOff(true);
  pulse->scale = {0.5f, 0.0f, 0.0f};
  pulse->TurnOn();
  Step(25);  // t = 0.4 s
  // The growth is added, not multiplied: 2 + 0.5 = 2.5, where a factor of 1.5 would give 3. The y
  // axis has no growth and stays at 2.
  EXPECT_NEAR(rt->GetTransform().LocalScale().x, 2.5f, 1e-3f) << "grows from the scale it began at, per axis";
  EXPECT_FLOAT_EQ(rt->GetTransform().LocalScale().y, 2.0f);
  pulse->TurnOff(false);
  EXPECT_NEAR(rt->GetTransform().LocalScale().x, 2.5f, 1e-3f) << "kept where it was";
  EXPECT_FALSE(pulse->HasCachedScale());
}

// --- countdown -------------------------------------------------------------------------------

class Countdown : public HudTest {
 protected:
  Corvane::DisplayTimer* Make(Corvane::DisplayTimer::Type type) {
    engine::RectTransform* rt = UIKit::Rect("Timer", Root(), UIKit::Center, {0, 0}, {400, 100}, false);
    engine::Text* text = rt->GetGameObject().AddComponent<engine::Text>();
    auto* setter = UIKit::Setter(text, "{0}");
    auto* timer = rt->GetGameObject().AddComponent<Corvane::DisplayTimer>();
    timer->type = type;
    timer->textSetter.Reset(setter);
    // The local variable hides the member of the same name; without this-> the member would stay
    // null and the tests would read through it.
    this->text = text;
    return timer;
  }
  engine::Text* text = nullptr;
};

TEST_F(Countdown, TomorrowAtHalfPastTenShowsTheTimeToMidnight) {
  Clock::SetFixed({2024, 5, 1, 22, 30, 15.0});
  Corvane::DisplayTimer* timer = Make(Corvane::DisplayTimer::Type::Tomorrow);
  timer->GetGameObject().SetActive(true);
  EXPECT_EQ(text->text, "01:29:45") << "filled as soon as it is enabled";
  EXPECT_EQ(timer->TargetTime().ToString(), "2024-05-02 00:00:00");

  // Refreshed once a second of real time, from the game's clock.
  Clock::SetFixed({2024, 5, 1, 23, 59, 58.5});
  // Half a second passes here, and the 31 frames below bring the total to 61/60 = 1.017 s, just
  // past the refresh.
  Step(30);
  EXPECT_EQ(text->text, "01:29:45") << "not yet a second";
  Step(31);
  // The clock reads 23:59:58.5, so 1.5 s remain; the fraction is cut off, not rounded up to 2.
  EXPECT_EQ(text->text, "00:00:01");
}

TEST_F(Countdown, NextHourManualTargetsAndNegativeSpans) {
  Clock::SetFixed({2024, 5, 1, 22, 30, 15.0});
  Corvane::DisplayTimer* timer = Make(Corvane::DisplayTimer::Type::NextHour);
  timer->GetGameObject().SetActive(true);
  EXPECT_EQ(text->text, "00:29:45");

  timer->SetTargetTime({2024, 5, 3, 1, 0, 0.0});
  // 1:29:45 to midnight, a whole day of 24 hours, then one hour more make 26:29:45. SetTargetTime
  // redraws without waiting for a step.
  EXPECT_EQ(text->text, "26:29:45") << "a manual target wins; hours are not wrapped at a day";

  timer->SetTargetTime({2024, 5, 1, 22, 0, 0.0});
  EXPECT_EQ(text->text, "00:30:15") << "a passed target counts as positive";
  timer->allowNegativeTime = true;
  timer->Refresh();
  EXPECT_EQ(text->text, "-00:30:15");

  EXPECT_EQ(Corvane::DisplayTimer::FormatSpan(3725.9, "{0}h {1:02}m {2:02}s", false), "1h 02m 05s");
}

// --- coin counter --------------------------------------------------------------------------------

TEST_F(HudTest, CoinCounterCountsAtTwentyASecondForAtMostOneAndAHalfSeconds) {
  GamePrefs::SetCoin(100);
  engine::RectTransform* rt = UIKit::Rect("Corner", Root(), UIKit::Center, {0, 0}, {300, 100});
  engine::Text* text = rt->GetGameObject().AddComponent<engine::Text>();
  auto* corner = rt->GetGameObject().AddComponent<Corvane::CoinCorner>();
  corner->coinText.Reset(UIKit::Setter(text, "{0}"));
  corner->ResetValue();
  EXPECT_EQ(text->text, "100");

  corner->ShiftCoin(30);  // 30 coins at 20/s would take 1.5 s: the cap
  EXPECT_TRUE(corner->IsRunning());
  Step(45);  // 0.75 s: half way
  // Half of the 1.5 s gives 100 + 30 / 2 = 115. One frame is worth a third of a coin, which the
  // tolerance covers.
  EXPECT_NEAR(corner->DisplayCoin(), 115.0f, 0.5f);
  EXPECT_EQ(text->text, std::to_string(corner->DisplayedValue()));
  Step(40);  // 1.42 s
  EXPECT_LT(corner->DisplayedValue(), 130) << "not before 1.5 s";
  Step(6);
  EXPECT_EQ(text->text, "130");
  EXPECT_FALSE(corner->IsRunning());

  corner->ShiftCoin(10);  // 10 coins: 0.5 s
  Step(26);  // 0.43 s
  EXPECT_LT(corner->DisplayedValue(), 140);
  Step(5);
  EXPECT_EQ(text->text, "140");

  // A new count starts from where the display is, towards the summed target.
  corner->ShiftCoin(100);
  Step(30);
  // Shifts while the first count is still under way. The target becomes 140 + 100 - 50 = 190: the
  // change is added to the old target, not to the value then on display.
  corner->ShiftCoin(-50);
  EXPECT_FLOAT_EQ(corner->TargetCoin(), 190.0f);
  Step(100);
  EXPECT_EQ(text->text, "190");

  corner->ResetValue(7);
  EXPECT_EQ(text->text, "7");
  EXPECT_FALSE(corner->IsRunning());
}

TEST(CoinCornerRounding, HalvesGoToTheEvenNeighbour) {
  // 100.5 tells this rule from rounding halves up, which would give 101, and 101.5 tells it from
  // cutting them off, which would give 101 too. Negative halves also go to the even side: -1.5 to
  // -2.
  const std::pair<float, int> cases[] = {{100.5f, 100}, {101.5f, 102}, {2.5f, 2}, {3.5f, 4},   {0.49f, 0},
                                         {0.51f, 1},    {-0.5f, 0},    {-1.5f, -2}, {7.0f, 7}, {129.99f, 130}};
  for (auto [v, want] : cases) EXPECT_EQ(Corvane::CoinCorner::RoundHalfEven(v), want) << v;
}

}  // namespace
