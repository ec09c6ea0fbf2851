// The real boot and game scene, driven by input as a player would: taps through the input system,
// the stored stack across a crash and across a new process, the stack-crash cascade, the bonus
// progress and the pool switch read at boot.
#include <filesystem>

#include "../ScenarioFixture.h"
#include "cheer/CheerRig.h"
#include "cheer/SoundController.h"
#include "corvane/GameSettings.h"
#include "engine/audio/AudioSource.h"
#include "cheer/Cheerleader.h"
#include "cheer/TutorialController.h"
#include "economy/GamePrefs.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/Rigidbody.h"
#include "game/GameBook.h"
#include "game/FlowRules.h"
#include "game/GameController.h"
#include "game/Level.h"
#include "game/LevelRoot.h"
#include "ui/PopupManager.h"
#include "ui/SkipPopup.h"
#include "ui/UIController.h"

#include <algorithm>
#include <functional>

namespace fs = std::filesystem;

namespace {

// Boots the game on a store that a test can seed first, steps frames until a level is ready, then
// drives it by injected keys or by calling the level root and controller directly. The helpers
// look up the current controller, root and cheerleader on every call, because a restart replaces
// them and a kept pointer would still mean the old level. Progress passes between levels and boots
// through GamePrefs, so the tests write it before the level is picked and read it back afterwards.
// A test that boots more than once drops the engine and the application between boots.
class RealGame : public Scenario {
 protected:
  // `progress` runs on the fresh store before the game scene picks its level.
  void BootToLevel(Application::Options o = {}, const std::function<void()>& progress = nullptr) {
    // Overrides whatever delay the caller set; o is a by-value copy, so the caller's options stay
    // unchanged.
    o.sdk.fetchDelaySeconds = 0.0f;
    Boot(o);
    if (progress) progress();
    // A negative result means the condition did not come true within 400 steps. ASSERT_GE returns
    // from the enclosing function without a value, so this helper has to stay void.
    ASSERT_GE(StepUntil([this] { return Cheer() && Root()->isReady; }, 400), 0);
  }
  GameController* gc() { return GameController::Current(); }
  LevelRoot* Root() { return gc() ? gc()->activeRoot.Get() : nullptr; }
  Cheerleader* Cheer() { return Root() ? Root()->currentCheerleader.Get() : nullptr; }
  // The step between press and release lets one frame see the key down; without it both changes
  // would fall before the same frame. A tap therefore costs two steps.
  void TapSpace() {
    auto& input = eng->GetSystem<engine::InputSystem>();
    input.InjectKey(engine::Key::Space, true);
    Step();
    input.InjectKey(engine::Key::Space, false);
    Step();
  }
  // The process id keeps test processes running side by side out of each other's folder. Leftovers
  // are deleted but the folder is not created here, and the caller removes it at the end.
  static fs::path FreshDir(const std::string& name) {
    fs::path d = fs::temp_directory_path() / ("tumblora-" + name + "-" + std::to_string(::getpid()));
    fs::remove_all(d);
    return d;
  }
  // Medals of the bodies on the stack that the player landed (free bodies left out).
  std::vector<MedalType> PlayerMedals() {
    // Keeps the order of the stack, which the callers compare against the stored order. Empty
    // references are skipped.
    std::vector<MedalType> out;
    for (auto& c : Root()->stackedCheerleaders)
      if (c && !c->isFreeStack) out.push_back(c->medal);
    return out;
  }
};

}  // namespace

TEST_F(RealGame, FirstLaunchTapBeforeStandUpIsIgnoredTheNextStartsTheTutorialRun) {
  BootToLevel();
  EXPECT_EQ(Root()->levelIndex, 0);
  EXPECT_EQ(Root()->levelType, LevelType::Normal);
  // Guards the tap below: if she were ready already, it would start the run and prove nothing
  // about early taps.
  ASSERT_FALSE(Cheer()->isReadyToBegin) << "she is still standing up";
  TapSpace();
  EXPECT_FALSE(Cheer()->hasBegun) << "a tap before the stand-up reaches 90 % does nothing";
  ASSERT_GE(StepUntil([this] { return Cheer()->isReadyToBegin; }, 200), 0);
  TapSpace();
  EXPECT_TRUE(Cheer()->hasBegun);
  EXPECT_EQ(Cheer()->rig->currentState, CheerRig::State::Running);
  ASSERT_NE(TutorialController::Current(), nullptr);
  EXPECT_TRUE(TutorialController::Current()->isOn) << "the first normal level is the tutorial";
}

