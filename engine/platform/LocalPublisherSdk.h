#pragma once
// The publisher SDK stand-in of the desktop client, the headless runner and the tests. It behaves
// like a mediation SDK behind the same interface:
//
// - Each full-screen format (interstitial, rewarded video, rewarded interstitial) and the banner
//   and native view load an ad: after loadSeconds of real time a load fills with probability
//   fillRate (a seeded draw of its own, so the game's random source is not disturbed), otherwise
//   it reports error 204 (no fill) to the ad network's listener and tries again after
//   retrySeconds. A format switched off (interstitialFill = false, ...) never fills. Readiness is
//   "an ad is loaded"; showing consumes it and the next one loads.
// - A show that has an ad puts it on screen for adSeconds, pausing the game's music through the
//   pause-game-music event until it is gone. With a presenter (the client) the player closes it;
//   without one it ends on its own: watched (the reward is approved, then it closes) or declined
//   (closed early), as `outcome` says. The ad network's event texts ("REWARDAPPROVED",
//   "USERCLOSEDEARLY", ...) go to its listener. A show without a loaded ad fails at once.
//   Whatever the order of those events, each show's callback arrives exactly once, on a later
//   frame than the call (AdSession).
// - Remote values: what the back end serves comes from a JSON object file and/or SetRemoteValue and
//   arrives with the fetch, fetchDelaySeconds of real time after Setup (never when the delay is
//   negative). As a real remote-config SDK does, the values of the last completed fetch are kept
//   (in the database, UseDatabase) and made active at Setup, so a later launch has its values at
//   once while the fetch runs in the background; what that fetch brings is kept for the launch
//   after (a launch that started on kept values reads them to its end). Only a first launch, or one whose
//   kept values are unreadable, waits for the fetch; with no network (online false, or a negative
//   delay) nothing is reported, kept values or not, and the game waits its time-out. "Fetch
//   complete" and its event mean "this launch's values are ready"; the event comes once.
//   Overrides (SetRemoteOverride, a developer's --remote) win over both from the start.
// - Analytics calls are kept in memory and, with a database, in its analytics table (AnalyticsTable).
// - Consent state, the privacy-settings screen and the rate-us prompt go through the presenter
//   when there is one.
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/platform/AdSession.h"
#include "engine/platform/AnalyticsTable.h"
#include "engine/platform/PublisherSdk.h"

namespace engine {

class SdkPresenter;

class LocalPublisherSdk : public PublisherSdk {
 public:
  // How a full-screen ad that nobody closes by hand ends.
  enum class Outcome { Watch, Decline };

  struct Settings {
    bool interstitialFill = true;
    bool rewardedFill = true;
    // A filled rewarded video (or rewarded interstitial) ends with the reward (Outcome::Watch).
    bool rewardedWatched = true;
    bool rewardedInterstitialFill = true;
    bool bannerFill = true;
    bool nativeFill = true;
    // Chance (0..1) that one load attempt fills.
    float fillRate = 1.0f;
    // Real seconds a load takes (0: ready at once), and the wait after a load that did not fill.
    float loadSeconds = 0.0f;
    float retrySeconds = 5.0f;
    // Real seconds from Setup to the end of the remote fetch (the network round trip); negative: the
    // fetch never completes. A first launch waits this long for its values; a later one has the
    // last fetch's values at once (see above).
    float fetchDelaySeconds = 0.5f;
    // Real seconds an ad stays on screen (0: it ends on the next frame).
    float adSeconds = 0.0f;
    bool online = true;
    // The custom consent state: 0 none recorded, 1 non-personalised, 2 personalised.
    int consentState = 0;
    int bannerHeight = 150;
    // Seed of the fill draws.
    unsigned long long seed = 1;
  };

  // Reads ads settings from a JSON object file (a missing file changes nothing). Keys: "fill"
  // (0..1), "outcome" ("watch" | "decline"), "adSeconds", "loadSeconds", "retrySeconds",
  // "bannerHeight", "consentState", "fetchDelaySeconds", "online", "interstitials", "rewarded",
  // "rewardedInterstitials", "banner", "native" (booleans: the format fills at all).
  // false with the file and the offending key in *error; *settings is then unchanged.
  static bool LoadSettings(const std::string& path, Settings* settings, std::string* error);
  static std::optional<Outcome> ParseOutcome(const std::string& text);

  struct AnalyticsRecord {
    std::string kind;  // "missionStarted", "missionCompleted", "missionFailed" or "log"
    std::string name;  // the event name of a log; "" for missions
    int level = 0;     // the mission's level argument
    AnalyticsParams params;
    int targetMask = 0;
    nlohmann::ordered_json ToJson() const;
  };

  // What became of one full-screen show (for the runner's report and tests).
  struct AdReport {
    AdSession::Format format = AdSession::Format::Interstitial;
    std::string placement;
    bool shown = false;
    bool rewarded = false;
    bool closedEarly = false;
  };

  LocalPublisherSdk();
  explicit LocalPublisherSdk(Settings settings);
  ~LocalPublisherSdk() override;

  Settings& GetSettings() { return settings_; }
  void SetOutcome(Outcome o) { settings_.rewardedWatched = o == Outcome::Watch; }

  // Something that draws the ads and screens (not owned; nullptr: play them headless).
  void SetPresenter(SdkPresenter* presenter) { presenter_ = presenter; }

