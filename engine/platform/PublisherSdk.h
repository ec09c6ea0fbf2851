#pragma once
// The publisher SDK as the game sees it: ads, banner, remote configuration, analytics, consent,
// rate prompt and connectivity. One instance serves the whole process; the application installs
// it with SetInstance, and until then Get() answers with a quiet local stand-in (no fill, no
// remote fetch, analytics kept in memory) so nothing has to test for its absence.
//
// Contract every implementation keeps: each show call's callback arrives exactly once, on a later
// frame than the call, also when nothing could be shown.
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Event.h"

namespace engine {

// Analytics parameter values are integers or texts; maps keep the order they were built in.
using AnalyticsValue = std::variant<int, std::string>;
using AnalyticsParams = std::vector<std::pair<std::string, AnalyticsValue>>;

class PublisherSdk {
 public:
  virtual ~PublisherSdk() = default;

  // The installed SDK, or the process's quiet stand-in.
  static PublisherSdk& Get();
  // Not owned; nullptr goes back to the stand-in.
  static void SetInstance(PublisherSdk* sdk);

  // --- core ---
  virtual void Setup() = 0;
  // The SDK asks the game to pause (true) or resume (false) its music around full-screen ads.
  Event<bool>& PauseGameMusicEvent() { return pauseGameMusic_; }

  // --- interstitials ---
  virtual void ShowInterstitial(const std::string& placement, std::function<void()> onDone) = 0;

  // --- rewarded videos ---
  virtual bool IsRewardedReady() = 0;
  // onResult(true) when the player should get the reward.
  virtual void ShowRewarded(const std::string& placement, std::function<void(bool)> onResult) = 0;

  // --- rewarded interstitials ---
  virtual bool IsRewardedInterstitialReady(bool force) = 0;
  // onResult(shouldReward, impression-level revenue record or nothing).
  virtual void ShowRewardedInterstitial(const std::string& placement,
                                        std::function<void(bool, const std::optional<nlohmann::json>&)> onResult,
                                        bool force) = 0;
  virtual void NotifyRewardedInterPopupShown() = 0;
  virtual void NotifyRewardedInterPopupCancelled() = 0;

  // --- banner ---
  virtual void ShowBanner() = 0;
  // Current banner height in screen pixels (0 while none is shown).
  virtual int BannerHeight() = 0;
  Event<int>& BannerStatusChanged() { return bannerStatusChanged_; }

  // --- remote configuration ---
  // The text of a key; "" when there is none.
  virtual std::string RemoteValue(const std::string& key) = 0;
  virtual bool IsRemoteFetchComplete() = 0;
  Event<bool>& RemoteFetchCompleted() { return remoteFetchCompleted_; }

  // --- analytics ---
  virtual void MissionStarted(int level, const AnalyticsParams& params) = 0;
  virtual void MissionCompleted(int level, const AnalyticsParams& params) = 0;
  virtual void MissionFailed(int level, const AnalyticsParams& params) = 0;
  // targetMask selects the back ends (4: Firebase analytics); the two flags are passed through.
  virtual void LogEvent(const std::string& name, const AnalyticsParams& params, int targetMask, bool flagA,
                        bool flagB) = 0;

  // --- privacy, rating, connectivity ---
  // The custom consent state (a small integer; 1 and 2 mean a recorded choice).
  virtual int ConsentState() = 0;
  virtual void ShowPrivacySettings(std::function<void()> onComplete) = 0;
  virtual void ShowRatePrompt() = 0;
  virtual bool IsOnline() = 0;

  // --- native campaign view ---
  virtual void ShowNativeAd(const std::string& /*placement*/) {}
  virtual void HideNativeAd() {}
  Event<>& NativeWillShow() { return nativeWillShow_; }
  Event<>& NativeWillHide() { return nativeWillHide_; }

  // --- the ad network's native layer ---
  // Event texts of the network (e.g. "REWARDAPPROVED", "USERCLOSEDEARLY") and load-failure codes.
  Event<const std::string&>& AdNetworkEvent() { return adNetworkEvent_; }
  Event<int>& AdLoadFailed() { return adLoadFailed_; }

  // Called once per frame by the engine pump (see LocalPublisherSdk); real SDKs may ignore it.
  virtual void OnFrame(unsigned long long /*frame*/, double /*realTime*/) {}

 protected:
  Event<bool> pauseGameMusic_;
  Event<int> bannerStatusChanged_;
  Event<bool> remoteFetchCompleted_;
  Event<> nativeWillShow_;
  Event<> nativeWillHide_;
  Event<const std::string&> adNetworkEvent_;
  Event<int> adLoadFailed_;
};

// One analytics parameter as text, e.g. for logs: integers in decimal, texts as they are.
std::string AnalyticsValueText(const AnalyticsValue& v);

}  // namespace engine
