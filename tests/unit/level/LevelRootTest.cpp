// The level root's stack bookkeeping, runs, taps, rewards and analytics numbers, with body-less
// cheerleaders (real Cheerleader components without a rig).
#include <cmath>

#include "LevelFixture.h"
#include "economy/GamePrefs.h"
#include "cheer/CameraController.h"
#include "cheer/CheerTemplates.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleEffect.h"

using namespace leveltest;
using engine::Vector3;

namespace {

std::vector<MedalType> Medals(const LevelRoot& root) { return root.GetStackedMedals(); }

// Free bodies are the ones the level places itself. Empty references are passed over.
int CountFree(const LevelRoot& root) {
  int n = 0;
  for (const auto& c : root.stackedCheerleaders)
    if (c && c->isFreeStack) ++n;
  return n;
}

// A new run whose cheerleader lands on the marker, as her rig and stacking check would.
Cheerleader* LandCurrent(LevelRoot& root) {
  // The round has to start first: it creates the cheerleader and moves the marker to the next open
  // place, so the marker's position is read only afterwards.
  root.NextRound();
  Cheerleader* cheer = root.currentCheerleader.Get();
  if (!cheer) return nullptr;
  cheer->GetTransform().SetPosition(root.stackLocator->GetTransform().Position());
  // Calling DoStack directly takes the place of the physics contact, so a landing needs no
  // simulated frames.
  cheer->DoStack(root.stackLocator.Get());
  return cheer;
}

}  // namespace

TEST_F(LevelTest, FormationOfSixWithThreeRequiredPrePlacesThreeAndCountsThreeLandings) {
  WriteBasicMap();
  // Six places with three required leave 6 - 3 = 3 for the level to fill.
  auto level = MakeLevel("Basic", Pyramid6(), 3);
  ASSERT_EQ(level->GetFreeStackCount(0), 3);
  ASSERT_EQ(level->GetRequireStackCount(0), 3);

  LevelRoot* root = StartLevel(level);
  ASSERT_TRUE(root->map);
  ASSERT_EQ(root->stackedCheerleaders.size(), 3u);
  EXPECT_EQ(CountFree(*root), 3);
  // The three free bodies are in stackedCheerleaders but do not count as landed by the player.
  EXPECT_EQ(root->userStackedCount(), 0);
  // Each free body stands on its slot, in fill order.
  for (int i = 0; i < 3; ++i)
    ExpectNear(root->stackedCheerleaders[static_cast<size_t>(i)]->GetTransform().Position(),
               root->map->GetStackPosition(*level->stackConfigItem, i));
  ASSERT_TRUE(root->stackLocator);
  // Places 0 to 2 are taken, so the marker stands on index 3.
  ExpectNear(root->stackLocator->GetTransform().Position(), root->map->GetStackPosition(*level->stackConfigItem, 3));

  for (int landed = 1; landed <= 3; ++landed) {
    Cheerleader* cheer = LandCurrent(*root);
    ASSERT_NE(cheer, nullptr);
    EXPECT_EQ(root->userStackedCount(), landed);
    // A landed body is appended, so its index in the list is also its place in the formation.
    EXPECT_EQ(root->stackedCheerleaders.back().Get(), cheer);
  }
  EXPECT_EQ(root->stackedCheerleaders.size(), 6u);
  EXPECT_EQ(Medals(*root).size(), 3u);  // free bodies carry no medal
}

TEST_F(LevelTest, RestartRebuildsLandedBodiesFromStoredMedals) {
  WriteBasicMap();
  // The medals must be stored before the level starts, because the setup reads them to rebuild the
  // landed bodies.
  GamePrefs::SetLastPlayedStacked(std::vector<MedalType>{MedalType::Bronze, MedalType::Gold});
  LevelRoot* root = StartLevel(MakeLevel("Basic", Pyramid6(), 3));
  // Three free bodies plus two rebuilt ones make five of six.
  ASSERT_EQ(root->stackedCheerleaders.size(), 5u);
  EXPECT_EQ(CountFree(*root), 3);
  EXPECT_EQ(root->userStackedCount(), 2);
  EXPECT_EQ(Medals(*root), (std::vector<MedalType>{MedalType::Bronze, MedalType::Gold}));
  // One place is still open, so the marker stays visible.
  EXPECT_TRUE(root->stackLocator->GetGameObject().ActiveSelf());
}

