// Run records and the parameter maps they become, exactly as sent to the SDK.
#include <gtest/gtest.h>

#include <optional>

#include "FlowFixture.h"
#include "economy/GamePrefs.h"
#include "game/GameConfig.h"
#include "services/AnalyticsCore.h"

namespace {

using engine::AnalyticsParams;

// Stand-ins with the fields a record reads from a cheerleader and her level root.
struct FakeRoot {
  // The tests fill these by position, so the order of the fields matters: {Bonus, 0, 6, 0, true}
  // means level index 0, total index 6, run index 0 and last run.
  LevelType levelType = LevelType::Normal;
  int levelIndex = 0;
  int totalLevelIndex = 0;
  std::optional<int> runIndex;
  bool lastRun = false;
  template <class C>
  std::optional<int> GetCheerRunIndex(C*, bool& isLastRun) {
    // The flag is written even when there is no run index, so the caller gets a defined value in
    // both cases.
    isLastRun = lastRun;
    return runIndex;
  }
};
// ReadFrom takes this in place of a real cheerleader, so the records can be tested without
// building a level.
struct FakeCheer {
  FakeRoot* levelRoot = nullptr;
  int spawnType = 0;
  MedalType medal = MedalType::None;
};

class Analytics : public FlowTest {};

}  // namespace

TEST_F(Analytics, BonusRunCompleted) {
  FakeRoot root{LevelType::Bonus, 0, 6, 0, true};
  FakeCheer cheer{&root, 1, MedalType::Gold};
  sdk->GetSettings().online = true;
  AnltcRunCompletedData d;
  d.ReadFrom(cheer);
  EXPECT_EQ(d.zoneNumber, -1);
  EXPECT_EQ(d.levelNumber, 1);
  EXPECT_TRUE(d.isLastRun);
  AnalyticsCore::RunCompleted(d);
  ASSERT_EQ(sdk->Analytics().size(), 1u);
  const auto& r = sdk->Analytics()[0];
  EXPECT_EQ(r.kind, "missionCompleted");
  EXPECT_EQ(r.level, 7);
  // Indices start at 0 and reported numbers at 1: total index 6 becomes "7" and run index 0
  // becomes "1". Spawn type 1 reads as "new", and the zone of -1 that a bonus level gets is sent
  // as "null". Apart from online, the values are texts, even the numeric ones.
  const AnalyticsParams expected = {{"missionName", "7"}, {"missionStartedType", "new"}, {"missionType", "bonus"},
                                    {"zoneID", "null"},   {"medal", "gold"},             {"bonusLevelID", "7"},
                                    {"run", "1"},         {"watchedRV", "0"},            {"online", 1}};
  EXPECT_EQ(r.params, expected);
}

TEST_F(Analytics, RewardedSkipRunCompleted) {
  FakeRoot root{LevelType::Normal, 4, 5, 2, false};
  FakeCheer cheer{&root, 3, MedalType::None};
  sdk->GetSettings().online = false;
  AnltcRunCompletedData d;
  d.ReadFrom(cheer);
  d.zoneNumber = 2;  // no book in this test: the zone the book would give
  EXPECT_EQ(d.startType, AnltcRunData::StartType::RV);
  // Spawn type 3 marks a run skipped by a rewarded video. It sets three values at once: the start
  // type, watchedRV "1", and "rv" as the medal although the cheerleader has none.
  const AnalyticsParams expected = {{"missionName", "6"}, {"missionStartedType", "rv"}, {"missionType", "standard"},
                                    {"zoneID", "2"},      {"medal", "rv"},              {"bonusLevelID", "null"},
                                    {"run", "3"},         {"watchedRV", "1"},           {"online", 0}};
  EXPECT_EQ(AnalyticsCore::RunCompletedParams(d), expected);
}