TEST_F(RealGame, CrashRestartsTheLevelWithTheStoredStackAndARetry) {
  BootToLevel({}, [] { GamePrefs::SetLastFinishedLevel(3); });  // plays index 4
  ASSERT_EQ(Root()->levelIndex, 4);
  Cheerleader* first = Cheer();
  // No landing is played here, so the medal is set by hand before OnCheerStacked, which stores it.
  first->medal = MedalType::Gold;  // as her landing would have graded her
  Root()->OnCheerStacked(first);
  ASSERT_EQ(GamePrefs::LastPlayedStacked(), std::vector<MedalType>{MedalType::Gold});
  gc()->OnContinuePressed();
  // Waits past SpawnType::Unknown so that the check below reads a spawn type already decided.
  ASSERT_GE(StepUntil([this] { return Cheer() && Cheer()->spawnType != Cheerleader::SpawnType::Unknown; }, 60), 0);
  EXPECT_EQ(Cheer()->spawnType, Cheerleader::SpawnType::New);

  // Kept only to be compared with the later root. The old root may still count as ready after the
  // restart is pressed, so readiness alone would not show that a new level has come.
  const LevelRoot* before = Root();
  Root()->OnCheerFallen(Cheer());
  // The crash follow-up offers the skip popup; the player presses its restart.
  SkipPopup* skip = nullptr;
  // The cast gives null both for no popup and for one of another kind, so stepping goes on until
  // the skip popup is on top.
  ASSERT_GE(StepUntil([&] {
              skip = dynamic_cast<SkipPopup*>(UIController::Current()->popupManager->CurrentPopup());
              return skip != nullptr;
            },
            200),
            0);
  skip->OnRestartPressed();
  ASSERT_GE(StepUntil([this, before] { return Root() != before && Cheer() && Root()->isReady; }, 600), 0)
      << "the level restarts after the crash follow-up";
  EXPECT_EQ(Root()->levelIndex, 4);
  EXPECT_EQ(Cheer()->spawnType, Cheerleader::SpawnType::Retry);
  EXPECT_EQ(PlayerMedals(), std::vector<MedalType>{MedalType::Gold}) << "rebuilt with the stored medal";
  EXPECT_EQ(Root()->userStackedCount(), 1);
}

TEST_F(RealGame, ANewProcessStartedMidLevelRebuildsTheStackFromTheStore) {
  fs::path dir = FreshDir("midlevel");
  {
    Application::Options o;
    o.dataDir = dir.string();
    BootToLevel(o);
    // Written after the first boot has picked its level, so only the second boot acts on it: last
    // finished 5 gives level index 6.
    GamePrefs::SetLastFinishedLevel(5);
    GamePrefs::SetLastPlayedStacked(std::vector<MedalType>{MedalType::Silver, MedalType::Bronze});
    eng.reset();
    app.reset();
  }
  Application::Options o;
  o.dataDir = dir.string();
  // No progress callback this time: the level and the stack must come from what the first run left
  // in the shared folder.
  BootToLevel(o);
  EXPECT_EQ(Root()->levelIndex, 6);
  const int free = Root()->level->GetFreeStackCount(6);
  // The two stored bodies plus one more place. With 2 free bodies the level must take at least 5,
  // and 4 stand after the boot.
  ASSERT_GE(Root()->level->maxStackCount(), free + 3) << "the level must leave room for the stored two";
  EXPECT_EQ(static_cast<int>(Root()->stackedCheerleaders.size()), free + 2);
  EXPECT_EQ(PlayerMedals(), (std::vector<MedalType>{MedalType::Silver, MedalType::Bronze}));
  for (auto& c : Root()->stackedCheerleaders) EXPECT_EQ(c->rig->currentState, CheerRig::State::Stacked);
  // The game is shut down before its data folder is deleted.
  eng.reset();
  app.reset();
  fs::remove_all(dir);
}

TEST_F(RealGame, AStackCrashCollapsesTheHitBodyFirstAndFartherBodiesLater) {
  BootToLevel({}, [] {
    GamePrefs::SetLastFinishedLevel(8);
    GamePrefs::SetLastPlayedStacked(std::vector<MedalType>{MedalType::Bronze, MedalType::Bronze, MedalType::Bronze});
  });
  // A copy of the list, so index i means the same body in distances and collapsedAt whatever the
  // crash does to the root's own list. Index 0 is the hit body.
  auto stacked = Root()->stackedCheerleaders;
  ASSERT_GE(stacked.size(), 3u);
  Cheerleader* hit = stacked.front().Get();
  // Measured before the crash, since falling bodies move.
  std::vector<float> distances;
  for (auto& c : stacked)
    distances.push_back(engine::Vector3::Distance(c->rig->HipBody()->Position(), hit->rig->HipBody()->Position()));
  Root()->OnCheerStackCrash(Cheer(), hit);
  for (auto& c : stacked) EXPECT_EQ(c->rig->currentState, CheerRig::State::Fallen) << "fallen at once";
  // When does each body go limp (its hip becomes simulated)?
  std::vector<int> collapsedAt(stacked.size(), -1);
  // Looks before stepping, so a body already limp after the crash call gets frame 0. Only the
  // first limp frame is recorded, and -1 remains for a body that never collapses.
  for (int frame = 0; frame < 240; ++frame) {
    for (size_t i = 0; i < stacked.size(); ++i)
      if (collapsedAt[i] < 0 && stacked[i] && !stacked[i]->rig->HipBody()->IsKinematic())
        collapsedAt[i] = frame;
    Step();
  }
  for (size_t i = 0; i < stacked.size(); ++i) {
    ASSERT_GE(collapsedAt[i], 0) << "body " << i << " collapses";
    EXPECT_LE(collapsedAt[0], collapsedAt[i]) << "the hit body goes first";
  }
  // Bodies farther from the hit one (distances as they stood) collapse no earlier than nearer ones.
  for (size_t i = 1; i < stacked.size(); ++i)
    for (size_t j = 1; j < stacked.size(); ++j)
      if (distances[i] + 0.2f < distances[j]) {
        // Pairs within 0.2 of each other are not compared: distances 1.0 and 1.1 may collapse in
        // either order, while 1.0 must not come after 1.3. Equal frames pass.
        EXPECT_LE(collapsedAt[i], collapsedAt[j]) << i << " vs " << j;
      }
  // The checks above allow ties, so they would also pass if every body collapsed in one frame;
  // this one rules that out.
  int latest = *std::max_element(collapsedAt.begin(), collapsedAt.end());
  EXPECT_GT(latest, collapsedAt[0]) << "the collapse spreads out over time";
}

