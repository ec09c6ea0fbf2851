/*
 * Reads and writes boolean settings in the key-value store, with a cache and one listener for
 * each. Both live in a single static State indexed by the enum's number, so the enum values must
 * stay within the array sizes. A write goes to the store first and then through the record's
 * onChanged, which empties the cache before it calls the listener.
 */
#include "corvane/GameSettings.h"

#include <optional>

#include "engine/store/KeyValueStore.h"

namespace Corvane {
namespace {

struct State {
  std::array<std::optional<bool>, 3> caches;
  std::array<std::function<void()>, 3> listeners;
};

State& GetState() {
  static State state;
  return state;
}

size_t IndexOf(GameSettings::Setting s) { return static_cast<size_t>(s); }

}  // namespace

const std::array<GameSettings::SettingBase, 3>& GameSettings::Settings() {
  static const std::array<SettingBase, 3> records = [] {
    auto changed = [](Setting s) {
      return [s] {
        State& st = GetState();
        st.caches[IndexOf(s)].reset();
        // A copy, so a listener that replaces itself is not destroyed while it runs.
        std::function<void()> listener = st.listeners[IndexOf(s)];
        if (listener) listener();
      };
    };
    return std::array<SettingBase, 3>{
        SettingBase{Setting::Sound, "SOUND", true, changed(Setting::Sound)},
        SettingBase{Setting::Vibration, "VIBRATION", true, changed(Setting::Vibration)},
        SettingBase{Setting::Notifications, "NOTIFICATIONS", true, changed(Setting::Notifications)},
    };
  }();
  return records;
}

const GameSettings::SettingBase* GameSettings::Find(Setting target) {
  for (const SettingBase& s : Settings())
    if (s.target == target) return &s;
  return nullptr;
}

bool GameSettings::GetSettingBool(Setting target, bool defaultValue) {
  const SettingBase* s = Find(target);
  if (!s) return defaultValue;
  // A missing key yields the record's default, and a stored number above 0 counts as true.
  return engine::PlayerPrefs::GetInt(s->Key(), s->defaultValue ? 1 : 0) > 0;
}

void GameSettings::SetSetting(Setting target, bool value) {
  const SettingBase* s = Find(target);
  if (!s) return;
  // The store must be written before onChanged runs, or a listener reading the setting would cache
  // the old value again.
  engine::PlayerPrefs::SetInt(s->Key(), value ? 1 : 0);
  if (s->onChanged) s->onChanged();
}

bool GameSettings::ReadCached(Setting target) {
  std::optional<bool>& cache = GetState().caches[IndexOf(target)];
  // An empty optional means "not read yet", which differs from false, so a stored false is cached
  // as well.
  if (!cache) cache = GetSettingBool(target, true);
  return *cache;
}

bool GameSettings::Sound() { return ReadCached(Setting::Sound); }
bool GameSettings::Vibration() { return ReadCached(Setting::Vibration); }
bool GameSettings::Notifications() { return ReadCached(Setting::Notifications); }

void GameSettings::SetListener(Setting target, std::function<void()> listener) {
  size_t i = IndexOf(target);
  // A value outside the enum is ignored; a negative one becomes a huge size_t and fails the same
  // test.
  if (i < 3) GetState().listeners[i] = std::move(listener);
}

void GameSettings::ClearCaches() {
  // Listeners are not told; the next cached read goes to the store.
  for (std::optional<bool>& c : GetState().caches) c.reset();
}

}  // namespace Corvane