TEST_F(LevelTest, StoredMedalsNeverFillTheLastPlace) {
  WriteBasicMap();
  // Five medals are stored, but only 6 - 3 - 1 = 2 are used: one place is held back so that the
  // player still has a landing to make.
  GamePrefs::SetLastPlayedStacked(std::vector<MedalType>(5, MedalType::Silver));
  LevelRoot* root = StartLevel(MakeLevel("Basic", Pyramid6(), 3));
  EXPECT_EQ(root->stackedCheerleaders.size(), 5u);
  EXPECT_EQ(root->userStackedCount(), 2);

  struct Case {
    // The expected number is the smaller of stored and count - freeCount - 1, and not below zero.
    // For {0, 3, 9} that is min(9, 2) = 2; for {0, 0, 4} the limit would be -1, so the result is
    // 0.
    int freeCount, count, stored, expected;
  };
  const Case cases[] = {
      {3, 6, 0, 0}, {3, 6, 2, 2}, {3, 6, 5, 2},  // the formation of six keeps its top place free
      {0, 3, 9, 2}, {2, 3, 1, 0},                // nothing to rebuild when only one place is left
      {0, 0, 4, 0},                              // no formation: every stored medal is skipped
      {0, 1, 3, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(LevelRoot::PrestackedMedalCount(c.freeCount, c.count, c.stored), c.expected)
        << "free " << c.freeCount << " count " << c.count << " stored " << c.stored;
}

TEST_F(LevelTest, BonusLevelPrePlacesNothing) {
  WriteBasicMap("BonusMap", "Bonus");
  GamePrefs::SetLastPlayedStacked(std::vector<MedalType>{MedalType::Gold});
  // The same formation gives three free bodies in a normal level. As a bonus level it gets neither
  // those nor the stored gold medal's body.
  LevelRoot* root = StartLevel(MakeLevel("BonusMap", Pyramid6(), 3), 0, LevelType::Bonus);
  EXPECT_TRUE(root->stackedCheerleaders.empty());
}

TEST_F(LevelTest, LevelWithoutFormationTakesNoStoredMedalsAndHidesTheMarkerAfterALanding) {
  WriteBasicMap();
  GamePrefs::SetLastPlayedStacked(std::vector<MedalType>{MedalType::Gold});
  // Without a formation there are no places to count, yet the marker is still shown for the first
  // landing.
  LevelRoot* root = StartLevel(MakeLevel("Basic", nullptr, 3));
  EXPECT_TRUE(root->stackedCheerleaders.empty());
  EXPECT_TRUE(root->stackLocator->GetGameObject().ActiveSelf());
  LandCurrent(*root);
  // Once a body has landed there is no further place to mark, so the marker is off when the next
  // run begins.
  root->NextRound();
  EXPECT_FALSE(root->stackLocator->GetGameObject().ActiveSelf());
}

TEST_F(LevelTest, SetupTwiceIsRefusedAndNamesTheLevel) {
  WriteBasicMap();
  auto first = MakeLevel("Basic", Pyramid6(), 3);
  LevelRoot* root = MakeRoot();
  // The index counts from 0 and the object's name from 1, so index 4 reads "Level 5".
  root->SetupLevel(4, first, LevelType::Normal);
  EXPECT_EQ(root->GetGameObject().Name(), "Level 5 - Normal - Test_Basic");
  LevelMap* map = root->map.Get();

  // Index, level and type all differ from the first call, so any value that slipped through would
  // be caught by the checks below.
  root->SetupLevel(7, MakeLevel("Basic", Pyramid6(), 2), LevelType::Bonus);
  EXPECT_TRUE(Logged(engine::LogLevel::Warning, "LevelRoot is already setup. Why setup again? Skipping..."));
  EXPECT_EQ(root->level, first);
  EXPECT_EQ(root->levelIndex, 4);
  EXPECT_EQ(root->levelType, LevelType::Normal);
  EXPECT_EQ(root->map.Get(), map);
}

TEST_F(LevelTest, FirstTwoNormalLevelsScaleGravityAndSpin) {
  WriteBasicMap();
  auto config = std::make_unique<GameConfig>();
  // The scales are keyed by level number from 1, so index 0 takes 0.55 and index 1 takes 0.75.
  // Index 2 has no entry and falls back to 1, as does a bonus level at index 0.
  config->difficultyScales = {{1, 0.55f}, {2, 0.75f}};
  GameConfig::SetInstance(std::move(config));
  struct Case {
    int index;
    LevelType type;
    float scale;
  };
  for (const Case& c : {Case{0, LevelType::Normal, 0.55f}, Case{1, LevelType::Normal, 0.75f},
                        Case{2, LevelType::Normal, 1.0f}, Case{0, LevelType::Bonus, 1.0f}}) {
    LevelRoot* root = MakeRoot();
    root->SetupLevel(c.index, MakeLevel("Basic", Pyramid6(), 3), c.type);
    EXPECT_FLOAT_EQ(root->difficultyScale, c.scale) << c.index;
    EXPECT_FLOAT_EQ(root->gravityMult, c.scale) << c.index;
    // Under gravity scaled by s a jump of equal height lasts 1 / sqrt(s) times as long, so spin
    // scaled by sqrt(s) gives the same number of turns. For 0.55 the factor is about 0.742.
    EXPECT_FLOAT_EQ(root->flipMult, std::sqrt(c.scale)) << c.index;
    engine::DestroyImmediate(&root->GetGameObject());
  }
}

TEST_F(LevelTest, RunsStartAtTheMapStartAndTapsWaitForTheNextFrame) {
  WriteMap("Start", R"({"theme": "Plain", "localStart": [0, 0, 1.5], "objects": [
      {"type": "Ground", "position": [0, 0, 20]}]})");
  LevelRoot* root = StartLevel(MakeLevel("Start", Pyramid6(), 3));
  // This preference picks the spawn type: false gives Retry here, and true gives New at the end of
  // the test.
  GamePrefs::SetIsNewRun(false);
  root->StartPlaying();
  Cheerleader* cheer = root->currentCheerleader.Get();
  ASSERT_NE(cheer, nullptr);
  EXPECT_EQ(cheer->levelRoot.Get(), root);
  EXPECT_EQ(cheer->spawnType, Cheerleader::SpawnType::Retry);
  ExpectNear(cheer->GetTransform().LocalPosition(), Vector3(0, 0, 1.5f));

  // The tap that starts a level must not also start the run, so a tap in the same frame is
  // dropped.
  root->OnTap();
  EXPECT_FALSE(cheer->hasBegun) << "not ready in the frame it starts";
  Frames(1);
  EXPECT_TRUE(root->isReady);
  // The same call does two jobs in turn: the first accepted tap begins the run, the next one is
  // passed on as the player's tap.
  root->OnTap();
  EXPECT_TRUE(cheer->hasBegun);
  root->OnTap();
  EXPECT_TRUE(cheer->userTapped);
  root->StopPlaying();
  EXPECT_FALSE(root->isReady);
  EXPECT_FALSE(root->IsHolding());

  GamePrefs::SetIsNewRun(true);
  root->NextRound();
  EXPECT_EQ(root->currentCheerleader->spawnType, Cheerleader::SpawnType::New);
}

