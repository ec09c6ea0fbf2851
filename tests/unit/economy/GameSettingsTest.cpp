/*
 * Checks how the on/off settings are stored, defaulted, cached and announced. SetSetting writes 0
 * or 1 to PlayerPrefs, empties that setting's cache and then runs its listener. Sound() and
 * Vibration() answer from the cache once it is filled, while GetSettingBool goes to the store.
 * Several tests write to PlayerPrefs behind the cache's back, so that store and cache disagree and
 * the answer shows which one was read. They count on starting with nothing stored and nothing
 * cached.
 */
#include "corvane/GameSettings.h"

#include <vector>

#include "EconomyFixture.h"

using Corvane::GameSettings;
using Setting = Corvane::GameSettings::Setting;
using engine::PlayerPrefs;

namespace {

class GameSettingsTest : public EconomyTest {};

TEST_F(GameSettingsTest, RecordsAndKeys) {
  const auto& records = GameSettings::Settings();
  const struct {
    Setting target;
    const char* key;
  } expected[] = {{Setting::Sound, "_Settings_SOUND"},
                  {Setting::Vibration, "_Settings_VIBRATION"},
                  {Setting::Notifications, "_Settings_NOTIFICATIONS"}};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(records[i].target, expected[i].target);
    EXPECT_EQ(records[i].Key(), expected[i].key);
    EXPECT_TRUE(records[i].defaultValue);
    GameSettings::SetSetting(expected[i].target, false);
    // The fallback of -1 tells a missing key from a stored 0.
    EXPECT_EQ(PlayerPrefs::GetInt(expected[i].key, -1), 0) << "stored as the integer 0";
    GameSettings::SetSetting(expected[i].target, true);
    EXPECT_EQ(PlayerPrefs::GetInt(expected[i].key, -1), 1) << "stored as the integer 1";
  }
}

TEST_F(GameSettingsTest, AFreshInstallHasEverySettingOn) {
  EXPECT_TRUE(GameSettings::Sound());
  EXPECT_TRUE(GameSettings::Vibration());
  EXPECT_TRUE(GameSettings::Notifications());
  // The record's own default wins over the argument.
  EXPECT_TRUE(GameSettings::GetSettingBool(Setting::Sound, false));
  EXPECT_FALSE(PlayerPrefs::HasKey("_Settings_SOUND"));
}

TEST_F(GameSettingsTest, StoredIntegersAboveZeroReadAsOn) {
  const struct {
    int stored;
    bool on;
  } cases[] = {{1, true}, {0, false}, {2, true}, {-1, false}};
  for (const auto& c : cases) {
    PlayerPrefs::SetInt("_Settings_VIBRATION", c.stored);
    // The argument is the opposite of the expected answer, so a getter that echoed it would fail.
    // As the record's default is on, the rows for 0 and -1 also show that the stored number
    // decides.
    EXPECT_EQ(GameSettings::GetSettingBool(Setting::Vibration, !c.on), c.on) << c.stored;
  }
  PlayerPrefs::SetString("_Settings_VIBRATION", "0");  // a text is not the stored form: default
  EXPECT_TRUE(GameSettings::GetSettingBool(Setting::Vibration, false));
}

TEST_F(GameSettingsTest, CachedReadsFollowSetSettingAtOnce) {
  EXPECT_TRUE(GameSettings::Sound());  // cached as on
  PlayerPrefs::SetInt("_Settings_SOUND", 0);
  EXPECT_TRUE(GameSettings::Sound()) << "served from the cache";
  EXPECT_FALSE(GameSettings::GetSettingBool(Setting::Sound, true)) << "GetSettingBool never uses the cache";
  EXPECT_TRUE(GameSettings::Sound()) << "and never fills it";

  GameSettings::SetSetting(Setting::Sound, false);
  EXPECT_FALSE(GameSettings::Sound());
  GameSettings::SetSetting(Setting::Sound, true);
  EXPECT_TRUE(GameSettings::Sound());
  // Other settings' caches are left alone.
  EXPECT_TRUE(GameSettings::Vibration());
  // The store now says off while the cache still says on. If writing Sound emptied this cache too,
  // the next read would turn false.
  PlayerPrefs::SetInt("_Settings_VIBRATION", 0);
  GameSettings::SetSetting(Setting::Sound, false);
  EXPECT_TRUE(GameSettings::Vibration());
}

TEST_F(GameSettingsTest, TheListenerRunsAfterTheCacheIsEmptied) {
  std::vector<bool> seen;
  int vibrationCalls = 0;
  // The listener reads through the cache that was filled with "on". Were it run before the cache
  // is emptied, the first entry in seen would be true.
  GameSettings::SetListener(Setting::Sound, [&] { seen.push_back(GameSettings::Sound()); });
  GameSettings::SetListener(Setting::Vibration, [&] { ++vibrationCalls; });
  ASSERT_TRUE(GameSettings::Sound());  // fill the cache with "on"

  GameSettings::SetSetting(Setting::Sound, false);
  GameSettings::SetSetting(Setting::Sound, false);  // every write tells, even without a change
  GameSettings::SetSetting(Setting::Sound, true);
  EXPECT_EQ(seen, (std::vector<bool>{false, false, true}));
  EXPECT_EQ(vibrationCalls, 0);

  // A null listener unregisters the old one, so the next write leaves seen at three entries.
  GameSettings::SetListener(Setting::Sound, nullptr);
  GameSettings::SetSetting(Setting::Sound, false);
  EXPECT_EQ(seen.size(), 3u);
  EXPECT_FALSE(GameSettings::Sound());
}

TEST_F(GameSettingsTest, ASettingWithoutARecordGivesTheDefaultAndWritesNothing) {
  const Setting unknown = static_cast<Setting>(7);
  EXPECT_FALSE(GameSettings::GetSettingBool(unknown, false));
  EXPECT_TRUE(GameSettings::GetSettingBool(unknown, true));
  int calls = 0;
  GameSettings::SetListener(Setting::Sound, [&] { ++calls; });
  GameSettings::SetListener(unknown, [&] { ++calls; });
  GameSettings::SetSetting(unknown, false);
  EXPECT_EQ(calls, 0);
  // The bare prefix is checked too, as a key built from an empty name would be "_Settings_".
  for (const char* key : {"_Settings_SOUND", "_Settings_VIBRATION", "_Settings_NOTIFICATIONS", "_Settings_"})
    EXPECT_FALSE(PlayerPrefs::HasKey(key)) << key;
}

}  // namespace
