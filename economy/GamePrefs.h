#pragma once
// Progress and economy kept in the key-value store. GamePrefs holds nothing itself: every property
// reads or writes the store on each call, and every write is saved at once.
//
// Flags are stored as the texts "1" and "0" (never as integers, unlike the settings and catalogue
// flags); a flag whose text is not a decimal integer reads as its default.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/MedalType.h"

class GamePrefs {
 public:
  GamePrefs() = delete;

  static constexpr const char* CoinKey = "COIN";
  static constexpr const char* LastFinishedLevelKey = "LEVEL_LAST_FINISHED";
  static constexpr const char* LastPlayedLevelKey = "LEVEL_LAST_PLAYED";
  static constexpr const char* LastFinishedBonusLevelKey = "BONUS_LEVEL_LAST_FINISHED";
  static constexpr const char* LastPlayedBonusLevelKey = "BONUS_LEVEL_LAST_PLAYED";
  static constexpr const char* LastPlayedStackedKey = "LEVEL_STACKED";
  static constexpr const char* DailyCoinKey = "DAILY_COIN";
  static constexpr const char* DailyCoinLastReceivedKey = "DAILY_COIN_LAST_RECEIVED";
  static constexpr const char* BonusLevelProgressKey = "PROGRESS_BONUS_LEVEL";
  static constexpr const char* ChestKeysKey = "PROGRESS_CHEST_KEYS";
  static constexpr const char* IsNewRunKey = "RUN_IS_NEW";
  static constexpr const char* AskedNotiKey = "ASKED_NOTI";
  static constexpr const char* UserRatedKey = "USER_RATED";
  static constexpr const char* LastOpenAppVersionKey = "APP_LAST_OPEN_VERSION";
  static constexpr const char* LastStartedMissionIDKey = "MISSION_ID_LAST_STARTED";

  // The coin balance (0 on a fresh install).
  static int Coin();
  static void SetCoin(int value);
  // Adds a non-negative amount (the balance stops at the largest integer); a negative one does nothing.
  static void AddCoin(int coinAmount);
  // Takes a non-negative amount when the balance covers it; otherwise does nothing. Callers that must
  // know whether it went through compare Coin() with the price first.
  static void SpendCoin(int coinAmount);

  // Index of the last normal / bonus level won; -1 before the first win.
  static int LastFinishedLevel();
  static void SetLastFinishedLevel(int value);
  static int LastFinishedBonusLevel();
  static void SetLastFinishedBonusLevel(int value);
  // Index of the last normal / bonus level started; a write stores max(0, value).
  static int LastPlayedLevel();
  static void SetLastPlayedLevel(int value);
  static int LastPlayedBonusLevel();
  static void SetLastPlayedBonusLevel(int value);

  // Medals of the cheerleaders already on the stack of the level in progress, in stacking order.
  static std::vector<MedalType> LastPlayedStacked();
  // An absent list (nullopt) stores the empty text, like an empty one.
  static void SetLastPlayedStacked(const std::optional<std::vector<MedalType>>& medals);

  // What the next daily coin pays: never below the coin configuration's startDailyCoin.
  static int DailyCoin();
  static void SetDailyCoin(int value);
  // Whole days from 1 January 2019, 00:00 local time, to the last payment of the daily coin.
  static int DailyCoinLastReceived();
  static void SetDailyCoinLastReceived(int value);

  // Progress toward the next bonus level, 0 to 1.
  static float BonusLevelProgress();
  static void SetBonusLevelProgress(float value);
  // Keys collected, 0 to 3 (the callers cap it).
  static int ChestKeys();
  static void SetChestKeys(int value);

  static bool IsNewRun();  // true on a fresh install
  static void SetIsNewRun(bool value);
  static bool AskedNoti();
  static void SetAskedNoti(bool value);
  static bool UserRated();
  static void SetUserRated(bool value);

  static std::string LastOpenAppVersion();  // "0.0" on a fresh install
  static void SetLastOpenAppVersion(const std::string& value);
  static int LastStartedMissionID();
  static void SetLastStartedMissionID(int value);

  // A flag stored as text: "1"/"0" by default, parsed as a decimal integer, true when above 0.
  static bool PrefsGetBool(const std::string& key, bool defaultValue);
  static void PrefsSetBool(const std::string& key, bool value);

  // The text form of the medal list: numbers joined by "," ("1,3,0"); reading skips every piece that
  // is not an integer and keeps the others as they are.
  static std::string FormatMedalList(const std::vector<MedalType>& medals);
  static std::vector<MedalType> ParseMedalList(std::string_view text);
  // A decimal integer with optional sign and surrounding white space that fits in 32 bits.
  static std::optional<int> ParseDecimalInt(std::string_view text);
};