TEST_F(LevelTest, RunIndexForAnalytics) {
  struct Case {
    // A stackIndex of -1 means that the body is not on the stack. For a landed body the index is
    // stackIndex - free, otherwise stacked - free: {5, 6, 3, ...} gives 2, and so does {-1, 5, 3,
    // ...}. In these rows last is true exactly when the index is require - 1.
    int stackIndex, stacked, free, require, count;
    int index;
    bool last;
  };
  // Formation of 6, 3 free, 3 to land.
  const Case cases[] = {
      {3, 4, 3, 3, 6, 0, false},   // first landed body
      {5, 6, 3, 3, 6, 2, true},    // third landed body: the last run
      {4, 6, 3, 3, 6, 1, false},
      {1, 4, 3, 3, 6, 1, false},   // a free body: the run index the next run would get
      {-1, 3, 3, 3, 6, 0, false},  // not on the stack: the run being played
      {-1, 5, 3, 3, 6, 2, true},   // one place left
      {-1, 0, 0, 1, 0, 0, true},   // no formation
  };
  for (const Case& c : cases) {
    // The flag starts as the opposite of what is expected, so a call that fails to write it cannot
    // pass.
    bool last = !c.last;
    EXPECT_EQ(LevelRoot::RunIndexFor(c.stackIndex, c.stacked, c.free, c.require, c.count, last), c.index)
        << "stackIndex " << c.stackIndex << " stacked " << c.stacked;
    EXPECT_EQ(last, c.last) << "stackIndex " << c.stackIndex << " stacked " << c.stacked;
  }

  WriteBasicMap();
  LevelRoot* root = StartLevel(MakeLevel("Basic", Pyramid6(), 3));
  // Started as true for the same reason: a null cheerleader gives no index, but must still set the
  // flag to false.
  bool last = true;
  EXPECT_FALSE(root->GetCheerRunIndex(nullptr, last).has_value());
  EXPECT_FALSE(last);
  Cheerleader* first = LandCurrent(*root);
  Cheerleader* second = LandCurrent(*root);
  EXPECT_EQ(root->GetCheerRunIndex(first, last), 0);
  EXPECT_FALSE(last);
  EXPECT_EQ(root->GetCheerRunIndex(second, last), 1);
  root->NextRound();
  // Five bodies stand and three of them are free, so this run has index 5 - 3 = 2, the last of
  // three.
  EXPECT_EQ(root->GetCheerRunIndex(root->currentCheerleader.Get(), last), 2);
  EXPECT_TRUE(last);
  // Body 0 is a free one, so it reports the index of the run in progress instead of one of its
  // own.
  EXPECT_EQ(root->GetCheerRunIndex(root->stackedCheerleaders[0].Get(), last), 2);
}

