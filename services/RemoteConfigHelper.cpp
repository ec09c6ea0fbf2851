/*
 * Turns remote configuration texts into typed values, using the caller's default when a text is
 * empty or does not parse. Each getter fetches its text through RemoteText, where
 * remoteValueSource takes precedence over the SDK, and passes it to the matching Parse function.
 * Apart from that, a component instance waits for the fetch in two ways, by event and by a polling
 * routine, and both end in MarkReady, which sets the shared flag and raises OnRemoteReady. The
 * getters do not consult that flag: called early, they read whatever the source holds then.
 */
#include "services/RemoteConfigHelper.h"

#include <cctype>
#include <charconv>
#include <climits>
#include <type_traits>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/platform/PublisherSdk.h"

std::function<std::string(const std::string&)> RemoteConfigHelper::remoteValueSource;
bool RemoteConfigHelper::isRemoteReady = false;
engine::Event<bool> RemoteConfigHelper::OnRemoteReady;

namespace {
const char* BoolText(bool v) { return v ? "True" : "False"; }

// The range '\t' to '\r' covers tab, line feed, vertical tab, form feed and carriage return. NUL
// counts as blank too.
bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r') || c == '\0'; }

// " 42\n" gives "42"; in an all-blank text b runs up to e and the result is "".
std::string Trimmed(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && IsBlank(s[b])) ++b;
  while (e > b && IsBlank(s[e - 1])) --e;
  return s.substr(b, e - b);
}

// Only a is lowered, so b must be given in lower case. The closing length check rejects longer
// texts: "trueish" matches all 4 characters of "true" but has 7.
bool EqualsIgnoreCase(const std::string& a, const char* b) {
  size_t n = 0;
  for (; b[n]; ++n)
    if (n >= a.size() || std::tolower(static_cast<unsigned char>(a[n])) != b[n]) return false;
  return n == a.size();
}

// Drops one leading '+' (from_chars only knows '-'); a second sign stays and fails the parse.
std::string WithoutPlus(const std::string& s) {
  // "+5" becomes "5". "+-5" is passed on whole, since stripping its plus would make it read as -5.
  // A lone "+" stays as well and fails the parse.
  if (s.size() > 1 && s[0] == '+' && s[1] != '-' && s[1] != '+') return s.substr(1);
  return s;
}

template <class T>
bool ParseNumber(const std::string& text, T& out) {
  std::string s = WithoutPlus(Trimmed(text));
  if (s.empty()) return false;
  const char* first = s.data();
  const char* last = s.data() + s.size();
  std::from_chars_result res;
  if constexpr (std::is_floating_point_v<T>) {
    // The general format takes both "0.5" and "5e-1" whatever the locale. The texts "inf" and
    // "nan" parse as well, so a finite result is not guaranteed.
    res = std::from_chars(first, last, out, std::chars_format::general);
  } else {
    res = std::from_chars(first, last, out, 10);
  }
  // Both tests are needed. The pointer test rejects leftovers: "12px" stops at 'p', and "3.5" read
  // as an int stops at '.'. The error test rejects values out of range, such as 2147483648 for a
  // 32-bit int.
  return res.ec == std::errc() && res.ptr == last;
}
}  // namespace

std::string RemoteConfigHelper::RemoteText(const std::string& key) {
  return remoteValueSource ? remoteValueSource(key) : engine::PublisherSdk::Get().RemoteValue(key);
}

void RemoteConfigHelper::ResetWaiterForTests() {
  isRemoteReady = false;
  OnRemoteReady.Clear();
}

void RemoteConfigHelper::Awake() {
  // The event covers a fetch that ends from now on. One that ended earlier is caught by the
  // routine's own check of the SDK.
  fetchToken_ = engine::PublisherSdk::Get().RemoteFetchCompleted().Add([this](bool r) { OnRemoteConfigReady(r); });
  StartRoutine(TimeOutCheck());
}

void RemoteConfigHelper::OnDestroy() {
  if (fetchToken_) engine::PublisherSdk::Get().RemoteFetchCompleted().Remove(fetchToken_);
  fetchToken_ = 0;
}

void RemoteConfigHelper::MarkReady() {
  // Set before the event is raised, so a listener that calls IsRemoteReady() sees true. It means
  // that the waiting is over, not that values arrived: a timeout sets it too.
  isRemoteReady = true;
  OnRemoteReady.Invoke(true);
}

