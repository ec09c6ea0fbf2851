/*
 * Checks how the player's saved values are kept in the key-value store and how they read back. The
 * tests come at it from both sides: they write through GamePrefs and look at the raw entry with
 * PlayerPrefs, or plant a raw entry and read it through GamePrefs. Each test starts on an empty
 * in-memory store, but within a test the entries stay, so the loops write their value before every
 * read. No coin configuration is installed unless a test does so, which makes 15 the lowest daily
 * coin.
 */
#include "economy/GamePrefs.h"

#include <climits>
#include <functional>

#include "EconomyFixture.h"

using engine::PlayerPrefs;

namespace {

class GamePrefsTest : public EconomyTest {};

// The two finished indexes start at -1 and the played ones at 0. The key checks have to come after
// the reads, since they show that reading a default does not store it.
TEST_F(GamePrefsTest, AFreshInstallReadsTheDefaults) {
  EXPECT_EQ(GamePrefs::Coin(), 0);
  EXPECT_EQ(GamePrefs::LastFinishedLevel(), -1);
  EXPECT_EQ(GamePrefs::LastFinishedBonusLevel(), -1);
  EXPECT_EQ(GamePrefs::LastPlayedLevel(), 0);
  EXPECT_EQ(GamePrefs::LastPlayedBonusLevel(), 0);
  EXPECT_TRUE(GamePrefs::LastPlayedStacked().empty());
  EXPECT_EQ(GamePrefs::DailyCoin(), 15);  // startDailyCoin of the code defaults (no asset)
  EXPECT_EQ(GamePrefs::DailyCoinLastReceived(), 0);
  EXPECT_EQ(GamePrefs::BonusLevelProgress(), 0.0f);
  EXPECT_EQ(GamePrefs::ChestKeys(), 0);
  EXPECT_TRUE(GamePrefs::IsNewRun());
  EXPECT_FALSE(GamePrefs::AskedNoti());
  EXPECT_FALSE(GamePrefs::UserRated());
  EXPECT_EQ(GamePrefs::LastOpenAppVersion(), "0.0");
  EXPECT_EQ(GamePrefs::LastStartedMissionID(), 0);
  // Reading writes nothing.
  EXPECT_FALSE(PlayerPrefs::HasKey("COIN"));
  EXPECT_FALSE(PlayerPrefs::HasKey("RUN_IS_NEW"));
}

// The stored form is what earlier installs left on the device: exact key, value type and text.
TEST_F(GamePrefsTest, EachPropertyWritesItsKeyInItsStoredForm) {
  // The stored form is read with PlayerPrefs and not with the matching getter: a setter and getter
  // that shared the same wrong key would agree with each other and pass.
  struct Case {
    const char* key;
    std::function<void()> write;
    std::function<bool()> storedAsExpected;
  };
  // Numbers are kept as integers or floats, but flags are kept as text. For RUN_IS_NEW the integer
  // read has to return its fallback of -9, which proves that no integer was stored under that key.
  const Case cases[] = {
      {"COIN", [] { GamePrefs::SetCoin(120); }, [] { return PlayerPrefs::GetInt("COIN") == 120; }},
      {"LEVEL_LAST_FINISHED", [] { GamePrefs::SetLastFinishedLevel(4); },
       [] { return PlayerPrefs::GetInt("LEVEL_LAST_FINISHED") == 4; }},
      {"LEVEL_LAST_PLAYED", [] { GamePrefs::SetLastPlayedLevel(5); },
       [] { return PlayerPrefs::GetInt("LEVEL_LAST_PLAYED") == 5; }},
      {"BONUS_LEVEL_LAST_FINISHED", [] { GamePrefs::SetLastFinishedBonusLevel(1); },
       [] { return PlayerPrefs::GetInt("BONUS_LEVEL_LAST_FINISHED") == 1; }},
      {"BONUS_LEVEL_LAST_PLAYED", [] { GamePrefs::SetLastPlayedBonusLevel(2); },
       [] { return PlayerPrefs::GetInt("BONUS_LEVEL_LAST_PLAYED") == 2; }},
      {"LEVEL_STACKED", [] { GamePrefs::SetLastPlayedStacked(std::vector{MedalType::Silver, MedalType::Gold}); },
       [] { return PlayerPrefs::GetString("LEVEL_STACKED") == "2,3"; }},
      {"DAILY_COIN", [] { GamePrefs::SetDailyCoin(33); }, [] { return PlayerPrefs::GetInt("DAILY_COIN") == 33; }},
      {"DAILY_COIN_LAST_RECEIVED", [] { GamePrefs::SetDailyCoinLastReceived(2500); },
       [] { return PlayerPrefs::GetInt("DAILY_COIN_LAST_RECEIVED") == 2500; }},
      {"PROGRESS_BONUS_LEVEL", [] { GamePrefs::SetBonusLevelProgress(0.5f); },
       [] { return PlayerPrefs::GetFloat("PROGRESS_BONUS_LEVEL") == 0.5f; }},
      {"PROGRESS_CHEST_KEYS", [] { GamePrefs::SetChestKeys(3); },
       [] { return PlayerPrefs::GetInt("PROGRESS_CHEST_KEYS") == 3; }},
      {"RUN_IS_NEW", [] { GamePrefs::SetIsNewRun(false); },
       [] { return PlayerPrefs::GetString("RUN_IS_NEW") == "0" && PlayerPrefs::GetInt("RUN_IS_NEW", -9) == -9; }},
      {"ASKED_NOTI", [] { GamePrefs::SetAskedNoti(true); }, [] { return PlayerPrefs::GetString("ASKED_NOTI") == "1"; }},
      {"USER_RATED", [] { GamePrefs::SetUserRated(true); }, [] { return PlayerPrefs::GetString("USER_RATED") == "1"; }},
      {"APP_LAST_OPEN_VERSION", [] { GamePrefs::SetLastOpenAppVersion("1.4.2"); },
       [] { return PlayerPrefs::GetString("APP_LAST_OPEN_VERSION") == "1.4.2"; }},
      {"MISSION_ID_LAST_STARTED", [] { GamePrefs::SetLastStartedMissionID(17); },
       [] { return PlayerPrefs::GetInt("MISSION_ID_LAST_STARTED") == 17; }},
  };
  // The entries pile up in one store, so the reads after the loop also show that no later setter
  // overwrote an earlier value.
  for (const Case& c : cases) {
    c.write();
    EXPECT_TRUE(c.storedAsExpected()) << c.key;
  }
  // And they read back through the properties.
  EXPECT_EQ(GamePrefs::Coin(), 120);
  EXPECT_EQ(GamePrefs::LastFinishedLevel(), 4);
  EXPECT_EQ(GamePrefs::LastFinishedBonusLevel(), 1);
  EXPECT_EQ(GamePrefs::DailyCoin(), 33);
  EXPECT_EQ(GamePrefs::BonusLevelProgress(), 0.5f);
  EXPECT_FALSE(GamePrefs::IsNewRun());
  EXPECT_TRUE(GamePrefs::AskedNoti());
  EXPECT_TRUE(GamePrefs::UserRated());
  EXPECT_EQ(GamePrefs::LastOpenAppVersion(), "1.4.2");
}

TEST_F(GamePrefsTest, MedalListWritesNumbersJoinedByCommas) {
  GamePrefs::SetLastPlayedStacked(std::vector{MedalType::Bronze, MedalType::Gold, MedalType::None});
  // The "<missing>" fallback tells a stored empty text from a key that was never written. None is
  // kept in the list as 0 and not dropped.
  EXPECT_EQ(PlayerPrefs::GetString("LEVEL_STACKED", "<missing>"), "1,3,0");
  EXPECT_EQ(GamePrefs::LastPlayedStacked(), (std::vector{MedalType::Bronze, MedalType::Gold, MedalType::None}));

  GamePrefs::SetLastPlayedStacked(std::vector<MedalType>{});
  EXPECT_EQ(PlayerPrefs::GetString("LEVEL_STACKED", "<missing>"), "");
  EXPECT_TRUE(GamePrefs::LastPlayedStacked().empty());

  GamePrefs::SetLastPlayedStacked(std::vector{MedalType::Silver});
  // Silver is stored just before, so the empty text afterwards shows that an absent list clears
  // the old one and does not leave it in place.
  GamePrefs::SetLastPlayedStacked(std::nullopt);  // an absent list
  EXPECT_EQ(PlayerPrefs::GetString("LEVEL_STACKED", "<missing>"), "");
}

// The texts are planted directly, because most of them could not come from the setter. Each piece
// between commas must be an integer as a whole; spaces around it and a sign are accepted.
TEST_F(GamePrefsTest, MedalListReadingSkipsPiecesThatAreNotIntegers) {
  using M = MedalType;
  struct Case {
    const char* stored;
    std::vector<MedalType> read;
  };
  const Case cases[] = {
      {"1,,x,3", {M::Bronze, M::Gold}},
      {"", {}},
      {",", {}},
      {"2", {M::Silver}},
      {"1,2,", {M::Bronze, M::Silver}},
      {" 2 ,+1,-0", {M::Silver, M::Bronze, M::None}},
      {"7,-1", {static_cast<M>(7), static_cast<M>(-1)}},  // numbers are taken as they are
      {"1.5,3x,99999999999,0x2,3", {M::Gold}},
  };
  for (const Case& c : cases) {
    PlayerPrefs::SetString("LEVEL_STACKED", c.stored);
    EXPECT_EQ(GamePrefs::LastPlayedStacked(), c.read) << '"' << c.stored << '"';
  }
}

// A purchase is paid in full or not at all: 50 from 49 leaves 49, while 49 from 49 leaves 0. A
// negative amount changes nothing, so spending -1 cannot raise the balance of 10.
TEST_F(GamePrefsTest, SpendCoinOnlyWhenTheBalanceCoversIt) {
  struct Case {
    int balance, amount, after;
  };
  const Case cases[] = {{49, 50, 49}, {49, 49, 0}, {49, 1, 48}, {10, -1, 10}, {0, 0, 0}, {0, 1, 0}};
  for (const Case& c : cases) {
    GamePrefs::SetCoin(c.balance);
    GamePrefs::SpendCoin(c.amount);
    EXPECT_EQ(GamePrefs::Coin(), c.after) << c.balance << " - " << c.amount;
  }
}

TEST_F(GamePrefsTest, AddCoinIgnoresNegativeAmountsAndStopsAtTheLargestBalance) {
  GamePrefs::SetCoin(30);
  GamePrefs::AddCoin(-5);
  EXPECT_EQ(GamePrefs::Coin(), 30);
  GamePrefs::AddCoin(0);
  EXPECT_EQ(GamePrefs::Coin(), 30);
  GamePrefs::AddCoin(12);
  EXPECT_EQ(GamePrefs::Coin(), 42);
  // 42 + INT_MAX does not fit an int; the balance stops at INT_MAX.
  GamePrefs::AddCoin(INT_MAX);  // would wrap to a negative balance
  EXPECT_EQ(GamePrefs::Coin(), INT_MAX);
}

// The fallback of -99 differs from every expected number, so each check also proves that the key
// was written. Played indexes are raised to 0 on writing, not on reading: the raw entry itself
// holds 0.
TEST_F(GamePrefsTest, LastPlayedLevelsStoreNoNegativeIndex) {
  GamePrefs::SetLastPlayedLevel(-3);
  EXPECT_EQ(PlayerPrefs::GetInt("LEVEL_LAST_PLAYED", -99), 0);
  GamePrefs::SetLastPlayedBonusLevel(-1);
  EXPECT_EQ(PlayerPrefs::GetInt("BONUS_LEVEL_LAST_PLAYED", -99), 0);
  GamePrefs::SetLastFinishedLevel(-1);  // the finished indexes keep -1 ("none yet")
  EXPECT_EQ(PlayerPrefs::GetInt("LEVEL_LAST_FINISHED", -99), -1);
}

// The getter returns the larger of the stored number and the configured start: 10 reads as 15, and
// 40 stays 40.
TEST_F(GamePrefsTest, DailyCoinNeverReadsBelowTheConfiguredStart) {
  GamePrefs::SetDailyCoin(10);
  EXPECT_EQ(GamePrefs::DailyCoin(), 15);
  EXPECT_EQ(PlayerPrefs::GetInt("DAILY_COIN"), 10);  // the stored number is left alone
  GamePrefs::SetDailyCoin(40);
  EXPECT_EQ(GamePrefs::DailyCoin(), 40);

  CoinConfig c;
  c.startDailyCoin = 50;
  // Nothing is stored again after this, yet the stored 40 now reads as 50: the start is looked up
  // at each read.
  UseCoinConfig(c);
  EXPECT_EQ(GamePrefs::DailyCoin(), 50);
}

// Each text is read with both defaults. Equal answers mean the text was parsed, different ones
// mean the default was used. Only numbers above zero are true, so "-1" is false, and "1.0" or
// "true" is no integer and falls back to the default.
TEST_F(GamePrefsTest, FlagsParseTheirTextAsADecimalInteger) {
  struct Case {
    const char* stored;
    bool readWithDefaultFalse, readWithDefaultTrue;
  };
  const Case cases[] = {
      {"1", true, true},    {"0", false, false},   {"2", true, true},      {"-1", false, false},
      {" 1 ", true, true},  {"+1", true, true},    {"007", true, true},    {"00", false, false},
      {"yes", false, true}, {"", false, true},     {"1.0", false, true},   {"true", false, true},
  };
  for (const Case& c : cases) {
    PlayerPrefs::SetString("FLAG", c.stored);
    EXPECT_EQ(GamePrefs::PrefsGetBool("FLAG", false), c.readWithDefaultFalse) << '"' << c.stored << '"';
    EXPECT_EQ(GamePrefs::PrefsGetBool("FLAG", true), c.readWithDefaultTrue) << '"' << c.stored << '"';
  }
  // A flag key that holds an integer is not a text: it reads as missing.
  PlayerPrefs::SetInt("FLAG", 1);
  EXPECT_FALSE(GamePrefs::PrefsGetBool("FLAG", false));
  // Writing the flag replaces the integer left under the same key with text, so the key reads as a
  // flag again.
  GamePrefs::PrefsSetBool("FLAG", true);
  EXPECT_EQ(PlayerPrefs::GetString("FLAG"), "1");
  GamePrefs::PrefsSetBool("FLAG", false);
  EXPECT_EQ(PlayerPrefs::GetString("FLAG"), "0");
}

// A value outside the enum gives its number as text. Such values can occur, since reading a stored
// medal list keeps numbers like 7 as they are.
TEST(MedalTypeName, NamesMembersAndNumbersOthers) {
  EXPECT_EQ(MedalTypeName(MedalType::None), "None");
  EXPECT_EQ(MedalTypeName(MedalType::Bronze), "Bronze");
  EXPECT_EQ(MedalTypeName(MedalType::Silver), "Silver");
  EXPECT_EQ(MedalTypeName(MedalType::Gold), "Gold");
  EXPECT_EQ(MedalTypeName(static_cast<MedalType>(7)), "7");
}

}  // namespace
