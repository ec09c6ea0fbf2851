// Taps and holds from fingers and the Space key, the stand-up gate before the first tap, and the
// tutorial's prompt, analytics milestones and reminder.
#include <memory>
#include <vector>

#include "CheerFixture.h"
#include "cheer/InputController.h"
#include "cheer/TutorialController.h"
#include "engine/anim/Animator.h"
#include "engine/input/Input.h"
#include "engine/input/PointerRouter.h"
#include "engine/platform/LocalNotificationService.h"
#include "engine/platform/NotificationService.h"
#include "game/GameController.h"
#include "services/Clock.h"
#include "services/NotificationsCore.h"
#include "ui/TutorialUI.h"

namespace {

// Records the input controller's hold flag in every frame's update, where the game reads it.
class HoldProbe : public engine::Component {
 public:
  // Gets one entry per frame, pushed during that frame's update. The controller clears its own
  // flag at the end of a frame, so a test that looked only at input->holding after Step() would
  // miss a finger's hold.
  std::vector<bool> seen;
  // Current() is dereferenced without a check, so an InputController has to exist before the probe
  // gets its first update; SetUp creates it first.
  void Update() override { seen.push_back(InputController::Current()->holding); }
  // False before the first frame, because back() on an empty vector is undefined.
  bool Last() const { return !seen.empty() && seen.back(); }
};

// The top part of the screen is user interface.
class TopIsUI : public engine::PointerRouter {
 public:
  // A touch at y 1800 is over the interface and one at y 700 is not; exactly 1500 still belongs to
  // the game.
  bool IsOverUI(engine::Vector2 screen) override { return screen.y > 1500; }
};

// Links game controller, level root and cheerleader by hand, so that an injected key or finger can
// be followed from the input controller to the cheerleader without a real level being started.
class InputTest : public CheerTest {
 protected:
  void SetUp() override {
    CheerTest::SetUp();
    input = engine::GameObject::Create("Input")->AddComponent<InputController>();
    probe = engine::GameObject::Create("Probe")->AddComponent<HoldProbe>();
    gc = engine::GameObject::Create("GameController", nullptr, false)->AddComponent<GameController>();
    gc->activeRoot.Reset(root);
    cheer = Spawn();
    root->currentCheerleader.Reset(cheer);
  }
  void TearDown() override {
    // The router a test installs lives on that test's stack and is already gone here, so the
    // shared input system must drop its pointer before anything else uses it.
    Input().SetPointerRouter(nullptr);
    CheerTest::TearDown();
  }
  static engine::InputSystem& Input() { return engine::Input::System(); }

  InputController* input = nullptr;
  HoldProbe* probe = nullptr;
  GameController* gc = nullptr;
  Cheerleader* cheer = nullptr;
};

}  // namespace

// The early tap is a full press and release of Space. It must neither start her nor be remembered
// for later, which is why hasBegun is still checked after the stand-up has become ready.
TEST_F(InputTest, ATapBeforeTheStandUpIsNinetyPercentDoneIsIgnoredAndTheNextOneStarts) {
  Step();
  Input().InjectKey(engine::Key::Space, true);
  Step();
  Input().InjectKey(engine::Key::Space, false);
  Step();
  EXPECT_FALSE(cheer->isReadyToBegin);
  EXPECT_FALSE(cheer->hasBegun);

  engine::Animator* animator = cheer->rig->anim.GetAnimator();
  int frames = 0;
  // The limit of 200 frames ends the loop if the flag never turns true; the ASSERT after it then
  // reports that instead of the test hanging.
  while (!cheer->isReadyToBegin && frames < 200) {
    // The bound is 0.9 + 1/60/1.2, about 0.914: the flag may come up to that small step after the
    // animation has passed 0.9, but no later.
    EXPECT_LT(animator->GetCurrentStateNormalizedTime(), 0.9f + 1.0f / 60.0f / 1.2f);
    Step();
    ++frames;
  }
  ASSERT_TRUE(cheer->isReadyToBegin);
  EXPECT_GE(animator->GetCurrentStateNormalizedTime(), 0.9f);
  EXPECT_EQ(animator->CurrentStateName(), "standup");
  EXPECT_FALSE(cheer->hasBegun);

  // Being ready starts nothing by itself; it takes this new touch, and she is running within the
  // same frame.
  Input().InjectFingerDown(0, {540, 900});
  Step();
  EXPECT_TRUE(cheer->hasBegun);
  EXPECT_EQ(cheer->rigState(), CheerRig::State::Running);
  Input().InjectFingerUp(0);
  Step();
}

