// Start-up: the remote-config waiter's once-a-second checks and time-out, the boot's minimum wait
// and single scene load, the A/B switch read through the publisher SDK, the back key.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "FlowFixture.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "game/GameBook.h"
#include "services/ABTestConfig.h"
#include "services/Bootstrap.h"
#include "ui/NotiRequestBlockerScreen.h"
#include "ui/PopupBase.h"
#include "ui/PopupManager.h"

namespace {

// An SDK whose fetch completes silently (no event) at a set game time, so only the waiter's own
// checks can see it.
class SilentFetchSdk : public engine::LocalPublisherSdk {
 public:
  // Game time in seconds at which the fetch counts as complete. Empty means it does not complete
  // at all.
  std::optional<double> completeAt;
  bool IsRemoteFetchComplete() override {
    // The tests run from left to right, so Current() is not reached without a current engine. The
    // 1e-9 absorbs rounding in the summed frame times, so a fetch due exactly at a check is seen
    // by that check.
    return completeAt && engine::Engine::HasCurrent() && engine::Engine::Current().GameTime() + 1e-9 >= *completeAt;
  }
};

class Startup : public FlowTest {
 protected:
  // The base goes first because it resets the waiter, which also drops its listeners. A listener
  // added earlier would be lost.
  void SetUp() override {
    FlowTest::SetUp();
    ListenForReady();
    gameSceneLoads = 0;
    engine::Engine::RegisterScene("GameScene", [this](engine::Scene&) { ++gameSceneLoads; });
  }
  // The books and the A/B instance are statics that the base class does not reset, so they would
  // leak into the next test.
  void TearDown() override {
    GameBook::ResetBooks();
    ABTestConfig::Reset();
    FlowTest::TearDown();
  }

  // Starts empty records and adds one listener. Call it once after each waiter reset: a second
  // call without a reset would record every event twice. The lambda reads eng when the event
  // comes, so it also works after the engine has been replaced.
  void ListenForReady() {
    readyTimes.clear();
    readyFrames.clear();
    RemoteConfigHelper::OnRemoteReady.Add([this](bool ready) {
      EXPECT_TRUE(ready);
      readyTimes.push_back(eng->GameTime());
      readyFrames.push_back(eng->FrameCount());
    });
  }

  // The object stays inactive until RemoteTimeOut is set, because activation already makes the
  // first check. With a time-out of 0, or a fetch already done, ready is raised inside SetActive.
  RemoteConfigHelper* MakeWaiter(float timeOut = 4.0f) {
    auto* go = engine::GameObject::Create("Remote", nullptr, false);
    auto* w = go->AddComponent<RemoteConfigHelper>();
    w->RemoteTimeOut = timeOut;
    go->SetActive(true);
    return w;
  }
  Bootstrap* MakeBoot() {
    auto* go = engine::GameObject::Create("Bootstrap", nullptr, false);
    auto* b = go->AddComponent<Bootstrap>();
    go->SetActive(true);
    return b;
  }

  std::vector<double> readyTimes;
  std::vector<unsigned long long> readyFrames;
  int gameSceneLoads = 0;
};

}  // namespace

TEST_F(Startup, WaiterChecksOnceASecondUntilTheFetchIsSeen) {
  struct Case {
    std::optional<double> fetchAt;
    double readyAt;
    const char* log;
  };
  // Checks fall on whole seconds from 0, so a fetch at 0.5 is seen at 1.0 with 4 - 1 = 3 seconds
  // left. A fetch at 3.5 is still seen by the last check at 4.0 and logged as ready with 0 left.
  // Without a fetch that same moment is the time-out.
  const Case cases[] = {
      {0.0, 0.0, "RemoteConfig: Remote ready : True remaining time: 4"},
      {0.5, 1.0, "RemoteConfig: Remote ready : True remaining time: 3"},
      {1.5, 2.0, "RemoteConfig: Remote ready : True remaining time: 2"},
      {2.5, 3.0, "RemoteConfig: Remote ready : True remaining time: 1"},
      {3.5, 4.0, "RemoteConfig: Remote ready : True remaining time: 0"},
      {std::nullopt, 4.0, "RemoteConfig: OnRemoteConfigTimeout"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.log);
    // A new engine for each case puts game time back to 0, the origin of both fetchAt and readyAt.
    eng.reset();
    engine::Log::ClearRing();
    RemoteConfigHelper::ResetWaiterForTests();
    ListenForReady();
    SilentFetchSdk silent;
    silent.completeAt = c.fetchAt;
    engine::PublisherSdk::SetInstance(&silent);
    eng = std::make_unique<engine::Engine>();
    MakeWaiter();
    // 600 frames are 10 s, far beyond the 4 s time-out, so a waiter that does not finish fails the
    // test instead of hanging it.
    StepUntil([] { return RemoteConfigHelper::IsRemoteReady(); }, 600);
    ASSERT_EQ(readyTimes.size(), 1u);
    // Ready on the first frame at or after the check time.
    EXPECT_GE(readyTimes[0] + 1e-6, c.readyAt);
    EXPECT_LT(readyTimes[0], c.readyAt + kFrame + 1e-6);
    EXPECT_TRUE(Logged(c.log));
    // 120 frames are 2 s, long enough for two more checks if the waiter were still running.
    Step(120);  // the check has stopped: nothing more is raised
    EXPECT_EQ(readyTimes.size(), 1u);
    // The engine goes before the local SDK is uninstalled, and the fixture's SDK is back in place
    // before the local one leaves scope.
    eng.reset();
    engine::PublisherSdk::SetInstance(sdk.get());
  }
}

