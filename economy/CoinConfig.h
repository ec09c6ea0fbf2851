#pragma once
// Every coin amount of the game: plain coins, chests, medal rewards and the daily coin's growth, each
// a curve over the level index. The Calculate* functions read the loaded asset, or the code defaults
// below when content/resources/CoinConfig.json is missing (all curves 0, daily coin 15).
#include <map>
#include <vector>

#include "economy/IncrementValue.h"
#include "engine/core/ConfigAsset.h"
#include "game/LevelType.h"
#include "game/MedalType.h"

class CoinConfig : public engine::ConfigAsset<CoinConfig> {
 public:
  static constexpr const char* ResourceName = "CoinConfig";

  struct MedalReward {
    MedalType medal = MedalType::None;
    IncrementValue value;  // coins for one cheerleader stacked with that medal
  };

  // The win screens' coin offer pays the level reward (multiplier - 1) more times.
  int basicAdsMultiplier = 5;
  IncrementValue freeCoin;       // one plain coin, normal level
  IncrementValue bonusFreeCoin;  // one plain coin, bonus level
  IncrementValue bonusChestCoin;
  std::vector<MedalReward> medalRewards;
  std::vector<MedalReward> bonusMedalRewards;
  // The daily coin never reads below this.
  int startDailyCoin = 15;
  // Fraction of a won level's reward by which the daily coin grows (0.1 is a tenth).
  IncrementValue dailyCoinAddPercentage;

  // The loaded asset, or a default-constructed one when the file is missing.
  static const CoinConfig& Current();

  // Coins for one plain coin: truncated toward zero.
  static int CalculateFreeCoin(int level, LevelType type);
  // Coins for one chest: truncated toward zero.
  static int CalculateBonusChestCoin(int level);
  // The level reward: for each medal, the first row of the level type's table with that medal, its
  // value rounded to the nearest integer (halves to even); medals without a row earn nothing.
  static int CalculateMedalRewards(const std::vector<MedalType>& medals, int level, LevelType levelType);
  // One entry per row of the level type's table (a repeated medal keeps its first row).
  static std::map<MedalType, int> CalculateMedalRewards(int level, LevelType levelType);
  // Growth of the daily coin after a win with reward medalReward: ceiling of fraction x reward.
  // levelType does not change the result.
  static int CalculateDailyCoinAdd(int medalReward, int level, LevelType levelType);
  // What watching the win screens' coin offer adds: levelReward x max(0, basicAdsMultiplier - 1).
  static int CalculateAdsMultipliedCoin(int levelReward);

  const std::vector<MedalReward>& RewardsFor(LevelType levelType) const {
    return levelType == LevelType::Bonus ? bonusMedalRewards : medalRewards;
  }
};

// {"medal": "Gold", "value": {...}}; medal by member name or number.
void FromJson(engine::JsonReader& r, CoinConfig::MedalReward& reward);
// {"basicAdsMultiplier": 5, "freeCoin": {...}, "bonusFreeCoin": {...}, "bonusChestCoin": {...},
//  "medalRewards": [...], "bonusMedalRewards": [...], "startDailyCoin": 15, "dailyCoinAddPercentage": {...}}
void FromJson(engine::JsonReader& r, CoinConfig& config);