// The tracked finger is compared by address with the input system's record for index 0, so a
// second finger that took over the hold would be noticed even though the hold flag stays true.
TEST_F(InputTest, WithTwoFingersOnlyTheOneThatHeldFirstCounts) {
  Input().InjectFingerDown(0, {300, 900});
  Step();
  EXPECT_TRUE(probe->Last());
  EXPECT_EQ(input->holdingFinger, &Input().GetFinger(0));
  Input().InjectFingerDown(1, {700, 900});
  Step();
  EXPECT_TRUE(probe->Last());
  EXPECT_EQ(input->holdingFinger, &Input().GetFinger(0));

  // The first finger lifts: the second one's hold is not the tracked one.
  Input().InjectFingerUp(0);
  // Finger 1 is still down during these two frames, so a false hold shows that the hold is not
  // handed on to it.
  Step(2);
  EXPECT_FALSE(probe->Last());
  EXPECT_FALSE(input->holding);  // reset at the end of every frame

  // The same touch index comes back: it is the tracked record again.
  Input().InjectFingerDown(0, {300, 900});
  Step();
  EXPECT_TRUE(probe->Last());
  Input().InjectFingerUp(0);
  Input().InjectFingerUp(1);
  Step(2);
  EXPECT_FALSE(probe->Last());
}

TEST_F(InputTest, ATouchThatStartsOnTheInterfaceNeitherTapsNorHoldsEvenWhenItSlidesOff) {
  TopIsUI router;
  Input().SetPointerRouter(&router);
  // Readiness is set by hand to skip the stand-up, so only the router can be what keeps the first
  // touch from starting her.
  cheer->isReadyToBegin = true;
  Input().InjectFingerDown(0, {540, 1800});
  Step();
  // The place where a touch begins decides for its whole life: it began at 1800, over the
  // interface, and three frames at 700 still give no hold.
  Input().InjectFingerMove(0, {540, 700});
  Step(3);
  EXPECT_FALSE(cheer->hasBegun);
  EXPECT_FALSE(probe->Last());
  EXPECT_EQ(input->holdingFinger, nullptr);
  Input().InjectFingerUp(0);
  Step();

  // A fresh touch at the same point, 700, both taps and holds, so the point itself was not what
  // blocked the slide.
  Input().InjectFingerDown(0, {540, 700});
  Step();
  EXPECT_TRUE(cheer->hasBegun);
  EXPECT_TRUE(probe->Last());
}

TEST_F(InputTest, PressingSpaceTapsAndHoldingItHolds) {
  cheer->isReadyToBegin = true;
  Input().InjectKey(engine::Key::Space, true);
  Step();
  EXPECT_TRUE(cheer->hasBegun);
  EXPECT_TRUE(probe->Last());
  EXPECT_TRUE(gc->IsHolding());
  // No new key event is injected in these five frames; the key counts as held until its release is
  // injected.
  Step(5);
  EXPECT_TRUE(probe->Last());
  EXPECT_TRUE(input->holding);
  // The key's state is taken over at the end of each frame: the release shows one frame later.
  Input().InjectKey(engine::Key::Space, false);
  Step(2);
  EXPECT_FALSE(probe->Last());
  EXPECT_FALSE(input->holding);
}

TEST_F(InputTest, TheLevelRootAnswersNoHoldUntilItIsReady) {
  root->isReady = false;
  Input().InjectKey(engine::Key::Space, true);
  Step();
  // The input controller does see the hold. The level root is what withholds it, and the rig gets
  // the same answer.
  EXPECT_TRUE(input->holding);
  EXPECT_FALSE(root->IsHolding());
  EXPECT_FALSE(cheer->rig->CheckHold());
  root->isReady = true;
  // No frame runs between setting isReady and these calls, so the root's readiness is looked up at
  // each call and not remembered from the last update.
  EXPECT_TRUE(root->IsHolding());
  EXPECT_TRUE(cheer->rig->CheckHold());
  EXPECT_TRUE(cheer->TakeUserHold());
  Input().InjectKey(engine::Key::Space, false);
  Step();
}

TEST_F(InputTest, TapsAfterTheStartAreQueuedForTrackObjects) {
  cheer->isReadyToBegin = true;
  Input().InjectKey(engine::Key::Space, true);
  Step();
  Input().InjectKey(engine::Key::Space, false);
  Step();
  ASSERT_TRUE(cheer->hasBegun);
  // The tap that started her is used up by the start and does not wait in the queue for a track
  // object.
  EXPECT_FALSE(cheer->userTapped);
  Input().InjectFingerDown(0, {540, 900});
  Step();
  EXPECT_TRUE(cheer->TakeUserTap());
  // Taking a tap removes it, so one touch can serve one track object only.
  EXPECT_FALSE(cheer->TakeUserTap());
  Input().InjectFingerUp(0);
  Step();
  Input().InjectFingerDown(0, {540, 900});
  Step();
  // Opening the queue throws away a tap made before it: the touch just injected is no longer there
  // to take.
  cheer->BeginTapQueue();
  EXPECT_FALSE(cheer->TakeUserTap());
}

// --- tutorial ------------------------------------------------------------------------------------

