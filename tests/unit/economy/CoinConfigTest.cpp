/*
 * Checks how coin tuning becomes whole-number payouts: a curve gives a float for a level, and the
 * calculators then truncate it, round it or take its ceiling, depending on the payout. Most tests
 * fill a local CoinConfig and hand it to UseCoinConfig, which installs a copy, so a later change
 * to the local object counts only after another call. The tests at the end cover the defaults
 * without an asset, loading from a JSON file in a temporary folder, and the shipped asset; the two
 * that load call Reset() first, because the fixture has installed "no asset".
 */
#include "economy/CoinConfig.h"

#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "EconomyFixture.h"
#include "economy/GamePrefs.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"

namespace {

using T = IncrementValue::Type;
using C = IncrementValue::ClampType;

// Without a clamp type the bounds a and b have no effect. With C::Both and no bounds given the
// range is 0 to 0, which forces every finite value to 0.
IncrementValue Curve(T type, float start, float delta, C clamp = C::None, float a = 0, float b = 0) {
  IncrementValue v;
  v.type = type;
  v.start = start;
  v.delta = delta;
  v.clampType = clamp;
  v.range = {a, b};
  return v;
}

// A constant curve: the value at every step.
IncrementValue Const(float v) { return Curve(T::Add, v, 0.0f); }

// The expected numbers follow from three formulas. Add is start + delta * step: 10 + 2 * 3 = 16.
// Mult is start * delta^step: 10 * 2^3 = 80. Pow is start^(delta * step): 2^(0.5 * 4) = 4, and
// step 0 gives 1 whatever the start.
TEST(IncrementValueTest, CurvesAndClamps) {
  struct Case {
    const char* what;
    IncrementValue curve;
    int step;
    float value;
  };
  const Case cases[] = {
      {"add", Curve(T::Add, 10, 2), 3, 16},
      {"add, negative step", Curve(T::Add, 10, 2), -2, 6},
      {"mult", Curve(T::Mult, 10, 2), 3, 80},
      {"mult, step 0", Curve(T::Mult, 10, 2), 0, 10},
      {"pow", Curve(T::Pow, 2, 0.5f), 4, 4},
      {"pow, step 0", Curve(T::Pow, 7, 3), 0, 1},
      {"both, bounds given high first: below", Curve(T::Add, 0, 10, C::Both, 50, 5), 0, 5},
      {"both: inside", Curve(T::Add, 0, 10, C::Both, 50, 5), 3, 30},
      {"both: above", Curve(T::Add, 0, 10, C::Both, 50, 5), 10, 50},
      {"min only", Curve(T::Add, 0, 1, C::Min, 5, 50), 2, 5},
      {"min only: no upper bound", Curve(T::Add, 0, 1, C::Min, 5, 50), 70, 70},
      {"max only", Curve(T::Add, 0, 1, C::Max, 50, 5), 70, 50},
      {"max only: no lower bound", Curve(T::Add, 0, 1, C::Max, 50, 5), -2, -2},
      {"new curve", IncrementValue{}, 0, 0},
      {"new curve, far step", IncrementValue{}, 1000, 0},
      {"new range with values still clamps to 0", Curve(T::Add, 10, 2, C::Both), 5, 0},
      // A negative base to a fractional power is NaN; a clamp falls back to its bound.
      {"NaN clamped to the range", Curve(T::Pow, -2, 0.5f, C::Both, 1, 9), 1, 1},
  };
  // Compared exactly and without a tolerance, which works because the expected values are small
  // whole numbers that a float holds exactly.
  for (const Case& c : cases) EXPECT_EQ(c.curve.GetValue(c.step), c.value) << c.what;
}

class CoinConfigTest : public EconomyTest {};

// 0.1 + 1.1 * 9 is 10.000001 in floats but exactly 10 in doubles; the ceiling of the daily growth
// shows the difference.
TEST_F(CoinConfigTest, ArithmeticIsInSinglePrecision) {
  IncrementValue v = Curve(T::Add, 0.1f, 1.1f);
  EXPECT_GT(v.GetValue(9), 10.0f);
  // Tests the example and not the game code: if the double result ever stopped being 10, the check
  // below would no longer prove anything.
  EXPECT_EQ(static_cast<float>(0.1f + 1.1 * 9.0), 10.0f) << "the example no longer tells float from double";
  CoinConfig c;
  c.dailyCoinAddPercentage = v;
  UseCoinConfig(c);
  // With a reward of 1 the share is the curve value itself. The float 10.000001 goes up to 11,
  // while an exact 10 would stay 10.
  EXPECT_EQ(CoinConfig::CalculateDailyCoinAdd(1, 9, LevelType::Normal), 11);
}

// Truncation and rounding down differ below zero: -3.9 becomes -3, not -4. The level type picks
// the curve, freeCoin for 2.9 and bonusFreeCoin for 8.7.
TEST_F(CoinConfigTest, PickupsTruncateTowardZero) {
  CoinConfig c;
  c.freeCoin = Const(2.9f);
  c.bonusFreeCoin = Const(8.7f);
  c.bonusChestCoin = Const(-3.9f);
  UseCoinConfig(c);
  EXPECT_EQ(CoinConfig::CalculateFreeCoin(0, LevelType::Normal), 2);
  EXPECT_EQ(CoinConfig::CalculateFreeCoin(0, LevelType::Bonus), 8);
  EXPECT_EQ(CoinConfig::CalculateBonusChestCoin(3), -3);
  GamePrefs::AddCoin(CoinConfig::CalculateBonusChestCoin(3));  // a negative amount pays nothing
  EXPECT_EQ(GamePrefs::Coin(), 0);

  // The curve is 5 + 0.5 * level held between 5 and 8: level 3 gives 6.5 and pays 6, level 100
  // gives 55 and pays 8.
  c.freeCoin = Curve(T::Add, 5, 0.5f, C::Both, 5, 8);
  UseCoinConfig(c);
  EXPECT_EQ(CoinConfig::CalculateFreeCoin(0, LevelType::Normal), 5);
  EXPECT_EQ(CoinConfig::CalculateFreeCoin(3, LevelType::Normal), 6);  // 6.5
  EXPECT_EQ(CoinConfig::CalculateFreeCoin(100, LevelType::Normal), 8);
}

// A half goes to the even neighbour, so 2.5 pays 2 and 3.5 pays 4, where rounding halves away from
// zero would pay 3 and 4. Anything off the half rounds to the nearest: 2.5001 pays 3.
TEST_F(CoinConfigTest, MedalRewardsRoundHalvesToEven) {
  const struct {
    float value;
    int paid;
  } cases[] = {{2.5f, 2}, {3.5f, 4}, {1.5f, 2}, {0.5f, 0}, {2.4999f, 2}, {2.5001f, 3}, {-2.5f, -2}, {-3.5f, -4}, {7.0f, 7}};
  for (const auto& k : cases) {
    CoinConfig c;
    c.medalRewards = {{MedalType::Gold, Const(k.value)}};
    UseCoinConfig(c);
    EXPECT_EQ(CoinConfig::CalculateMedalRewards({MedalType::Gold}, 0, LevelType::Normal), k.paid) << k.value;
    // The overload without a medal list returns the amount per medal and has to round in the same
    // way as the one that sums.
    EXPECT_EQ(CoinConfig::CalculateMedalRewards(0, LevelType::Normal).at(MedalType::Gold), k.paid) << k.value;
  }
}

// Rounding happens per medal, before the sum. Two Gold at 2.5 and one Silver at 1.5 pay 2 + 2 + 2
// = 6; rounding the total of 6.5 gives 6 too, but two Gold alone would show 4 against 5.
TEST_F(CoinConfigTest, LevelRewardSumsRoundedRowsPerMedal) {
  CoinConfig c;
  c.medalRewards = {{MedalType::Gold, Const(2.5f)}, {MedalType::Silver, Const(1.5f)}};
  c.bonusMedalRewards = {{MedalType::Bronze, Curve(T::Add, 10, 1)}, {MedalType::None, Const(1)}};
  UseCoinConfig(c);
  using M = MedalType;
  // A medal without a row for the level type pays 0. In the bonus case Bronze at level 5 pays 10 +
  // 5, each None pays 1, and Gold adds nothing because only the normal table has it.
  const struct {
    std::vector<MedalType> medals;
    LevelType type;
    int level;
    int reward;
  } cases[] = {
      {{M::Gold, M::Gold, M::Silver}, LevelType::Normal, 0, 2 * 2 + 1 * 2},
      {{}, LevelType::Normal, 0, 0},
      {{M::None, M::Bronze}, LevelType::Normal, 0, 0},  // no rows for them
      {{M::Bronze, M::None, M::None, M::Gold}, LevelType::Bonus, 5, 15 + 2},
      {{static_cast<M>(9)}, LevelType::Bonus, 0, 0},
  };
  for (const auto& k : cases)
    EXPECT_EQ(CoinConfig::CalculateMedalRewards(k.medals, k.level, k.type), k.reward) << k.medals.size();

  auto normal = CoinConfig::CalculateMedalRewards(0, LevelType::Normal);
  EXPECT_EQ(normal, (std::map<MedalType, int>{{M::Gold, 2}, {M::Silver, 2}}));
  // One entry per row of the chosen table, valued at the given level: Bronze is 10 + 20 = 30.
  auto bonus = CoinConfig::CalculateMedalRewards(20, LevelType::Bonus);
  EXPECT_EQ(bonus, (std::map<MedalType, int>{{M::Bronze, 30}, {M::None, 1}}));
}

// The second Gold row, with 99, is never used: two Gold pay 10 + 10, and the map has a single
// entry.
TEST_F(CoinConfigTest, ARepeatedMedalKeepsItsFirstRow) {
  CoinConfig c;
  c.medalRewards = {{MedalType::Gold, Const(10)}, {MedalType::Gold, Const(99)}};
  UseCoinConfig(c);
  EXPECT_EQ(CoinConfig::CalculateMedalRewards({MedalType::Gold, MedalType::Gold}, 0, LevelType::Normal), 20);
  EXPECT_EQ(CoinConfig::CalculateMedalRewards(0, LevelType::Normal), (std::map<MedalType, int>{{MedalType::Gold, 10}}));
}

// The share is reward times percentage, rounded up: 25 * 0.1 = 2.5 gives 3, and -2.5 goes up to
// -2. The reward of 10 also depends on float arithmetic, since 0.1f is slightly more than 0.1 and
// a double product would go up to 2 instead of 1.
TEST_F(CoinConfigTest, DailyCoinGrowthIsTheCeilingOfItsShare) {
  CoinConfig c;
  c.dailyCoinAddPercentage = Const(0.1f);
  UseCoinConfig(c);
  const struct {
    int reward, add;
  } cases[] = {{25, 3}, {10, 1}, {11, 2}, {0, 0}, {1, 1}, {-25, -2}};
  for (const auto& k : cases) {
    EXPECT_EQ(CoinConfig::CalculateDailyCoinAdd(k.reward, 4, LevelType::Normal), k.add) << k.reward;
    EXPECT_EQ(CoinConfig::CalculateDailyCoinAdd(k.reward, 4, LevelType::Bonus), k.add) << k.reward;
  }
  c.dailyCoinAddPercentage = Curve(T::Add, 0.1f, 0.1f, C::Both, 0, 1);  // grows with the level
  UseCoinConfig(c);
  EXPECT_EQ(CoinConfig::CalculateDailyCoinAdd(100, 0, LevelType::Normal), 10);
  // At level 4 the percentage is 0.1 + 0.1 * 4 = 0.5, half of 100.
  EXPECT_EQ(CoinConfig::CalculateDailyCoinAdd(100, 4, LevelType::Normal), 50);
}

// The result is what the offer adds on top of the reward, reward * (multiplier - 1): 30 * 4 = 120.
// A multiplier of 1 or less adds nothing, and a product too large for an int stops at INT_MAX.
TEST_F(CoinConfigTest, AdsOfferMultipliesTheRewardOnlyAboveOne) {
  const struct {
    int multiplier, reward, extra;
  } cases[] = {{5, 30, 120}, {2, 30, 30}, {1, 30, 0}, {0, 30, 0}, {-3, 30, 0}, {3, INT_MAX, INT_MAX}};
  for (const auto& k : cases) {
    CoinConfig c;
    c.basicAdsMultiplier = k.multiplier;
    UseCoinConfig(c);
    EXPECT_EQ(CoinConfig::CalculateAdsMultipliedCoin(k.reward), k.extra) << k.multiplier;
  }
}

// One Gold at 2e9 still fits an int, but two make 4e9, so the sum has to saturate as well as the
// single amounts. The daily percentage is the root of -2 at level 1, which is NaN, and pays 0.
TEST_F(CoinConfigTest, AmountsOutsideTheIntegerRangeSaturate) {
  CoinConfig c;
  c.freeCoin = Const(1e12f);
  c.bonusChestCoin = Const(-1e12f);
  c.medalRewards = {{MedalType::Gold, Const(2e9f)}};
  c.dailyCoinAddPercentage = Curve(T::Pow, -2, 0.5f);  // NaN without a clamp
  UseCoinConfig(c);
  EXPECT_EQ(CoinConfig::CalculateFreeCoin(0, LevelType::Normal), INT_MAX);
  EXPECT_EQ(CoinConfig::CalculateBonusChestCoin(0), INT_MIN);
  EXPECT_EQ(CoinConfig::CalculateMedalRewards({MedalType::Gold, MedalType::Gold}, 0, LevelType::Normal), INT_MAX);
  EXPECT_EQ(CoinConfig::CalculateDailyCoinAdd(10, 1, LevelType::Normal), 0);
}

// Instance() may be null, while Current() still returns a usable configuration. Its curves are 0
// and its medal tables empty, so the calculators pay nothing; only the multiplier and the daily
// start have values.
TEST_F(CoinConfigTest, WithoutTheAssetEverythingUsesTheCodeDefaults) {
  // The fixture has installed "no asset".
  EXPECT_EQ(CoinConfig::Instance(), nullptr);
  EXPECT_EQ(CoinConfig::Current().basicAdsMultiplier, 5);
  EXPECT_EQ(CoinConfig::Current().startDailyCoin, 15);
  EXPECT_EQ(CoinConfig::CalculateFreeCoin(3, LevelType::Normal), 0);
  EXPECT_EQ(CoinConfig::CalculateBonusChestCoin(3), 0);
  EXPECT_EQ(CoinConfig::CalculateMedalRewards({MedalType::Gold}, 3, LevelType::Normal), 0);
  EXPECT_TRUE(CoinConfig::CalculateMedalRewards(3, LevelType::Bonus).empty());
  EXPECT_EQ(CoinConfig::CalculateDailyCoinAdd(100, 3, LevelType::Normal), 0);
  EXPECT_EQ(GamePrefs::DailyCoin(), 15);
}

// Every field is read from its own name, by member name or number, and bad values keep the default.
TEST_F(CoinConfigTest, LoadsEveryFieldFromJson) {
  namespace fs = std::filesystem;
  // The process id in the folder name keeps test processes that run at the same time out of each
  // other's files.
  fs::path root = fs::temp_directory_path() / ("tumblora-coin-" + std::to_string(::getpid()));
  fs::create_directories(root / "resources");
  std::ofstream(root / "resources" / "CoinConfig.json") << R"({
    "basicAdsMultiplier": 4,
    "freeCoin": {"type": "Add", "start": 5, "delta": 0.5, "clampType": "None"},
    "bonusFreeCoin": {"type": 1, "start": 2, "delta": 3, "clampType": 0},
    "bonusChestCoin": {"type": "Pow", "start": 2, "delta": 1, "clampType": "Max", "range": {"a": 20, "b": 3}},
    "medalRewards": [{"medal": "Silver", "value": {"start": 7, "clampType": "Min", "range": {"a": 1, "b": 2}}},
                     {"medal": 3, "value": {"start": 9, "clampType": "None"}}],
    "bonusMedalRewards": [{"medal": "Platinum", "value": {"start": 4, "clampType": "None"}},
                          {"medal": "Bronze", "value": {"start": 11, "clampType": "None"}},
                          {"medal": "Bronze", "value": {"start": 12, "clampType": "None"}}],
    "startDailyCoin": "many",
    "dailyCoinAddPercentage": {"type": 7, "start": 0.25, "clampType": "None"}
  })";
  std::string oldRoot = engine::Resources::Root();
  engine::Resources::SetRoot(root.string());
  // Drops the "no asset" state of the fixture, so that the Instance() call below really loads. The
  // root must already point to the temporary folder by then.
  CoinConfig::Reset();
  // Emptied just before loading, so the messages checked further down can only come from this
  // file.
  engine::Log::ClearRing();
  const CoinConfig* c = CoinConfig::Instance();
  // Put back before the first ASSERT, because a failing ASSERT leaves the test at once and later
  // tests would look for their assets in the deleted folder.
  engine::Resources::SetRoot(oldRoot);
  fs::remove_all(root);

  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->basicAdsMultiplier, 4);
  EXPECT_EQ(c->freeCoin.GetValue(4), 7.0f);
  // The number 1 as type means Mult: 2 * 3^2 = 18.
  EXPECT_EQ(c->bonusFreeCoin.GetValue(2), 18.0f);
  EXPECT_EQ(c->bonusChestCoin.GetValue(4), 16.0f);  // 2^4 under the max 20
  // 2^5 = 32 is above the maximum, so 20 is returned.
  EXPECT_EQ(c->bonusChestCoin.GetValue(5), 20.0f);
  ASSERT_EQ(c->medalRewards.size(), 2u);
  EXPECT_EQ(c->medalRewards[0].medal, MedalType::Silver);
  EXPECT_EQ(c->medalRewards[0].value.GetValue(0), 7.0f);
  EXPECT_EQ(c->medalRewards[1].medal, MedalType::Gold);
  ASSERT_EQ(c->bonusMedalRewards.size(), 3u);
  EXPECT_EQ(c->bonusMedalRewards[0].medal, MedalType::None);  // unknown name: logged, default kept
  EXPECT_EQ(c->startDailyCoin, 15);                           // wrong type: logged, default kept
  EXPECT_EQ(c->dailyCoinAddPercentage.type, IncrementValue::Type::Add);  // out of range: logged, Add
  // The JSON gives no delta, and the value at step 3 is still the start, so a missing delta reads
  // as 0.
  EXPECT_EQ(c->dailyCoinAddPercentage.GetValue(3), 0.25f);
  EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Error, "bonusMedalRewards[0].medal"));
  EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Error, "startDailyCoin"));
  EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Error, "type 7"));
  EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Warning, "bonusMedalRewards repeats the medal Bronze"));
  // All three rows were loaded, but the payout uses the first Bronze row, 11, and not the repeated
  // 12.
  EXPECT_EQ(CoinConfig::CalculateMedalRewards({MedalType::Bronze}, 0, LevelType::Bonus), 11);
}

