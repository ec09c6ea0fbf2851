/*
 * Saved progress is read and written one key at a time: a getter names the value used when its key
 * is missing, and a setter overwrites that key. Flags and the medal list travel as text and come
 * back through ParseDecimalInt, so malformed text ends as a default or a skipped piece, not an
 * error. AddCoin and SpendCoin read the balance and then write it, so another write to the same
 * key between the two steps would be lost.
 */
#include "economy/GamePrefs.h"

#include <algorithm>
#include <charconv>
#include <climits>

#include "economy/CoinConfig.h"
#include "engine/store/KeyValueStore.h"

using engine::PlayerPrefs;

int GamePrefs::Coin() { return PlayerPrefs::GetInt(CoinKey, 0); }
void GamePrefs::SetCoin(int value) { PlayerPrefs::SetInt(CoinKey, value); }

void GamePrefs::AddCoin(int coinAmount) {
  if (coinAmount < 0) return;
  int coin = Coin();
  // The test subtracts from INT_MAX instead of adding first, because the sum itself could
  // overflow. With a balance of INT_MAX - 5 and an amount of 10, the balance exceeds INT_MAX - 10
  // and INT_MAX is stored.
  SetCoin(coin > INT_MAX - coinAmount ? INT_MAX : coin + coinAmount);
}

void GamePrefs::SpendCoin(int coinAmount) {
  // Without this check a negative amount would pass the balance test and add coins: -5 against 10
  // would store 15.
  if (coinAmount < 0) return;
  int coin = Coin();
  if (coin < coinAmount) return;
  SetCoin(coin - coinAmount);
}

int GamePrefs::LastFinishedLevel() { return PlayerPrefs::GetInt(LastFinishedLevelKey, -1); }
void GamePrefs::SetLastFinishedLevel(int value) { PlayerPrefs::SetInt(LastFinishedLevelKey, value); }
int GamePrefs::LastFinishedBonusLevel() { return PlayerPrefs::GetInt(LastFinishedBonusLevelKey, -1); }
void GamePrefs::SetLastFinishedBonusLevel(int value) { PlayerPrefs::SetInt(LastFinishedBonusLevelKey, value); }
int GamePrefs::LastPlayedLevel() { return PlayerPrefs::GetInt(LastPlayedLevelKey, 0); }
// The clamp applies on writing only; the getter returns whatever the store holds.
void GamePrefs::SetLastPlayedLevel(int value) { PlayerPrefs::SetInt(LastPlayedLevelKey, std::max(0, value)); }
int GamePrefs::LastPlayedBonusLevel() { return PlayerPrefs::GetInt(LastPlayedBonusLevelKey, 0); }
void GamePrefs::SetLastPlayedBonusLevel(int value) {
  PlayerPrefs::SetInt(LastPlayedBonusLevelKey, std::max(0, value));
}

std::vector<MedalType> GamePrefs::LastPlayedStacked() {
  return ParseMedalList(PlayerPrefs::GetString(LastPlayedStackedKey, ""));
}
void GamePrefs::SetLastPlayedStacked(const std::optional<std::vector<MedalType>>& medals) {
  PlayerPrefs::SetString(LastPlayedStackedKey, medals ? FormatMedalList(*medals) : "");
}

int GamePrefs::DailyCoin() {
  // The floor is applied on each read and is not written back, so a raised startDailyCoin takes
  // effect at once even over a smaller stored amount. With a floor of 50, a stored 20 reads as 50
  // and a stored 80 as 80.
  return std::max(CoinConfig::Current().startDailyCoin, PlayerPrefs::GetInt(DailyCoinKey, 0));
}
void GamePrefs::SetDailyCoin(int value) { PlayerPrefs::SetInt(DailyCoinKey, value); }
int GamePrefs::DailyCoinLastReceived() { return PlayerPrefs::GetInt(DailyCoinLastReceivedKey, 0); }
void GamePrefs::SetDailyCoinLastReceived(int value) { PlayerPrefs::SetInt(DailyCoinLastReceivedKey, value); }