// A bonus level's medals are never the stored stack (they would pre-fill the next normal level and
// pay twice), and the bonus level stays due until it is won, so a relaunch during it plays it again.
TEST_F(RealGame, ABonusLevelKeepsNoStoredStackAndStaysDueUntilWon) {
  BootToLevel({}, [] {
    GamePrefs::SetLastFinishedLevel(4);
    GamePrefs::SetBonusLevelProgress(1.0f);
    // Starts with nothing stored, so the emptiness check below depends only on what stacking her
    // does.
    GamePrefs::SetLastPlayedStacked(std::vector<MedalType>{});
  });
  ASSERT_EQ(Root()->levelType, LevelType::Bonus);
  const int bonusIndex = Root()->levelIndex;
  // The same call stores a medal on a normal level, as the crash test shows.
  Root()->OnCheerStacked(Cheer());
  EXPECT_TRUE(GamePrefs::LastPlayedStacked().empty()) << "nothing stored for the next normal level";
  EXPECT_FLOAT_EQ(GamePrefs::BonusLevelProgress(), 1.0f);
  // What a relaunch now would pick: the same bonus level.
  const FlowRules::LevelPick relaunch =
      FlowRules::ChooseLevel(PlayType::Latest, GamePrefs::BonusLevelProgress(), std::nullopt,
                             GamePrefs::LastFinishedLevel(), GamePrefs::LastFinishedBonusLevel());
  EXPECT_EQ(relaunch, (FlowRules::LevelPick{bonusIndex, LevelType::Bonus}));

  GameController::Current()->WinGame();
  EXPECT_FLOAT_EQ(GamePrefs::BonusLevelProgress(), 0.0f) << "spent once the bonus level is won";
  EXPECT_EQ(GamePrefs::LastFinishedBonusLevel(), bonusIndex);
  EXPECT_EQ(GamePrefs::LastFinishedLevel(), 4) << "the normal progress is untouched";
}

TEST_F(RealGame, PoolSwitchIsReadAtBoot) {
  struct Case {
    const char* value;
    const char* book;
    bool warns;
  };
  // Upper case and surrounding spaces still parse without a warning, while "yes" does not parse
  // and falls back to the non-pool book.
  for (const Case& c : {Case{"TRUE", "Using Pool book", false}, Case{" false ", "Using Non-pool book", false},
                        Case{"yes", "Using Non-pool book", true}}) {
    SCOPED_TRACE(c.value);
    // Lines logged by the previous case would otherwise satisfy or break the checks of this one.
    engine::Log::ClearRing();
    Application::Options o;
    o.remote = {{"swimming_pool", c.value}};
    BootToLevel(o);
    EXPECT_TRUE(LoggedTag("Core", c.book));
    // Compared with a flag rather than just expected, so the two values that parse also prove that
    // the warning stays away.
    EXPECT_EQ(engine::Log::Contains(engine::LogLevel::Warning,
                                    "Can't parse firebase value yes for key swimming_pool, returning default value (False)"),
              c.warns);
    eng.reset();
    app.reset();
    RemoteConfigHelper::ResetWaiterForTests();
  }
}

TEST_F(RealGame, TheMusicLoopsWhileSoundIsOnAndStopsWhenItIsTurnedOff) {
  BootToLevel();
  SoundController* sound = SoundController::Current();
  ASSERT_NE(sound, nullptr);
  engine::AudioSource* music = sound->musicSource.Get();
  ASSERT_NE(music, nullptr);
  EXPECT_TRUE(music->IsPlaying());
  EXPECT_TRUE(music->loop);
  // No frame is stepped between the setting and the check, so the change has to reach the music
  // source within the call itself.
  Corvane::GameSettings::SetSetting(Corvane::GameSettings::Setting::Sound, false);
  EXPECT_FALSE(music->IsPlaying()) << "sound off silences the music source too";
  Corvane::GameSettings::SetSetting(Corvane::GameSettings::Setting::Sound, true);
  EXPECT_TRUE(music->IsPlaying()) << "and it comes back with the sound";
}