TEST_F(LevelTest, CameraExtraFactorFadesOverTheRunUpOnly) {
  using State = CheerRig::State;
  struct Case {
    bool autoStack, hasCheer;
    State state;
    // While she is idle or running the factor is 1 - runRatio, so 0.25 gives 0.75. The later
    // states use a ratio of 0 to show that the state alone brings it to zero, as do auto-stacking
    // and a missing cheerleader.
    float runRatio, expected;
  };
  const Case cases[] = {
      {false, true, State::Idle, 0.0f, 1.0f},      {false, true, State::Running, 0.25f, 0.75f},
      {false, true, State::Running, 1.0f, 0.0f},   {false, true, State::Flipping, 0.0f, 0.0f},
      {false, true, State::Jumping, 0.0f, 0.0f},   {false, true, State::Stacked, 0.0f, 0.0f},
      {true, true, State::Idle, 0.0f, 0.0f},       {false, false, State::Idle, 0.0f, 0.0f},
  };
  for (const Case& c : cases)
    EXPECT_FLOAT_EQ(LevelRoot::CameraExtraFactor(c.autoStack, c.hasCheer, static_cast<int>(c.state), c.runRatio),
                    c.expected)
        << static_cast<int>(c.state) << " " << c.runRatio;
}

TEST_F(LevelTest, CoinRewardPaysTheMedalsOfLandedBodiesOnly) {
  auto coins = std::make_unique<CoinConfig>();
  auto reward = [](MedalType m, float v) {
    CoinConfig::MedalReward r;
    r.medal = m;
    r.value.start = v;
    r.value.clampType = IncrementValue::ClampType::None;
    return r;
  };
  coins->medalRewards = {reward(MedalType::None, 5), reward(MedalType::Bronze, 10), reward(MedalType::Silver, 20),
                         reward(MedalType::Gold, 40)};
  CoinConfig::SetInstance(std::move(coins));

  WriteBasicMap();
  GamePrefs::SetLastPlayedStacked(std::vector<MedalType>{MedalType::Bronze, MedalType::Gold});
  LevelRoot* root = StartLevel(MakeLevel("Basic", Pyramid6(), 3));
  // Bronze 10 and gold 40 make 50. If the three free bodies were paid as MedalType::None, at 5
  // each, the sum would be 65.
  EXPECT_EQ(root->CalculateLevelCoinReward(), 50);
  EXPECT_EQ(root->CalculateLevelCoinReward(),
            CoinConfig::CalculateMedalRewards(root->GetStackedMedals(), root->levelIndex, root->levelType));
  LandCurrent(*root);  // zero flips: no medal, 5 coins
  EXPECT_EQ(root->CalculateLevelCoinReward(), 55);
}

TEST_F(LevelTest, StackCrashSpreadsOutwardFromTheHitBody) {
  WriteBasicMap();
  auto level = MakeLevel("Basic", Pyramid6(), 3);
  LevelRoot* root = StartLevel(level);
  LandCurrent(*root);
  // Bodies 0..3 stand on the stack; body 1 (the middle of the bottom row) is hit.
  std::vector<Vector3> hips;
  // Positions are copied before anything is hit, so the delays are measured on the standing stack.
  for (auto& c : root->stackedCheerleaders) hips.push_back(c->GetTransform().Position());
  const Vector3 hit = hips[1];
  std::vector<float> delays;
  for (const Vector3& h : hips) delays.push_back(LevelRoot::StackCrashDelay(h, hit));
  EXPECT_FLOAT_EQ(delays[1], 0.0f);
  // The delay is 0.12 per unit of distance from the hit body: one slot of 1.07 gives about 0.128.
  EXPECT_NEAR(delays[0], 0.12f * 1.07f, 1e-5f);  // the neighbour one slot along
  EXPECT_NEAR(delays[2], 0.12f * 1.07f, 1e-5f);
  // Half a slot along and one row up is a distance of about 1.974, which gives a delay of about
  // 0.237.
  EXPECT_NEAR(delays[3], 0.12f * std::sqrt(0.535f * 0.535f + 1.9f * 1.9f), 1e-5f);  // the body above
  EXPECT_GT(delays[3], delays[0]);

  root->NextRound();
  Cheerleader* crasher = root->currentCheerleader.Get();
  root->OnCheerStackCrash(crasher, root->stackedCheerleaders[1].Get());
  // Four of six places are filled, so the marker would still have a place to show; the crash is
  // what hides it.
  EXPECT_FALSE(root->stackLocator->GetGameObject().ActiveSelf());
}