  // Remote values: a JSON object whose values are texts, booleans or numbers. A missing file is not
  // an error (nothing is loaded); a malformed one returns false with the reason in *error.
  bool LoadRemoteValues(const std::string& path, std::string* error);
  void SetRemoteValue(const std::string& key, const std::string& value);
  // A value readable from the start, over the fetched and the kept ones; never kept.
  void SetRemoteOverride(const std::string& key, const std::string& value);
  // Ends the fetch now if it has not ended: its values are kept for the next launch and, when this
  // launch has none yet, made active (raising the fetch-completed event with true).
  void CompleteFetch();
  // Whether this launch started on the last launch's values (known once Setup has run).
  bool StartedOnKeptValues() const { return startedOnKept_; }

  // Keeps the SDK's records in the game's database from now on: every analytics call in its
  // analytics table, and the player's consent choice (which then outlives the launch).
  void UseDatabase(const std::string& databasePath);
  AnalyticsTable* GetAnalyticsTable() { return analyticsTable_.get(); }
  const std::vector<AnalyticsRecord>& Analytics() const { return analytics_; }
  void ClearAnalytics() { analytics_.clear(); }

  // What was asked of the SDK, in order.
  const std::vector<std::string>& InterstitialRequests() const { return interstitialRequests_; }
  const std::vector<std::string>& RewardedRequests() const { return rewardedRequests_; }
  const std::vector<std::string>& RewardedInterstitialRequests() const { return rewardedInterRequests_; }
  const std::vector<AdReport>& AdReports() const { return adReports_; }
  Event<const AdReport&>& AdFinished() { return adFinished_; }
  int SetupCount() const { return setupCount_; }
  int BannerShowCount() const { return bannerShows_; }
  int RatePromptCount() const { return ratePrompts_; }
  int PrivacySettingsCount() const { return privacyShows_; }
  int RewardedInterPopupShownCount() const { return interPopupShown_; }
  int RewardedInterPopupCancelledCount() const { return interPopupCancelled_; }
  bool NativeShown() const { return nativeShown_; }
  // The topmost ad on screen, if any (the session the presenter reports to).
  std::shared_ptr<AdSession> CurrentAd() const { return onScreen_.empty() ? nullptr : onScreen_.back().session; }
  // Callbacks queued and not yet delivered.
  size_t PendingCallbacks() const { return pending_.size(); }

  // PublisherSdk
  void Setup() override;
  void ShowInterstitial(const std::string& placement, std::function<void()> onDone) override;
  bool IsRewardedReady() override;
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
  void ShowRatePrompt() override;
  bool IsOnline() override { return settings_.online; }
  void ShowNativeAd(const std::string& placement) override;
  void HideNativeAd() override;
  void OnFrame(unsigned long long frame, double realTime) override;

 private:
  // One ad unit's loading state.
  struct Slot {
    bool loaded = false;
    bool loading = false;
    double readyAt = 0;  // real time the load in flight ends
    bool switchedOff = false;  // the format was off when last asked
  };
  struct OnScreen {
    std::shared_ptr<AdSession> session;
    double endsAt = 0;        // headless: when the ad has run its length
    unsigned long long frame = 0;
  };
  struct Pending {
    unsigned long long afterFrame = 0;  // delivered in a frame above this one
    std::function<void()> deliver;
  };

  double Now() const;
  unsigned long long Frame() const;
  bool FormatFills(AdSession::Format f) const;
  Slot& SlotOf(AdSession::Format f);
  bool Ready(AdSession::Format f);
  void StartLoad(Slot& slot, bool fills);
  bool UpdateSlot(Slot& slot, bool fills);
  void Show(AdSession::Format f, const std::string& placement, std::function<void(const AdSession::Answer&)> answer);
  void Later(std::function<void()> deliver);
  void Record(AnalyticsRecord r);
  void SetConsent(int state);
  void MarkValuesReady();
  void KeepFetchedValues();

  Settings settings_;
  SdkPresenter* presenter_ = nullptr;
  std::mt19937_64 fillRandom_;
  std::map<std::string, std::string> remote_;     // what the back end serves
  std::map<std::string, std::string> overrides_;
  std::optional<std::map<std::string, std::string>> kept_;  // the last launch's fetch
  bool setUp_ = false;
  bool fetched_ = false;    // this launch's values are ready
  bool fetchDone_ = false;  // this launch's fetch has ended
  bool startedOnKept_ = false;
  double setupRealTime_ = 0;
  unsigned long long frame_ = 0;
  double realTime_ = 0;
  Slot interstitial_, rewarded_, rewardedInter_, banner_, native_;
  // Ads on screen, oldest first (a show asked for while another plays is put on top of it).
  std::vector<OnScreen> onScreen_;
  int nextSessionId_ = 1;
  std::vector<Pending> pending_;
  std::vector<AnalyticsRecord> analytics_;
  std::unique_ptr<AnalyticsTable> analyticsTable_;
  std::unique_ptr<SqliteConnection> stateDb_;
  std::vector<std::string> interstitialRequests_, rewardedRequests_, rewardedInterRequests_;
  std::vector<AdReport> adReports_;
  Event<const AdReport&> adFinished_;
  int setupCount_ = 0, bannerShows_ = 0, ratePrompts_ = 0, privacyShows_ = 0;
  int interPopupShown_ = 0, interPopupCancelled_ = 0;
  bool bannerWanted_ = false;
  bool bannerShown_ = false;
  bool nativeWanted_ = false;
  bool nativeShown_ = false;
  std::string nativePlacement_;
};

}  // namespace engine
