/*
 * Turns the coin curves into whole coin amounts. The Calculate functions take the config from
 * Current, evaluate a curve at the level and round by the rule of that amount: truncation for
 * coins and chests, half to even for medals, ceiling for daily growth. Results end in ToInt, which
 * clamps them to the int range. FromJson fills the fields and warns about repeated medals, whose
 * later rows the calculations ignore.
 */
#include "economy/CoinConfig.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <set>
#include <string>

namespace {

// Float to int without undefined behaviour: NaN gives 0, values past the int range stop at its ends.
int ToInt(float integral) {
  if (std::isnan(integral)) return 0;
  // The limit is 2^31, which a float holds exactly; INT_MAX itself would round up to it, so the
  // comparison has to be >=.
  if (integral >= 2147483648.0f) return INT_MAX;
  if (integral <= -2147483648.0f) return INT_MIN;
  return static_cast<int>(integral);
}

// Sums and products are built in long long and clamped here, so a huge reward stops at INT_MAX
// instead of wrapping.
int ToInt(long long v) {
  if (v > INT_MAX) return INT_MAX;
  if (v < INT_MIN) return INT_MIN;
  return static_cast<int>(v);
}

int Truncate(float v) { return ToInt(std::trunc(v)); }

// Nearest integer, halves to the even neighbour (2.5 -> 2, 3.5 -> 4), whatever the FPU rounding mode.
int RoundHalfEven(float v) {
  // For an infinity the subtraction below would give NaN; ToInt already handles both.
  if (!std::isfinite(v)) return ToInt(v);
  float f = std::floor(v);
  float frac = v - f;  // exact for every float
  // A half moves up only from an odd floor: 3.5 has floor 3 and becomes 4, 2.5 stays at 2.
  // Negative values work as well: -2.5 has floor -3, fmod gives -1, and the result is -2. That is
  // why the test is against 0 and not 1.
  if (frac > 0.5f || (frac == 0.5f && std::fmod(f, 2.0f) != 0.0f)) f += 1.0f;
  return ToInt(f);
}

// The pointer refers into rows and is valid only while that vector is unchanged.
const CoinConfig::MedalReward* FirstRow(const std::vector<CoinConfig::MedalReward>& rows, MedalType medal) {
  for (const CoinConfig::MedalReward& row : rows)
    if (row.medal == medal) return &row;
  return nullptr;
}

const std::map<std::string, MedalType>& MedalNames() {
  static const std::map<std::string, MedalType> names = {
      {"None", MedalType::None}, {"Bronze", MedalType::Bronze}, {"Silver", MedalType::Silver}, {"Gold", MedalType::Gold}};
  return names;
}

void WarnRepeatedMedals(const engine::JsonReader& r, const char* list, const std::vector<CoinConfig::MedalReward>& rows) {
  std::set<MedalType> seen;
  for (const CoinConfig::MedalReward& row : rows)
    if (!seen.insert(row.medal).second)
      engine::Log::Warning(r.File() + ": " + list + " repeats the medal " + MedalTypeName(row.medal) +
                           "; only its first row counts");
}

}  // namespace

const CoinConfig& CoinConfig::Current() {
  // Static, so the returned reference outlives the call when no asset is loaded.
  static const CoinConfig defaults;
  const CoinConfig* loaded = Instance();
  return loaded ? *loaded : defaults;
}

int CoinConfig::CalculateFreeCoin(int level, LevelType type) {
  const CoinConfig& c = Current();
  return Truncate((type == LevelType::Bonus ? c.bonusFreeCoin : c.freeCoin).GetValue(level));
}

int CoinConfig::CalculateBonusChestCoin(int level) { return Truncate(Current().bonusChestCoin.GetValue(level)); }

int CoinConfig::CalculateMedalRewards(const std::vector<MedalType>& medals, int level, LevelType levelType) {
  const std::vector<MedalReward>& rows = Current().RewardsFor(levelType);
  std::map<MedalType, long long> counts;
  for (MedalType m : medals) ++counts[m];
  long long sum = 0;
  // The value is rounded before it is multiplied: three medals worth 2.5 each pay 3 x 2 = 6. This
  // keeps the total in step with the per-medal amounts of the other overload.
  for (const auto& [medal, count] : counts)
    if (const MedalReward* row = FirstRow(rows, medal)) sum += count * RoundHalfEven(row->value.GetValue(level));
  return ToInt(sum);
}

std::map<MedalType, int> CoinConfig::CalculateMedalRewards(int level, LevelType levelType) {
  std::map<MedalType, int> out;
  for (const MedalReward& row : Current().RewardsFor(levelType))
    out.emplace(row.medal, RoundHalfEven(row.value.GetValue(level)));  // emplace keeps the first row
  return out;
}

int CoinConfig::CalculateDailyCoinAdd(int medalReward, int level, LevelType /*levelType*/) {
  float fraction = Current().dailyCoinAddPercentage.GetValue(level);
  // Rounding up means that any positive product adds at least one coin: 0.1 of 25 is 2.5 and adds
  // 3.
  return ToInt(std::ceil(fraction * static_cast<float>(medalReward)));
}

int CoinConfig::CalculateAdsMultipliedCoin(int levelReward) {
  // With multiplier 5 a reward of 100 adds 400. A multiplier of 1 or less adds nothing rather than
  // taking coins away.
  long long times = std::max(0, Current().basicAdsMultiplier - 1);
  return ToInt(static_cast<long long>(levelReward) * times);
}

void FromJson(engine::JsonReader& r, CoinConfig::MedalReward& reward) {
  r.ReadEnum("medal", reward.medal, MedalNames());
  r.Read("value", reward.value);
}

void FromJson(engine::JsonReader& r, CoinConfig& config) {
  r.Read("basicAdsMultiplier", config.basicAdsMultiplier);
  r.Read("freeCoin", config.freeCoin);
  r.Read("bonusFreeCoin", config.bonusFreeCoin);
  r.Read("bonusChestCoin", config.bonusChestCoin);
  r.Read("medalRewards", config.medalRewards);
  r.Read("bonusMedalRewards", config.bonusMedalRewards);
  r.Read("startDailyCoin", config.startDailyCoin);
  r.Read("dailyCoinAddPercentage", config.dailyCoinAddPercentage);
  WarnRepeatedMedals(r, "medalRewards", config.medalRewards);
  WarnRepeatedMedals(r, "bonusMedalRewards", config.bonusMedalRewards);
}