TEST_F(LevelTest, LandingCreatesTheStackEffectAtTheMarker) {
  WriteBasicMap();
  LevelRoot* root = StartLevel(MakeLevel("Basic", Pyramid6(), 3));
  root->NextRound();
  // Taken before the landing, as the reference for both the effect and the marker that must not
  // move yet.
  const Vector3 marker = root->stackLocator->GetTransform().Position();
  root->currentCheerleader->DoStack(root->stackLocator.Get());
  engine::ParticleEffect* fx = root->fxParent->GetGameObject().GetComponentInChildren<engine::ParticleEffect>();
  ASSERT_NE(fx, nullptr);
  ExpectNear(fx->GetTransform().Position(), marker);
  // The marker moves with the next cheerleader, not at the landing.
  ExpectNear(root->stackLocator->GetTransform().Position(), marker);
  root->NextRound();
  ExpectNear(root->stackLocator->GetTransform().Position(), root->GetCurrentStackPosition());
  // The two places must differ in z, otherwise a marker that never moved would pass the check
  // above.
  EXPECT_NE(root->GetCurrentStackPosition().z, marker.z);
}

TEST_F(LevelTest, DynamicsRebuildClearsCheerleadersAndEffects) {
  WriteBasicMap();
  LevelRoot* root = StartLevel(MakeLevel("Basic", Pyramid6(), 3));
  root->StartPlaying();
  // By now there is a landed body, at least one runner's object and a landing effect, so the
  // rebuild has something of each to clear.
  LandCurrent(*root);
  Frames(1);
  ASSERT_GT(root->cheerleaderParent->ChildCount(), 0);
  root->SetupDynamics();
  Frames(1);
  // Three free bodies rebuilt; the stored medals were not written (no game controller here).
  EXPECT_EQ(root->stackedCheerleaders.size(), 3u);
  // Exactly the three free bodies remain under the parent: the landed one is gone, and no new
  // runner appears until play starts again.
  EXPECT_EQ(root->cheerleaderParent->ChildCount(), 3);
  EXPECT_EQ(root->fxParent->ChildCount(), 0);
  EXPECT_FALSE(root->isReady);
}

TEST_F(LevelTest, FirstCheerleaderSnapsTheCameraLaterOnesGlide) {
  // The camera follows what the rig reports: this one needs the real cheerleader.
  RegisterCheerTemplates();
  templates->cheerleaderTemplate = "Cheerleader";
  WriteBasicMap();
  auto* rig = engine::GameObject::Create("CameraRig", nullptr, false);
  auto* camera = rig->AddComponent<CameraController>();
  camera->cam.Reset(engine::GameObject::Create("Camera", &rig->GetTransform())->AddComponent<engine::Camera>());
  camera->camRoot = &rig->GetTransform();
  // The rig is switched on only after its camera and root are assigned, so the controller does not
  // become active with empty fields.
  rig->SetActive(true);
  const Vector3 away(100, 100, 100);

  LevelRoot* root = StartLevel(MakeLevel("Basic", Pyramid6(), 3));
  // The camera is put far off, about 173 units from the origin, so that a move towards the level
  // is plainly larger than the 50 asked for.
  camera->camRoot->SetPosition(away);
  root->StartPlaying();
  EXPECT_GT((camera->camRoot->Position() - away).Magnitude(), 50.0f) << "snapped in the same call";

  camera->camRoot->SetPosition(away);
  root->NextRound();
  // No frame has passed since the round began, so a camera that has moved here was snapped instead
  // of gliding.
  ExpectNear(camera->camRoot->Position(), away);
  Frames(30);
  EXPECT_GT((camera->camRoot->Position() - away).Magnitude(), 50.0f) << "glides there over the next frames";
}