TEST_F(Startup, ZeroTimeOutIsReadyAtOnce) {
  // A delay of -1 means the fetch does not complete by itself.
  sdk->GetSettings().fetchDelaySeconds = -1;
  MakeWaiter(0.0f);
  // No frame has been stepped: the time-out is raised while the waiter is being activated.
  EXPECT_TRUE(RemoteConfigHelper::IsRemoteReady());
  EXPECT_TRUE(Logged("RemoteConfig: OnRemoteConfigTimeout"));
}

TEST_F(Startup, FetchEventRaisesReadyWhateverItsResult) {
  sdk->GetSettings().fetchDelaySeconds = -1;
  MakeWaiter();
  Step(3);
  // The event reports a failed fetch, yet listeners still receive true, which ListenForReady
  // checks. Only the log line carries the False.
  sdk->RemoteFetchCompleted().Invoke(false);
  EXPECT_TRUE(RemoteConfigHelper::IsRemoteReady());
  EXPECT_TRUE(Logged("RemoteConfig: OnRemoteConfigReady - False"));
  ASSERT_EQ(readyTimes.size(), 1u);
}

TEST_F(Startup, RemoteReadyTwiceLoadsTheSceneOnce) {
  // The SDK's fetch event arrives in the frame of the waiter's check at 1 s, which sees the fetch
  // too: the ready event comes twice, the scene is loaded once.
  sdk->GetSettings().fetchDelaySeconds = 0.99f;
  // Frame 59 ends at 0.983 s and frame 60 at 1.0 s, so a fetch due at 0.99 s completes in frame
  // 60, the same one as the waiter's check.
  sdk->Setup();
  MakeWaiter();
  MakeBoot();
  Step(150);
  ASSERT_EQ(readyTimes.size(), 2u);
  EXPECT_EQ(readyFrames[0], readyFrames[1]) << "the event and the check in the same frame";
  // The start-up handles both events, so the single load below comes from its own guard and not
  // from a missing event.
  EXPECT_EQ(CountLogged("DEBUG_LOG:: Bootstrap:: OnRemoteReady -> isRemoteConfigReady = True"), 2u);
  EXPECT_EQ(gameSceneLoads, 1);
  EXPECT_EQ(CountLogged("<color=#" + Corvane::SuperLog::TagColor("Core")->ToHexRGB() + ">Core: </color>Loading GameScene..."),
            1u);
  EXPECT_EQ(eng->ActiveScene().Name(), "GameScene");
  ASSERT_NE(Bootstrap::Current(), nullptr) << "the start-up survives the scene change";
  EXPECT_TRUE(Bootstrap::Current()->HasRequestedGameScene());
}

TEST_F(Startup, FetchDoneBeforeBootLoadsRightAfterTheMinimum) {
  sdk->GetSettings().fetchDelaySeconds = 0.0f;
  sdk->Setup();
  Step(1);  // the SDK's fetch completes
  ASSERT_TRUE(sdk->IsRemoteFetchComplete());
  MakeWaiter();  // sees the fetch at once
  // One frame has already been stepped for the fetch, so the wait is measured from here and not
  // from 0.
  const double bootTime = eng->GameTime();
  MakeBoot();
  int frames = 0;
  while (gameSceneLoads == 0 && frames < 60) {
    Step();
    ++frames;
  }
  ASSERT_EQ(gameSceneLoads, 1);
  // The load is asked one frame after the 0.1 s waiter left, and happens at the end of that frame.
  const double loadedAt = eng->GameTime() - bootTime;
  // With 1/60 s frames the window runs from 0.117 s to 0.133 s after the boot was made.
  EXPECT_GE(loadedAt + 1e-6, 0.1 + kFrame);
  EXPECT_LT(loadedAt, 0.1 + 2 * kFrame + 1e-6);
  EXPECT_TRUE(LoggedTag("Core", "Bootstraping..."));
  EXPECT_TRUE(LoggedTag("Core", "Bootstraping post init..."));
  EXPECT_TRUE(LoggedTag("Core", "Loading GameScene..."));
}

