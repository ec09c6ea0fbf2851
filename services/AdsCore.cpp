/*
 * Thin static layer between the game's rewarded ad requests and QuillManager. Each show call
 * passes on a handler that receives a reward flag and turns it into one of two callbacks, complete
 * or skip. Availability checks and popup notices are forwarded unchanged, and no state is kept
 * here.
 */
#include "services/AdsCore.h"

#include "corvane/SuperLog.h"
#include "engine/core/Log.h"
#include "services/QuillManager.h"

void AdsCore::Init() { Corvane::LogTag("Core", "Init Ads..."); }
void AdsCore::PostInit() { Corvane::LogTag("Core", "Post init Ads..."); }

bool AdsCore::IsRewardedAvailable() { return QuillManager::IsRewardedAdsAvailable(); }

void AdsCore::ShowRewarded(RewardedAdsType type, std::function<void()> onComplete, std::function<void()> onSkip,
                           std::function<void()> /*onNoAds*/) {
  engine::Log::Message("DEBUG_QL:: AdsCore -> ShowRewarded...");
  // The callbacks are moved into the handler, so they stay valid after this function returns.
  // Either may be empty, in which case the outcome is only logged.
  QuillManager::ShowRewardedAds(type, [onComplete = std::move(onComplete), onSkip = std::move(onSkip)](bool reward) {
    if (reward) {
      engine::Log::Message("DEBUG_QL:: AdsCore -> ShowRewarded -> completed, shouldReward = TRUE");
      if (onComplete) onComplete();
    } else {
      engine::Log::Message("DEBUG_QL:: AdsCore -> ShowRewarded -> completed, shouldReward = FALSE");
      if (onSkip) onSkip();
    }
  });
}

bool AdsCore::IsRewardedInterstitialAvailable(bool force) { return QuillManager::IsRewardedInterstitialAvailable(force); }

std::string AdsCore::RewardedInterstitialPlacement(RewardedAdsType type) {
  // The suffix keeps these placements apart from the plain type name: a type named X gives
  // X-rvInter.
  return RewardedAdsTypeName(type) + "-rvInter";
}

void AdsCore::ShowRewardedInterstitial(RewardedAdsType type, bool force, std::function<void()> onComplete,
                                       std::function<void()> onSkip) {
  engine::Log::Message("DEBUG_QL:: AdsCore -> ShowRewardedInterstitial...");
  // Takes a placement string where ShowRewardedAds takes the type itself, and force goes last,
  // after the handler.
  QuillManager::ShowRewardedInterstitial(
      RewardedInterstitialPlacement(type),
      [onComplete = std::move(onComplete), onSkip = std::move(onSkip)](bool reward,
                                                                        const std::optional<nlohmann::json>& ilrd) {
        // The ad data is optional and serves only the log lines here; without it the text reads
        // null. The choice of callback rests on reward alone.
        std::string data = ilrd ? ilrd->dump() : "null";
        if (reward) {
          engine::Log::Message("DEBUG_QL:: AdsCore -> ShowRewardedInterstitial -> completed, shouldReward = TRUE, ilrd data:" +
                               data);
          if (onComplete) onComplete();
        } else {
          engine::Log::Message(
              "DEBUG_QL:: AdsCore -> ShowRewardedInterstitial -> completed, shouldReward = FALSE, ilrd data:" + data);
          if (onSkip) onSkip();
        }
      },
      force);
}

void AdsCore::NotifyRewardedInterPopupShown() { QuillManager::NotifyRewardedInterPopupShown(); }
void AdsCore::NotifyRewardedInterPopupCancelled() { QuillManager::NotifyRewardedInterPopupCancelled(); }
