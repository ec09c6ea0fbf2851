#pragma once
// Analytics records of a rewarded-video offer: shown (impression), pressed (clicked), watched.
// Building one also keeps it as its kind's LatestData.
#include <optional>
#include <string>

#include "services/RewardedAdsType.h"

class AnltcRVData {
 public:
  int lastStartedMissionID = 0;
  RewardedAdsLocation rvLocation = RewardedAdsLocation::Shop;
  RewardedAdsType rewardType = RewardedAdsType::SecondChance;
  std::string rewardName;
  int amount = 0;
  bool adAvail = false;

  virtual ~AnltcRVData() = default;

  // The stored last started mission id; when it is 0 or less, 1 + the larger total level index of
  // the last won normal and bonus levels, plus 1 while a stack is in progress.
  static int CurrentMissionID();

 protected:
  AnltcRVData(RewardedAdsLocation location, RewardedAdsType type, std::string name, int amount, bool adAvail);
};

class AnltcRVImpressionData : public AnltcRVData {
 public:
  // adAvail: whether a rewarded video is available now.
  AnltcRVImpressionData(RewardedAdsLocation location, RewardedAdsType type, std::string name, int amount);
  static std::optional<AnltcRVImpressionData> LatestData;
};

class AnltcRVClickedData : public AnltcRVData {
 public:
  AnltcRVClickedData(RewardedAdsLocation location, RewardedAdsType type, std::string name, int amount);
  static std::optional<AnltcRVClickedData> LatestData;
};

class AnltcRVWatchedData : public AnltcRVData {
 public:
  // adAvail is always true.
  AnltcRVWatchedData(RewardedAdsLocation location, RewardedAdsType type, std::string name, int amount);
  static std::optional<AnltcRVWatchedData> LatestData;
};