TEST_F(Startup, OfflineBootWaitsForTheTimeOut) {
  sdk->GetSettings().fetchDelaySeconds = -1;
  sdk->Setup();
  auto* blockerGo = engine::GameObject::Create("Blocker", nullptr, false);
  auto* blocker = blockerGo->AddComponent<NotiRequestBlockerScreen>();
  // The screen's root is set before activation, so that it is shown when the boot starts and there
  // is something to hide.
  blocker->root.Reset(engine::GameObject::Create("Root", &blockerGo->GetTransform()));
  blockerGo->SetActive(true);
  ASSERT_TRUE(blocker->IsShown());
  MakeWaiter();
  MakeBoot();
  // Checked before any step: the blocker is hidden during the boot's activation.
  EXPECT_FALSE(blocker->IsShown()) << "the start-up hides the blocker";
  StepUntil([this] { return gameSceneLoads > 0; }, 600);
  ASSERT_EQ(gameSceneLoads, 1);
  // The boot's 0.1 s minimum is long over by then, so the 4 s time-out alone decides. Three
  // frames, 0.05 s, are allowed for the load.
  EXPECT_GE(eng->GameTime() + 1e-6, 4.0);
  EXPECT_LT(eng->GameTime(), 4.0 + 3 * kFrame);
  EXPECT_TRUE(Logged("RemoteConfig: OnRemoteConfigTimeout"));
}

TEST_F(Startup, ExtraLoadWaiterHoldsTheSceneBack) {
  sdk->GetSettings().fetchDelaySeconds = 0.0f;
  sdk->Setup();
  MakeWaiter();
  Bootstrap* boot = MakeBoot();
  // Added before the first step, hence before the boot can have asked for the scene.
  boot->AddLoadWaiter("ads");
  Step(120);
  EXPECT_EQ(gameSceneLoads, 0);
  // After 2 s the boot's own waiters have left the list and only the added one holds the load
  // back.
  EXPECT_EQ(boot->loadWaiters, std::vector<std::string>{"ads"});
  boot->RemoveLoadWaiter("ads");
  Step(3);
  EXPECT_EQ(gameSceneLoads, 1);
}

// The pool switch is read through the installed SDK once its fetch is done; before, it is absent.
TEST_F(Startup, PoolSwitchComesFromTheFetchedRemoteValue) {
  // A book with a single level named after its prefix, so the name of level 0 tells which book is
  // in use.
  auto book = [](const char* prefix) {
    auto b = std::make_unique<GameBook>();
    auto level = std::make_shared<Level>();
    level->name = std::string(prefix) + "0";
    b->levels.push_back(level);
    return b;
  };
  // The spaces and capitals are deliberate: the value must still read as true.
  sdk->SetRemoteValue("swimming_pool", " TRUE ");
  // The second book is the one chosen while UsePool is true, the first one otherwise.
  GameBook::SetBooks(book("A"), book("P"));
  ABTestConfig::SetInstance(std::make_unique<ABTestConfig>());
  ABTestConfig::OnRemoteConfigReady();
  EXPECT_FALSE(ABTestConfig::Instance()->UsePool) << "not fetched yet: the default";
  sdk->CompleteFetch();
  ABTestConfig::OnRemoteConfigReady();
  EXPECT_TRUE(ABTestConfig::Instance()->UsePool);
  EXPECT_EQ(GameBook::Book()->GetLevel(0)->name, "P0");
  sdk->SetRemoteValue("swimming_pool", "0");
  // The value is read again on every call, so "0" switches back to the first book.
  ABTestConfig::OnRemoteConfigReady();
  EXPECT_FALSE(ABTestConfig::Instance()->UsePool);
  EXPECT_EQ(GameBook::Book()->GetLevel(0)->name, "A0");
}

namespace {
// Counts the hook calls, so a test can tell an animated opening, which calls OnShowing, from a
// plain return, which only calls OnShown.
class TestPopup : public Corvane::PopupBase {
 public:
  int shown = 0, hidden = 0, showing = 0;
  void OnShowing() override { ++showing; }
  void OnShown() override { ++shown; }
  void OnHidden() override { ++hidden; }
};
// A type of its own that is still a TestPopup, so a search for TestPopup needs a filter to leave
// it out.
class OtherPopup : public TestPopup {};
}  // namespace