float GamePrefs::BonusLevelProgress() { return PlayerPrefs::GetFloat(BonusLevelProgressKey, 0.0f); }
void GamePrefs::SetBonusLevelProgress(float value) { PlayerPrefs::SetFloat(BonusLevelProgressKey, value); }
int GamePrefs::ChestKeys() { return PlayerPrefs::GetInt(ChestKeysKey, 0); }
void GamePrefs::SetChestKeys(int value) { PlayerPrefs::SetInt(ChestKeysKey, value); }

bool GamePrefs::IsNewRun() { return PrefsGetBool(IsNewRunKey, true); }
void GamePrefs::SetIsNewRun(bool value) { PrefsSetBool(IsNewRunKey, value); }
bool GamePrefs::AskedNoti() { return PrefsGetBool(AskedNotiKey, false); }
void GamePrefs::SetAskedNoti(bool value) { PrefsSetBool(AskedNotiKey, value); }
bool GamePrefs::UserRated() { return PrefsGetBool(UserRatedKey, false); }
void GamePrefs::SetUserRated(bool value) { PrefsSetBool(UserRatedKey, value); }

std::string GamePrefs::LastOpenAppVersion() { return PlayerPrefs::GetString(LastOpenAppVersionKey, "0.0"); }
void GamePrefs::SetLastOpenAppVersion(const std::string& value) {
  PlayerPrefs::SetString(LastOpenAppVersionKey, value);
}
int GamePrefs::LastStartedMissionID() { return PlayerPrefs::GetInt(LastStartedMissionIDKey, 0); }
void GamePrefs::SetLastStartedMissionID(int value) { PlayerPrefs::SetInt(LastStartedMissionIDKey, value); }

bool GamePrefs::PrefsGetBool(const std::string& key, bool defaultValue) {
  // A missing key yields the default's own text, so it takes the same parsing path as a stored
  // flag. Text such as "2" reads as true and "-1" as false.
  std::optional<int> n = ParseDecimalInt(PlayerPrefs::GetString(key, defaultValue ? "1" : "0"));
  return n ? *n > 0 : defaultValue;
}

void GamePrefs::PrefsSetBool(const std::string& key, bool value) { PlayerPrefs::SetString(key, value ? "1" : "0"); }

std::string GamePrefs::FormatMedalList(const std::vector<MedalType>& medals) {
  std::string out;
  for (size_t i = 0; i < medals.size(); ++i) {
    if (i) out += ',';
    // The enum's number is what gets saved, so renumbering MedalType would change the meaning of
    // lists already stored.
    out += std::to_string(static_cast<int>(medals[i]));
  }
  return out;
}

std::vector<MedalType> GamePrefs::ParseMedalList(std::string_view text) {
  std::vector<MedalType> out;
  size_t start = 0;
  // Each pass handles one piece, and the last one sets start to size + 1, which ends the loop. For
  // "1,,3" start goes 0, 2, 3, 5: the empty middle piece is skipped and the result is 1, 3.
  while (start <= text.size()) {
    size_t end = text.find(',', start);
    if (end == std::string_view::npos) end = text.size();
    if (std::optional<int> n = ParseDecimalInt(text.substr(start, end - start)))
      out.push_back(static_cast<MedalType>(*n));
    start = end + 1;
  }
  return out;
}

std::optional<int> GamePrefs::ParseDecimalInt(std::string_view text) {
  constexpr std::string_view space = " \t\n\v\f\r";
  size_t first = text.find_first_not_of(space);
  // Empty or all-blank text leaves here, so front() below has a character to read.
  if (first == std::string_view::npos) return std::nullopt;
  text = text.substr(first, text.find_last_not_of(space) - first + 1);
  // from_chars accepts a leading minus but not a plus, so the plus is removed by hand. The second
  // check refuses "+" alone and "+-5", which would otherwise parse as -5.
  if (text.front() == '+') {
    text.remove_prefix(1);
    if (text.empty() || text.front() == '-') return std::nullopt;
  }
  int value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first character it can't use, so "12abc" would give 12 without the end
  // check; ec reports missing digits and values outside int.
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}
