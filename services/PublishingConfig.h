#pragma once
// Publishing settings of a build: store identifiers, SDK keys, and the switch that lets the screens
// offer rewarded videos at all.
#include <cstdint>
#include <string>

#include "engine/core/ConfigAsset.h"

class PublishingConfig : public engine::ConfigAsset<PublishingConfig> {
 public:
  static constexpr const char* ResourceName = "PublishingConfig";

  std::string googleAppPackageName = "com.ostrin.???";
  std::string appleAppId = "123123???";
  std::string appleAppBundleId = "com.ostrin.???";
  bool adsEnabled = true;
  // Pacing belongs to the SDK; these are passed to it and not read by the game.
  bool interstitialEnabled = true;
  int64_t interstitialInterval = 30;
  int64_t interstitialIntervalPostRewarded = 30;
  // Build settings (see cmake/PublishingSettings.cmake): filled in by Effective(), never read from
  // the asset and never written to a log.
  std::string appLovinKey;
  std::string appsFlyerDevKey;

  // The asset (or the defaults without one) with the build's publishing settings filled in.
  static PublishingConfig Effective();

  // adsEnabled of the asset, true when the asset is missing.
  static bool AdsEnabled();
  // Build check: the missing values joined by ",\n" ("NULL GOOGLE APP PACKAGE NAME",
  // "NULL APPSFLYER KEY", "NULL APPLOVIN KEY"); empty when everything is set.
  std::string Validate() const;
};

void FromJson(engine::JsonReader& r, PublishingConfig& c);