// The tuning that ships: loads without complaint and pays sensible, ordered amounts on every level.
TEST_F(CoinConfigTest, TheShippedAssetIsSound) {
  CoinConfig::Reset();
  engine::Log::ClearRing();
  const CoinConfig* c = CoinConfig::Instance();
  ASSERT_NE(c, nullptr);
  EXPECT_FALSE(engine::Log::Contains(engine::LogLevel::Error, "CoinConfig"));
  EXPECT_FALSE(engine::Log::Contains(engine::LogLevel::Warning, "CoinConfig"));
  EXPECT_GE(c->basicAdsMultiplier, 2);
  EXPECT_GE(c->startDailyCoin, 1);
  // The store is empty in this test, so the daily coin read here is the start value of the asset.
  EXPECT_EQ(GamePrefs::DailyCoin(), c->startDailyCoin);
  for (LevelType type : {LevelType::Normal, LevelType::Bonus}) {
    // The size is checked first because operator[] below would quietly add a missing medal with
    // the value 0.
    ASSERT_EQ(CoinConfig::CalculateMedalRewards(0, type).size(), 3u);
    for (int level = 0; level <= 300; ++level) {
      auto r = CoinConfig::CalculateMedalRewards(level, type);
      EXPECT_GT(r[MedalType::Bronze], 0) << level;
      EXPECT_LT(r[MedalType::Bronze], r[MedalType::Silver]) << level;
      EXPECT_LT(r[MedalType::Silver], r[MedalType::Gold]) << level;
      int coin = CoinConfig::CalculateFreeCoin(level, type);
      EXPECT_GE(coin, 1) << level;
      EXPECT_GT(CoinConfig::CalculateBonusChestCoin(level), coin) << level;
      // Compares neighbouring levels, so the last round also covers level 301.
      EXPECT_GE(CoinConfig::CalculateFreeCoin(level + 1, type), coin) << "coins never shrink, level " << level;
    }
  }
  EXPECT_GT(CoinConfig::CalculateDailyCoinAdd(100, 0, LevelType::Normal), 0);
}

}  // namespace