TEST_F(Analytics, StartedAndFailedRunsCarryTheirTexts) {
  FakeRoot root{LevelType::Normal, 0, 0, std::nullopt, false};
  FakeCheer cheer{&root, 0, MedalType::None};
  AnltcRunStartedData started;
  started.ReadFrom(cheer);
  // Set after ReadFrom, which fills in a zone of its own and would overwrite it.
  started.zoneNumber = 1;
  AnalyticsCore::RunStarted(started);
  AnltcRunFailedData failed;
  failed.ReadFrom(cheer);
  failed.zoneNumber = 1;
  // Replaces the start type read from spawn type 0, so the failed run reports "retry" while the
  // started one reports "unknown".
  failed.startType = AnltcRunData::StartTypeFromSpawn(2);
  AnalyticsCore::RunFailed(failed);
  ASSERT_EQ(sdk->Analytics().size(), 2u);
  EXPECT_EQ(sdk->Analytics()[0].kind, "missionStarted");
  // A started run has no medal and no watchedRV entry, and its absent run index is sent as the
  // text "null".
  EXPECT_EQ(sdk->Analytics()[0].params,
            (AnalyticsParams{{"missionName", "1"}, {"missionStartedType", "unknown"}, {"missionType", "standard"},
                             {"zoneID", "1"}, {"bonusLevelID", "null"}, {"run", "null"}, {"online", 1}}));
  EXPECT_EQ(sdk->Analytics()[1].kind, "missionFailed");
  EXPECT_EQ(engine::AnalyticsValueText(sdk->Analytics()[1].params[1].second), "retry");
  EXPECT_EQ(AnltcRunData::StartTypeFromSpawn(7), AnltcRunData::StartType::Unknown);
}

TEST_F(Analytics, RewardedVideoOffersAndTheMissionIdFallback) {
  GameConfig::SetInstance(std::make_unique<GameConfig>());
  GamePrefs::SetLastFinishedLevel(6);  // total index of normal 6 with the default cadence: 7
  GamePrefs::SetLastFinishedBonusLevel(0);
  GamePrefs::SetLastPlayedStacked(std::vector<MedalType>{MedalType::Gold});
  // Worked out with the total index of 7 this is 1 + 7 + 1 = 9, the mission id expected while no
  // started mission is stored.
  const int fallback =
      1 + GameConfig::Instance()->CalculateTotalLevelIndex(6, LevelType::Normal) + 1;
  sdk->GetSettings().rewardedFill = false;
  // Sent before SetLastStartedMissionID, so it has to use the fallback. The watched record is sent
  // after it and carries 12; swapping the calls would break both expectations.
  AnalyticsCore::RVImpression(AnltcRVImpressionData(RewardedAdsLocation::InGame, RewardedAdsType::Skip, "skip", 0));
  GamePrefs::SetLastStartedMissionID(12);
  AnalyticsCore::RVWatched(
      AnltcRVWatchedData(RewardedAdsLocation::PostLevel, RewardedAdsType::MultiplyCoin_Normal, "coins", 120));
  ASSERT_EQ(sdk->Analytics().size(), 2u);
  const auto& imp = sdk->Analytics()[0];
  EXPECT_EQ(imp.name, "rvImpression");
  EXPECT_EQ(imp.targetMask, 4);
  EXPECT_EQ(imp.params, (AnalyticsParams{{"adReady", 0}, {"lastMissionID", fallback}, {"awardType", "Skip"},
                                         {"awardName", "skip"}, {"location", "InGame"}, {"amount", 0}}));
  const auto& watched = sdk->Analytics()[1];
  EXPECT_EQ(watched.name, "rvWatched");
  EXPECT_EQ(watched.params,
            (AnalyticsParams{{"lastMissionID", 12}, {"awardType", "MultiplyCoin_Normal"}, {"awardName", "coins"},
                             {"location", "PostLevel"}, {"amount", 120}}));
  ASSERT_TRUE(AnltcRVWatchedData::LatestData);
  // adAvail is true even though rewardedFill is off, and it is kept in LatestData without being
  // among the parameters sent.
  EXPECT_TRUE(AnltcRVWatchedData::LatestData->adAvail);
  // The instance is shared by the whole process, so it is dropped here to keep later tests from
  // finding it.
  GameConfig::Reset();
}
