/*
 * Builds the rewarded-video records, stamping each with the mission id that holds at construction
 * and keeping a copy per kind in LatestData. The shown and clicked kinds also ask AdsCore for
 * availability at that moment, so a record describes the time it was built.
 */
#include "services/AnltcRVData.h"

#include <algorithm>

#include "economy/GamePrefs.h"
#include "game/GameConfig.h"
#include "services/AdsCore.h"

std::optional<AnltcRVImpressionData> AnltcRVImpressionData::LatestData;
std::optional<AnltcRVClickedData> AnltcRVClickedData::LatestData;
std::optional<AnltcRVWatchedData> AnltcRVWatchedData::LatestData;

// With no stored id and total indices of 7 (normal) and 5 (bonus), the result is 8, or 9 while
// LastPlayedStacked is not empty. A default GameConfig stands in when there is no instance, so the
// call works without one.
int AnltcRVData::CurrentMissionID() {
  int id = GamePrefs::LastStartedMissionID();
  if (id > 0) return id;
  GameConfig fallback;
  const GameConfig* config = GameConfig::Instance();
  if (!config) config = &fallback;
  int normal = config->CalculateTotalLevelIndex(GamePrefs::LastFinishedLevel(), LevelType::Normal);
  int bonus = config->CalculateTotalLevelIndex(GamePrefs::LastFinishedBonusLevel(), LevelType::Bonus);
  int result = 1 + std::max(normal, bonus);
  if (!GamePrefs::LastPlayedStacked().empty()) result += 1;
  return result;
}

AnltcRVData::AnltcRVData(RewardedAdsLocation location, RewardedAdsType type, std::string name, int amount_,
                         bool adAvail_)
    : lastStartedMissionID(CurrentMissionID()),
      rvLocation(location),
      rewardType(type),
      rewardName(std::move(name)),
      amount(amount_),
      adAvail(adAvail_) {}

AnltcRVImpressionData::AnltcRVImpressionData(RewardedAdsLocation location, RewardedAdsType type, std::string name,
                                             int amount)
    : AnltcRVData(location, type, std::move(name), amount, AdsCore::IsRewardedAvailable()) {
  // Stores a copy, so later changes to this object do not show in LatestData.
  LatestData = *this;
}

AnltcRVClickedData::AnltcRVClickedData(RewardedAdsLocation location, RewardedAdsType type, std::string name,
                                       int amount)
    : AnltcRVData(location, type, std::move(name), amount, AdsCore::IsRewardedAvailable()) {
  LatestData = *this;
}

// Availability is fixed at true instead of asked for, so it does not depend on whether another
// video is ready by now.
AnltcRVWatchedData::AnltcRVWatchedData(RewardedAdsLocation location, RewardedAdsType type, std::string name,
                                       int amount)
    : AnltcRVData(location, type, std::move(name), amount, true) {
  LatestData = *this;
}
