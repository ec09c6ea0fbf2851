/*
 * Combines the publishing asset with the values in PublishingSettings and checks the outcome.
 * Effective() works on a copy, so the keys it fills in stay out of the shared instance that
 * AdsEnabled() reads. Validate() judges the object it is called on, so it is meant for the result
 * of Effective().
 */
#include "services/PublishingConfig.h"

#include <cctype>

#include "PublishingSettings.h"
#include "engine/core/Log.h"

namespace {
// Checks the shape alone: exactly 86 characters, each a letter, digit, '-' or '_'. The cast
// matters because isalnum is undefined for a negative char.
bool IsAppLovinKey(const std::string& s) {
  if (s.size() != 86) return false;
  for (char c : s)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_') return false;
  return true;
}
bool IsAppsFlyerKey(const std::string& s) {
  if (s.size() != 22) return false;
  for (char c : s)
    if (!std::isalpha(static_cast<unsigned char>(c))) return false;
  return true;
}
}  // namespace

PublishingConfig PublishingConfig::Effective() {
  const PublishingConfig* asset = Instance();
  PublishingConfig c = asset ? *asset : PublishingConfig{};
  // An empty build value keeps the asset's package name, while the two keys below are overwritten
  // even by an empty value.
  if (*PublishingSettings::GoogleAppPackageName) c.googleAppPackageName = PublishingSettings::GoogleAppPackageName;
  c.appLovinKey = PublishingSettings::AppLovinKey;
  c.appsFlyerDevKey = PublishingSettings::AppsFlyerDevKey;
  return c;
}

bool PublishingConfig::AdsEnabled() {
  const PublishingConfig* c = Instance();
  // Keep this fallback equal to the member's initializer, which Effective() relies on when there
  // is no asset.
  return c ? c->adsEnabled : true;
}

std::string PublishingConfig::Validate() const {
  std::string out;
  auto add = [&](const char* m) {
    if (!out.empty()) out += ",\n";
    out += m;
  };
  // The default package name contains '?', so a config in which nobody set one fails just as an
  // empty one does.
  if (googleAppPackageName.empty() || googleAppPackageName.find('?') != std::string::npos)
    add("NULL GOOGLE APP PACKAGE NAME");
  if (!IsAppsFlyerKey(appsFlyerDevKey)) add("NULL APPSFLYER KEY");
  if (!IsAppLovinKey(appLovinKey)) add("NULL APPLOVIN KEY");
  return out;
}

void FromJson(engine::JsonReader& r, PublishingConfig& c) {
  r.Read("googleAppPackageName", c.googleAppPackageName);
  r.Read("appleAppId", c.appleAppId);
  r.Read("appleAppBundleId", c.appleAppBundleId);
  r.Read("adsEnabled", c.adsEnabled);
  r.Read("interstitialEnabled", c.interstitialEnabled);
  r.Read("interstitialInterval", c.interstitialInterval);
  r.Read("interstitialIntervalPostRewarded", c.interstitialIntervalPostRewarded);
  // Keys are build settings: one found in the asset is a secret in the repository. It is ignored
  // and named (never its value) so it can be moved out.
  for (const char* key : {"appLovinKey", "appsFlyerDevKey"}) {
    // Read into a local so that c's own key fields stay untouched; an empty string gives no
    // warning.
    std::string ignored;
    if (r.Read(key, ignored) && !ignored.empty())
      engine::Log::Warning(std::string("PublishingConfig: \"") + key +
                           "\" is a build setting and is ignored in the asset; move it to the publishing settings");
  }
}
