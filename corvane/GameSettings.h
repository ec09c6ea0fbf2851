#pragma once
// The three user settings (sound, vibration, notifications), stored as integers 1/0 under
// "_Settings_" + prefKey. Reads through Sound()/Vibration()/Notifications() are cached; a change
// through SetSetting empties that setting's cache and then tells its listener, which therefore
// reads the new value.
#include <array>
#include <functional>
#include <string>

namespace Corvane {

class GameSettings {
 public:
  enum class Setting : int { Sound = 0, Vibration = 1, Notifications = 2 };

  struct SettingBase {
    Setting target;
    std::string prefKey;
    bool defaultValue = true;
    std::function<void()> onChanged;  // invoked after every write

    std::string Key() const { return KeyPrefix + prefKey; }
  };

  static constexpr const char* KeyPrefix = "_Settings_";

  GameSettings() = delete;

  static bool Sound();
  static bool Vibration();
  static bool Notifications();

  // Reads the store (never the cache): the record's own default applies; defaultValue only when the
  // setting has no record.
  static bool GetSettingBool(Setting target, bool defaultValue);
  // Stores 1 or 0 and invokes the record's onChanged; does nothing for a setting without a record.
  static void SetSetting(Setting target, bool value);

  // The one listener told after a change of that setting (replaces the previous; empty to remove).
  static void SetListener(Setting target, std::function<void()> listener);

  // The records, in the order Sound, Vibration, Notifications.
  static const std::array<SettingBase, 3>& Settings();
  // Forgets every cached value (after the store behind them has been replaced).
  static void ClearCaches();

 private:
  static const SettingBase* Find(Setting target);
  static bool ReadCached(Setting target);
};

}  // namespace Corvane
