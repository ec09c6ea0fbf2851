#pragma once
// The screens' façade over rewarded videos and rewarded interstitials. Stateless: every request
// carries its own callbacks. An unavailable video ends like a skipped one, through onSkip, when the
// SDK answers; onNoAds is accepted and never called.
#include <functional>
#include <string>

#include "services/RewardedAdsType.h"

class AdsCore {
 public:
  AdsCore() = delete;
  static void Init();
  static void PostInit();

  static bool IsRewardedAvailable();
  static void ShowRewarded(RewardedAdsType type, std::function<void()> onComplete, std::function<void()> onSkip,
                           std::function<void()> onNoAds = {});
  static bool IsRewardedInterstitialAvailable(bool force);
  // Placement: the type's name followed by "-rvInter".
  static void ShowRewardedInterstitial(RewardedAdsType type, bool force, std::function<void()> onComplete,
                                       std::function<void()> onSkip);
  static void NotifyRewardedInterPopupShown();
  static void NotifyRewardedInterPopupCancelled();

  static std::string RewardedInterstitialPlacement(RewardedAdsType type);
};