class BackKey : public FlowTest {
 protected:
  // The manager's object is activated last, when both popups and the background are in place.
  // Activation leaves all three hidden, the state each test starts from.
  void SetUp() override {
    FlowTest::SetUp();
    auto* app = engine::GameObject::Create("App");
    app->AddComponent<AppHelper>();
    auto* managerGo = engine::GameObject::Create("Popups", nullptr, false);
    a = engine::GameObject::Create("A", &managerGo->GetTransform())->AddComponent<TestPopup>();
    b = engine::GameObject::Create("B", &managerGo->GetTransform())->AddComponent<OtherPopup>();
    background = engine::GameObject::Create("Background", &managerGo->GetTransform());
    manager = managerGo->AddComponent<Corvane::PopupManager>();
    manager->background.Reset(background);
    managerGo->SetActive(true);
  }
  TestPopup* a = nullptr;
  OtherPopup* b = nullptr;
  engine::GameObject* background = nullptr;
  Corvane::PopupManager* manager = nullptr;
};

TEST_F(BackKey, WithNoPopupTheApplicationQuits) {
  EXPECT_FALSE(a->IsActive());
  EXPECT_FALSE(background->ActiveSelf());
  AppHelper::PressBackKey();
  Step();
  EXPECT_TRUE(eng->QuitRequested());
  EXPECT_TRUE(Logged("Quiting application from back key"));
}

TEST_F(BackKey, EscapeKeyIsTheBackKey) {
  engine::Input::System().InjectKey(engine::Key::Escape, true);
  Step();
  EXPECT_TRUE(eng->QuitRequested());
}

TEST_F(BackKey, TopPopupConsumesTheKeyWhenItAllows) {
  bool opening = false;
  EXPECT_EQ(manager->ShowPopup<TestPopup>(opening, [](TestPopup* p) { return !dynamic_cast<OtherPopup*>(p); }), a);
  EXPECT_TRUE(opening);
  EXPECT_TRUE(background->ActiveSelf());
  Step(10);
  AppHelper::PressBackKey();
  // 12 frames are 0.2 s, enough for the 0.1 s closing animation.
  Step(12);
  EXPECT_FALSE(eng->QuitRequested());
  EXPECT_FALSE(a->IsActive());
  EXPECT_EQ(manager->CurrentPopup(), nullptr);
  EXPECT_FALSE(background->ActiveSelf());

  a->canCloseByBackKey = false;
  manager->ShowPopup(a, opening);
  Step(10);
  AppHelper::PressBackKey();
  Step();
  EXPECT_TRUE(a->IsActive());
  EXPECT_TRUE(eng->QuitRequested()) << "a popup that keeps the key does not report it used";
}

TEST_F(BackKey, PopupsStackAndReturn) {
  bool opening = false;
  manager->ShowPopup(a, opening);
  Step(10);
  ASSERT_EQ(a->shown, 1);
  manager->ShowPopup(b, opening);
  EXPECT_TRUE(opening);
  // No step lies between: the covered popup is hidden at once, with OnHidden but without a closing
  // animation.
  EXPECT_FALSE(a->IsActive()) << "covered";
  EXPECT_EQ(a->hidden, 1);
  manager->ShowPopup(b, opening);
  EXPECT_FALSE(opening) << "already open";
  Step(10);
  b->Close();
  Step(10);
  EXPECT_TRUE(a->IsActive());
  EXPECT_EQ(a->shown, 2) << "back with OnShown";
  EXPECT_EQ(a->showing, 1) << "without the opening animation";
  EXPECT_EQ(manager->CurrentPopup(), a);

  // Closing the lower one while another is on top shows nothing.
  manager->ShowPopup(b, opening);
  Step(10);
  // Closing a covered popup takes it out of the stack, so it will not return when the top one
  // closes. One entry, b, is left.
  a->Close();
  Step(10);
  EXPECT_EQ(manager->CurrentPopup(), b);
  EXPECT_TRUE(b->IsActive());
  EXPECT_EQ(manager->shownPopups.size(), 1u);
}

TEST_F(BackKey, WaitUntilClosedEndsWhenThePopupHasClosed) {
  bool opening = false;
  manager->ShowPopup(a, opening);
  bool done = false;
  auto* owner = engine::GameObject::Create("Owner")->AddComponent<Owner>();
  // The wait runs on a separate owner and not on the popup, whose object becomes inactive when it
  // closes.
  Corvane::OstrinWait(owner, a->WaitUntilClosed(), [&] { done = true; });
  Step(30);
  EXPECT_FALSE(done);
  a->Close();
  // Two frames are 0.033 s, inside the closing animation. The ten that follow bring it to 0.2 s,
  // past its end.
  Step(2);
  EXPECT_FALSE(done) << "the closing animation takes 0.1 s";
  Step(10);
  EXPECT_TRUE(done);
}
