#include "engine/platform/PublisherSdk.h"

#include "engine/platform/LocalPublisherSdk.h"

namespace engine {

namespace {
PublisherSdk* gSdk = nullptr;

// The stand-in used before an application installs its SDK: nothing fills, nothing is fetched.
PublisherSdk& StandIn() {
  static LocalPublisherSdk sdk([] {
    LocalPublisherSdk::Settings s;
    s.interstitialFill = false;
    s.rewardedFill = false;
    s.rewardedInterstitialFill = false;
    s.fetchDelaySeconds = -1;
    s.online = false;
    return s;
  }());
  return sdk;
}
}  // namespace

PublisherSdk& PublisherSdk::Get() { return gSdk ? *gSdk : StandIn(); }

void PublisherSdk::SetInstance(PublisherSdk* sdk) { gSdk = sdk; }

std::string AnalyticsValueText(const AnalyticsValue& v) {
  if (const int* i = std::get_if<int>(&v)) return std::to_string(*i);
  return std::get<std::string>(v);
}

}  // namespace engine
