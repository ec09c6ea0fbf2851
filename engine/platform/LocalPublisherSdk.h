#pragma once
// The publisher SDK stand-in of the desktop client, the headless runner and the tests.
//
// - Remote values come from a JSON object file and/or SetRemoteValue; they become readable when the
//   fetch completes, fetchDelaySeconds of real time after Setup (never when the delay is negative).
// - Ads fill or not as configured; a show's callback arrives exactly once, on a later frame (and
//   after adSeconds of real time when an ad "plays"). A filled full-screen ad pauses the game music
//   for its duration through the pause-game-music event.
// - Analytics calls are kept in memory and, when a file is set, appended to it as JSON lines.
#include <map>
#include <string>
#include <vector>

#include "engine/platform/PublisherSdk.h"

namespace engine {

class LocalPublisherSdk : public PublisherSdk {
 public:
  struct Settings {
    bool interstitialFill = true;
    bool rewardedFill = true;
    // A filled rewarded video (or rewarded interstitial) ends with the reward.
    bool rewardedWatched = true;
    bool rewardedInterstitialFill = true;
    // Real seconds from Setup to the end of the remote fetch; negative: the fetch never completes.
    float fetchDelaySeconds = 0.5f;
    // Real seconds an ad that fills stays on screen (0: it ends on the next frame).
    float adSeconds = 0.0f;
    bool online = true;
    int consentState = 0;
    int bannerHeight = 150;
  };

  struct AnalyticsRecord {
    std::string kind;  // "missionStarted", "missionCompleted", "missionFailed" or "log"
    std::string name;  // the event name of a log; "" for missions
    int level = 0;     // the mission's level argument
    AnalyticsParams params;
    int targetMask = 0;
    nlohmann::ordered_json ToJson() const;
  };

  LocalPublisherSdk();
  explicit LocalPublisherSdk(Settings settings);

  Settings& GetSettings() { return settings_; }

  // Remote values: a JSON object whose values are texts, booleans or numbers. A missing file is not
  // an error (nothing is loaded); a malformed one returns false with the reason in *error.
  bool LoadRemoteValues(const std::string& path, std::string* error);
  void SetRemoteValue(const std::string& key, const std::string& value);
  // Ends the fetch now (raising the fetch-completed event with true) if it has not ended.
  void CompleteFetch();

  // Appends every analytics call to this file from now on ("" stops).
  void SetAnalyticsFile(const std::string& path) { analyticsFile_ = path; }
  const std::vector<AnalyticsRecord>& Analytics() const { return analytics_; }
  void ClearAnalytics() { analytics_.clear(); }

  // What was asked of the SDK, in order.
  const std::vector<std::string>& InterstitialRequests() const { return interstitialRequests_; }
  const std::vector<std::string>& RewardedRequests() const { return rewardedRequests_; }
  const std::vector<std::string>& RewardedInterstitialRequests() const { return rewardedInterRequests_; }
  int SetupCount() const { return setupCount_; }
  int BannerShowCount() const { return bannerShows_; }
  int RatePromptCount() const { return ratePrompts_; }
  int PrivacySettingsCount() const { return privacyShows_; }
  int RewardedInterPopupShownCount() const { return interPopupShown_; }
  int RewardedInterPopupCancelledCount() const { return interPopupCancelled_; }
  // Callbacks queued and not yet delivered.
  size_t PendingCallbacks() const { return pending_.size(); }

  // PublisherSdk
  void Setup() override;
  void ShowInterstitial(const std::string& placement, std::function<void()> onDone) override;
  bool IsRewardedReady() override { return settings_.rewardedFill; }
  void ShowRewarded(const std::string& placement, std::function<void(bool)> onResult) override;
  bool IsRewardedInterstitialReady(bool force) override;
  void ShowRewardedInterstitial(const std::string& placement,
                                std::function<void(bool, const std::optional<nlohmann::json>&)> onResult,
                                bool force) override;
  void NotifyRewardedInterPopupShown() override { ++interPopupShown_; }
  void NotifyRewardedInterPopupCancelled() override { ++interPopupCancelled_; }
  void ShowBanner() override;
  int BannerHeight() override { return bannerShown_ ? settings_.bannerHeight : 0; }
  std::string RemoteValue(const std::string& key) override;
  bool IsRemoteFetchComplete() override { return fetched_; }
  void MissionStarted(int level, const AnalyticsParams& params) override;
  void MissionCompleted(int level, const AnalyticsParams& params) override;
  void MissionFailed(int level, const AnalyticsParams& params) override;
  void LogEvent(const std::string& name, const AnalyticsParams& params, int targetMask, bool flagA,
                bool flagB) override;
  int ConsentState() override { return settings_.consentState; }
  void ShowPrivacySettings(std::function<void()> onComplete) override;
  void ShowRatePrompt() override { ++ratePrompts_; }
  bool IsOnline() override { return settings_.online; }
  void OnFrame(unsigned long long frame, double realTime) override;

 private:
  struct Pending {
    unsigned long long afterFrame = 0;  // delivered in a frame above this one
    double atRealTime = 0;
    bool resumesMusic = false;
    std::function<void()> deliver;
  };
  void Queue(bool fullScreenAd, std::function<void()> deliver);
  void Record(AnalyticsRecord r);

  Settings settings_;
  std::map<std::string, std::string> remote_;
  bool setUp_ = false;
  bool fetched_ = false;
  double setupRealTime_ = 0;
  unsigned long long frame_ = 0;
  double realTime_ = 0;
  std::vector<Pending> pending_;
  std::vector<AnalyticsRecord> analytics_;
  std::string analyticsFile_;
  bool analyticsFileFailed_ = false;
  std::vector<std::string> interstitialRequests_, rewardedRequests_, rewardedInterRequests_;
  int setupCount_ = 0, bannerShows_ = 0, ratePrompts_ = 0, privacyShows_ = 0;
  int interPopupShown_ = 0, interPopupCancelled_ = 0;
  bool bannerShown_ = false;
};

}  // namespace engine