namespace {

// Gives each tutorial test a fixed clock, reset notification state and its own notification
// service, so the planned reminders can be counted whatever the time of the run.
class TutorialTest : public CheerTest {
 protected:
  void SetUp() override {
    CheerTest::SetUp();
    Clock::SetFixed({2024, 5, 1, 20, 0, 0.0});
    NotificationsCore::ResetForTests();
    // Authorization counts as given in all these tests, so where no reminder is planned the
    // notification setting is what made the difference.
    NotificationsCore::authorizationPassed = true;
    engine::NotificationService::SetInstance(&notifications);
    gc = engine::GameObject::Create("GameController", nullptr, false)->AddComponent<GameController>();
    gc->activeRoot.Reset(root);
    tutorial = engine::GameObject::Create("Tutorial")->AddComponent<TutorialController>();
    ui = TutorialUI::Build(nullptr);
  }
  void TearDown() override {
    // The installed service is a member of this fixture and is destroyed with it, so the global
    // pointer has to be cleared first.
    engine::NotificationService::SetInstance(nullptr);
    NotificationsCore::ResetForTests();
    Clock::SetSource(nullptr);
    CheerTest::TearDown();
  }
  // Counts entries whose whole text matches, so a tutorial that started twice gives 2 and fails
  // where a mere search would pass.
  static size_t Logged(const char* text) {
    size_t n = 0;
    for (const auto& e : engine::Log::Entries()) n += e.text == text ? 1 : 0;
    return n;
  }

  engine::LocalNotificationService notifications;
  GameController* gc = nullptr;
  TutorialController* tutorial = nullptr;
  TutorialUI* ui = nullptr;
};

}  // namespace

TEST_F(TutorialTest, TheFirstNormalLevelStartsItOnceAndClosingCompletesItWithTheReminder) {
  root->levelIndex = 0;
  tutorial->OnGameStart();
  EXPECT_FALSE(ui->IsShown());
  // The game start alone shows nothing; the tutorial turns on when the cheerleader begins.
  tutorial->OnCheerBegin();
  EXPECT_TRUE(tutorial->isOn);
  EXPECT_EQ(Logged("Tutorial start"), 1u);
  EXPECT_TRUE(ui->IsShown());
  EXPECT_TRUE(ui->flipRequireOn->ActiveSelf());
  EXPECT_FALSE(ui->flipRequireOff->ActiveSelf());
  for (const auto& tap : ui->tapEntries) EXPECT_FALSE(tap->ActiveSelf());

  tutorial->OnCheerStacked();
  EXPECT_FALSE(ui->IsShown());
  // A retry of the same level: no second start.
  tutorial->tapCounter = 4;
  tutorial->OnCheerBegin();
  EXPECT_EQ(Logged("Tutorial start"), 1u);
  EXPECT_EQ(tutorial->tapCounter, 0);
  EXPECT_TRUE(ui->IsShown());

  EXPECT_TRUE(notifications.Scheduled().empty());
  tutorial->OnGameClose();
  EXPECT_FALSE(tutorial->isOn);
  EXPECT_FALSE(ui->IsShown());
  EXPECT_EQ(Logged("Tutorial completed"), 1u);
  EXPECT_EQ(notifications.Scheduled().size(), static_cast<size_t>(NotificationsCore::DailyCoinNotiCount));
  // Closed again: nothing more.
  tutorial->OnGameClose();
  EXPECT_EQ(Logged("Tutorial completed"), 1u);
}

// Only the reminder depends on the setting: the completion is still logged once.
TEST_F(TutorialTest, WithNotificationsOffTheEndPlansNoReminder) {
  Corvane::GameSettings::SetSetting(Corvane::GameSettings::Setting::Notifications, false);
  root->levelIndex = 0;
  tutorial->OnCheerBegin();
  tutorial->OnGameClose();
  EXPECT_EQ(Logged("Tutorial completed"), 1u);
  EXPECT_TRUE(notifications.Scheduled().empty());
}

TEST_F(TutorialTest, OtherLevelsAndBonusLevelsAreNoTutorialAndItNeverOverrides) {
  // Each pair breaks one half of the condition: level 1 is normal but not the first, level 0 is
  // the first but a bonus level.
  for (auto [index, type] : {std::pair{1, LevelType::Normal}, std::pair{0, LevelType::Bonus}}) {
    root->levelIndex = index;
    root->levelType = type;
    tutorial->OnGameStart();
    tutorial->OnCheerBegin();
    EXPECT_FALSE(tutorial->isOn);
    EXPECT_FALSE(ui->IsShown());
  }
  EXPECT_EQ(Logged("Tutorial start"), 0u);
  // Starts false so that the true read afterwards must have been written by the call, which passes
  // the player's own hold through when the tutorial is off.
  bool finalHold = false;
  EXPECT_FALSE(tutorial->IsHolding(true, finalHold));
  EXPECT_TRUE(finalHold);
  EXPECT_TRUE(tutorial->OnTap());
  EXPECT_FALSE(tutorial->GetOverrideRigCurlHold().has_value());
}