engine::Routine RemoteConfigHelper::TimeOutCheck() {
  float remaining = RemoteTimeOut;
  while (true) {
    // Completion is tested before the limit, so a fetch found done at the last check is not logged
    // as a timeout. With the default 4 the checks see 4, 3, 2, 1 and 0, and the last one gives up.
    // A limit of 2.5 sees 2.5, 1.5, 0.5 and -0.5, so it waits 3 seconds; zero or less is decided
    // at the first check.
    if (engine::PublisherSdk::Get().IsRemoteFetchComplete()) {
      engine::Log::Message(fmt::format("RemoteConfig: Remote ready : True remaining time: {0}", remaining));
      MarkReady();
      co_return;
    }
    if (remaining <= 0) {
      engine::Log::Message("RemoteConfig: OnRemoteConfigTimeout");
      MarkReady();
      co_return;
    }
    co_await engine::WaitSeconds(1.0f);
    remaining -= 1.0f;
  }
}

void RemoteConfigHelper::OnRemoteConfigReady(bool result) {
  // The result goes to the log alone. A failed fetch also ends the wait, and the getters then work
  // with what the source has.
  engine::Log::Message(std::string("RemoteConfig: OnRemoteConfigReady - ") + BoolText(result));
  MarkReady();
}

bool RemoteConfigHelper::GetBool(const std::string& key, bool defaultVal) {
  return ParseBool(key, RemoteText(key), defaultVal);
}

int RemoteConfigHelper::GetInt(const std::string& key, int defaultVal) {
  return ParseInt(key, RemoteText(key), defaultVal);
}

float RemoteConfigHelper::GetFloat(const std::string& key, float defaultVal) {
  return ParseFloat(key, RemoteText(key), defaultVal);
}

std::string RemoteConfigHelper::GetString(const std::string& key, const std::string& defaultVal) {
  return ParseString(key, RemoteText(key), defaultVal);
}

bool RemoteConfigHelper::ParseBool(const std::string& key, const std::string& text, bool defaultVal) {
  engine::Log::Message("SetDefaultConfig:: Enter");
  if (text.empty()) {
    engine::Log::Warning(
        fmt::format("Can't find firebase value for key {0}, returning default value ({1})", key, BoolText(defaultVal)));
    return defaultVal;
  }
  const std::string word = Trimmed(text);
  if (EqualsIgnoreCase(word, "true") || EqualsIgnoreCase(word, "false")) {
    const bool value = EqualsIgnoreCase(word, "true");
    engine::Log::Message("Returning remote bool value : " + key + " , " + BoolText(value));
    return value;
  }
  // Compares the untrimmed text, unlike the words above: "1" is true, but " 1" falls through to
  // the default.
  if (text == "1") {
    engine::Log::Message("Returning remote string value : " + key + " , 1");
    return true;
  }
  if (text == "0") {
    engine::Log::Message("Returning remote string value : " + key + " , 0");
    return false;
  }
  engine::Log::Warning(fmt::format("Can't parse firebase value {0} for key {1}, returning default value ({2})", text,
                                   key, BoolText(defaultVal)));
  engine::Log::Message("SetDefaultConfig:: Exit: Key = " + key + " Value =" + BoolText(defaultVal));
  return defaultVal;
}

int RemoteConfigHelper::ParseInt(const std::string& key, const std::string& text, int defaultVal) {
  // A text of blanks alone passes this test, fails in ParseNumber and is reported as unparsable,
  // not as missing.
  if (text.empty()) {
    engine::Log::Warning(
        fmt::format("can't find firebase value for key {0}, returning default value ({1})", key, defaultVal));
    return defaultVal;
  }
  int value = 0;
  if (ParseNumber(text, value)) return value;
  engine::Log::Warning(
      fmt::format("can't parse firebase value {0} for key {1}, returning default value ({2})", text, key, defaultVal));
  return defaultVal;
}

float RemoteConfigHelper::ParseFloat(const std::string& key, const std::string& text, float defaultVal) {
  if (text.empty()) {
    engine::Log::Warning(
        fmt::format("can't find firebase value for key {0}, returning default value ({1})", key, defaultVal));
    return defaultVal;
  }
  float value = 0;
  if (ParseNumber(text, value)) return value;
  engine::Log::Warning(
      fmt::format("can't parse firebase value {0} for key {1}, returning default value ({2})", text, key, defaultVal));
  return defaultVal;
}

std::string RemoteConfigHelper::ParseString(const std::string& key, const std::string& text,
                                            const std::string& defaultVal) {
  engine::Log::Message("GetString:: Enter");
  std::string value = text;
  // Nothing is trimmed here, so a text of one space counts as a value and is returned as it is.
  if (value.empty()) {
    engine::Log::Message("GetString:: Value null | Return default : " + defaultVal);
    value = defaultVal;
  }
  engine::Log::Message("GetString:: Exit: Key = " + key + " Value = " + value);
  return value;
}
