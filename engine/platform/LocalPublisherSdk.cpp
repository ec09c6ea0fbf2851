/*
 * Stands in for ads, remote values, consent and analytics on the local machine, with timings and
 * outcomes taken from settings. Three ad slots start loading in the constructor; Show uses up a
 * loaded ad and opens a session whose finish handler reports the result and passes the answer on.
 * OnFrame drives the rest: it completes the fetch, ends loads, brings up the banner and native
 * view, closes ads when there is no presenter and runs queued callbacks. UseDatabase has to come
 * before Setup if the last launch's remote values are to be there at once.
 */
#include "engine/platform/LocalPublisherSdk.h"

#include <algorithm>
#include <fstream>
#include <optional>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/SdkFramePump.h"
#include "engine/platform/SdkPresenter.h"

namespace engine {

namespace {
// The ad network's error code for a load that found no ad.
constexpr int kNoFillCode = 204;
// Time a tiny clock step may miss a deadline by and still count as on time.
constexpr double kTimeSlack = 1e-9;

// Keys keep the order of the params. A value that is not an int is taken as a text.
nlohmann::ordered_json ParamsJson(const AnalyticsParams& params) {
  nlohmann::ordered_json p = nlohmann::ordered_json::object();
  for (auto& [k, v] : params) {
    if (const int* i = std::get_if<int>(&v)) {
      p[k] = *i;
    } else {
      p[k] = std::get<std::string>(v);
    }
  }
  return p;
}
}  // namespace

LocalPublisherSdk::LocalPublisherSdk() : LocalPublisherSdk(Settings{}) {}

// The slots share one generator, so a run repeats its fills and failures when the seed, the
// settings and the order of loads are the same.
LocalPublisherSdk::LocalPublisherSdk(Settings settings) : settings_(settings), fillRandom_(settings.seed) {
  // The first ads start loading with the SDK.
  SdkFramePump::Ensure();
  // With a load time of 0 the slots settle right here, before a listener can be attached.
  StartLoad(interstitial_, FormatFills(AdSession::Format::Interstitial));
  StartLoad(rewarded_, FormatFills(AdSession::Format::Rewarded));
  StartLoad(rewardedInter_, FormatFills(AdSession::Format::RewardedInterstitial));
}

LocalPublisherSdk::~LocalPublisherSdk() = default;

nlohmann::ordered_json LocalPublisherSdk::AnalyticsRecord::ToJson() const {
  nlohmann::ordered_json j;
  j["kind"] = kind;
  if (!name.empty()) j["name"] = name;
  // A level belongs to missions and a target mask to logs, so each record carries just one of
  // them.
  if (kind != "log") j["level"] = level;
  j["params"] = ParamsJson(params);
  if (kind == "log") j["targetMask"] = targetMask;
  return j;
}

std::optional<LocalPublisherSdk::Outcome> LocalPublisherSdk::ParseOutcome(const std::string& text) {
  if (text == "watch") return Outcome::Watch;
  if (text == "decline") return Outcome::Decline;
  return std::nullopt;
}

namespace {
// Reads a file holding one JSON object of `what`. A missing file is no error and leaves `out` empty.
bool ReadObjectFile(const std::string& path, const char* what, std::optional<nlohmann::json>& out, std::string* error) {
  std::ifstream in(path);
  // A file that exists but cannot be opened counts as missing too.
  if (!in) return true;
  nlohmann::json j;
  try {
    in >> j;
  } catch (const std::exception& e) {
    if (error) *error = path + ": " + e.what();
    return false;
  }
  if (!j.is_object()) {
    if (error) *error = path + ": expected an object of " + what;
    return false;
  }
  out = std::move(j);
  return true;
}

}  // namespace

bool LocalPublisherSdk::LoadSettings(const std::string& path, Settings* settings, std::string* error) {
  std::optional<nlohmann::json> file;
  if (!ReadObjectFile(path, "ads settings", file, error)) return false;
  if (!file) return true;
  const nlohmann::json& j = *file;
  // Worked on a copy, so a bad entry leaves the caller's settings as they were. Keys absent from
  // the file keep the values passed in.
  Settings s = *settings;
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& key = it.key();
    const nlohmann::json& v = *it;
    // Returns false, so a check can fill in the error and fail in one statement.
    auto bad = [&](const char* what) {
      if (error) *error = path + ": \"" + key + "\" " + what;
      return false;
    };
    auto seconds = [&](float& out) {
      if (!v.is_number() || v.get<double>() < 0) return bad("needs a number of seconds of at least 0");
      out = v.get<float>();
      return true;
    };
    auto flag = [&](bool& out) {
      if (!v.is_boolean()) return bad("needs true or false");
      out = v.get<bool>();
      return true;
    };
    bool ok = true;
    if (key == "fill") {
      if (!v.is_number() || v.get<double>() < 0 || v.get<double>() > 1) return bad("needs a number from 0 to 1");
      s.fillRate = v.get<float>();
    } else if (key == "outcome") {
      auto o = v.is_string() ? ParseOutcome(v.get<std::string>()) : std::nullopt;
      if (!o) return bad("needs \"watch\" or \"decline\"");
      s.rewardedWatched = *o == Outcome::Watch;
    } else if (key == "adSeconds") {
      ok = seconds(s.adSeconds);
    } else if (key == "loadSeconds") {
      ok = seconds(s.loadSeconds);
    } else if (key == "retrySeconds") {
      ok = seconds(s.retrySeconds);
    } else if (key == "fetchDelaySeconds") {
      // The one time that may be negative: the frame tick then never completes the fetch, and
      // Setup does not start on kept values.
      if (!v.is_number()) return bad("needs a number of seconds (negative: never)");
      s.fetchDelaySeconds = v.get<float>();
    } else if (key == "bannerHeight") {
      if (!v.is_number_integer() || v.get<int>() < 0) return bad("needs a whole number of pixels of at least 0");
      s.bannerHeight = v.get<int>();
    } else if (key == "consentState") {
      // The same range UseDatabase accepts for a stored choice.
      if (!v.is_number_integer() || v.get<int>() < 0 || v.get<int>() > 2) return bad("needs 0, 1 or 2");
      s.consentState = v.get<int>();
    } else if (key == "online") {
      ok = flag(s.online);
    } else if (key == "interstitials") {
      ok = flag(s.interstitialFill);
    } else if (key == "rewarded") {
      ok = flag(s.rewardedFill);
    } else if (key == "rewardedInterstitials") {
      ok = flag(s.rewardedInterstitialFill);
    } else if (key == "banner") {
      ok = flag(s.bannerFill);
    } else if (key == "native") {
      ok = flag(s.nativeFill);
    } else {
      // An unknown key fails the whole load, so a misspelt setting is reported instead of passing
      // unnoticed.
      return bad("is not an ads setting");
    }
    // The helper that failed has already written the error.
    if (!ok) return false;
  }
  *settings = s;
  return true;
}

bool LocalPublisherSdk::LoadRemoteValues(const std::string& path, std::string* error) {
  std::optional<nlohmann::json> file;
  if (!ReadObjectFile(path, "remote values", file, error)) return false;
  if (!file) return true;
  const nlohmann::json& j = *file;
  // Entries go straight into remote_, replacing values of the same key and leaving other keys
  // alone; those read before a bad entry stay.
  for (auto it = j.begin(); it != j.end(); ++it) {
    // Values are kept as text whatever their type: true becomes "true", 3 becomes "3" and 0.5
    // becomes "0.5".
    if (it->is_string()) {
      remote_[it.key()] = it->get<std::string>();
    } else if (it->is_boolean()) {
      remote_[it.key()] = it->get<bool>() ? "true" : "false";
    } else if (it->is_number()) {
      remote_[it.key()] = it->dump();
    } else {
      if (error) *error = path + ": value of \"" + it.key() + "\" is not a text, boolean or number";
      return false;
    }
  }
  return true;
}

void LocalPublisherSdk::SetRemoteValue(const std::string& key, const std::string& value) { remote_[key] = value; }

void LocalPublisherSdk::SetRemoteOverride(const std::string& key, const std::string& value) { overrides_[key] = value; }

// An override wins at any time, even before values are ready. Until then other keys read as empty
// text, which is also the answer for a key that does not exist.
std::string LocalPublisherSdk::RemoteValue(const std::string& key) {
  if (auto o = overrides_.find(key); o != overrides_.end()) return o->second;
  if (!fetched_) return "";
  // A launch that started on the kept values reads them to its end; otherwise what was fetched.
  const std::map<std::string, std::string>& values = startedOnKept_ ? *kept_ : remote_;
  auto it = values.find(key);
  return it == values.end() ? std::string() : it->second;
}

// fetched_ says that values can be read; fetchDone_ says that this launch's fetch has ended. The
// flag is set before the event so that a listener can read values, and the event is raised once,
// for kept or fetched values.
void LocalPublisherSdk::MarkValuesReady() {
  if (fetched_) return;
  fetched_ = true;
  remoteFetchCompleted_.Invoke(true);
}

void LocalPublisherSdk::CompleteFetch() {
  if (fetchDone_) return;
  fetchDone_ = true;
  KeepFetchedValues();
  // A launch that started on the last launch's values keeps them; these are for the next one.
  MarkValuesReady();
}

void LocalPublisherSdk::KeepFetchedValues() {
  if (!stateDb_) return;
  // Only remote_ is stored, without the overrides, as one object of texts: the form UseDatabase
  // checks for.
  nlohmann::json j = nlohmann::json::object();
  for (auto& [k, v] : remote_) j[k] = v;
  SqliteConnection::Result r = stateDb_->Exec(
      "INSERT OR REPLACE INTO sdk_state (key, value) VALUES ('remoteValues', ?)", {j.dump()});
  // Only costs the next launch its quick start.
  if (!r.Ok()) Log::Warning("Fetched remote values could not be kept: " + r.reason);
}

void LocalPublisherSdk::UseDatabase(const std::string& databasePath) {
  // Analytics and the SDK's own state each open the file separately. If the second opening fails,
  // consent and remote values last for this launch only.
  analyticsTable_ = std::make_unique<AnalyticsTable>(databasePath);
  std::string error;
  stateDb_ = SqliteConnection::Open(databasePath, &error);
  if (!stateDb_) return;
  if (!stateDb_->Exec("CREATE TABLE IF NOT EXISTS sdk_state (key TEXT PRIMARY KEY, value TEXT NOT NULL)").Ok()) return;
  auto rows = stateDb_->Query("SELECT value FROM sdk_state WHERE key = 'consentState'");
  if (!rows.empty()) {
    // A stored choice takes the place of the one from the settings; a number outside 0..2 is
    // ignored.
    const int stored = static_cast<int>(SqliteConnection::AsInt(rows[0][0]));
    if (stored >= 0 && stored <= 2) settings_.consentState = stored;
  }
  // RemoteValue dereferences kept_ for as long as startedOnKept_ is set, so it must not be reset
  // from then on.
  if (startedOnKept_) return;  // this launch reads the values it started on
  // Cleared first, so a second call cannot leave the values of an earlier database behind when
  // this one has none.
  kept_.reset();
  rows = stateDb_->Query("SELECT value FROM sdk_state WHERE key = 'remoteValues'");
  if (rows.empty()) return;
  // A record that is not an object of texts is dropped: this launch waits for the fetch instead.
  const nlohmann::json j = nlohmann::json::parse(SqliteConnection::AsText(rows[0][0]), nullptr, false);
  // The parse is told not to throw; broken text arrives as a discarded value, which is not an
  // object.
  if (!j.is_object()) {
    Log::Warning("Kept remote values are unreadable; waiting for the fetch");
    return;
  }
  // Filled aside and moved into kept_ once every entry has proved to be a text, so a partly read
  // record is not used.
  std::map<std::string, std::string> values;
  for (auto it = j.begin(); it != j.end(); ++it) {
    if (!it->is_string()) {
      Log::Warning("Kept remote values are unreadable; waiting for the fetch");
      return;
    }
    values[it.key()] = it->get<std::string>();
  }
  kept_ = std::move(values);
}

void LocalPublisherSdk::SetConsent(int state) {
  settings_.consentState = state;
  if (!stateDb_) return;
  SqliteConnection::Result r = stateDb_->Exec(
      "INSERT OR REPLACE INTO sdk_state (key, value) VALUES ('consentState', ?)", {std::to_string(state)});
  // The choice holds for this launch either way; it is asked again next time if it was not kept.
  if (!r.Ok()) Log::Warning("Consent choice could not be kept: " + r.reason);
}

// Without an engine, time moves only through OnFrame, which stores what it is given; the same
// holds for Frame.
double LocalPublisherSdk::Now() const { return Engine::HasCurrent() ? Engine::Current().RealTime() : realTime_; }

unsigned long long LocalPublisherSdk::Frame() const {
  return Engine::HasCurrent() ? Engine::Current().FrameCount() : frame_;
}

void LocalPublisherSdk::Setup() {
  ++setupCount_;
  // Later calls are counted but do not restart the fetch delay.
  if (setUp_) return;
  setUp_ = true;
  setupRealTime_ = Now();
  SdkFramePump::Ensure();
  // The values of the last launch's fetch are there at once while this launch's fetch runs; with
  // no network nothing is reported, and the game waits its time-out as without any values.
  if (kept_ && settings_.online && settings_.fetchDelaySeconds >= 0) {
    // Set before the event goes out, so a listener reads from kept_ and not from remote_, whose
    // fetch is still running.
    startedOnKept_ = true;
    MarkValuesReady();
  }
}

// --- loading ---

bool LocalPublisherSdk::FormatFills(AdSession::Format f) const {
  switch (f) {
    case AdSession::Format::Interstitial: return settings_.interstitialFill;
    case AdSession::Format::Rewarded: return settings_.rewardedFill;
    case AdSession::Format::RewardedInterstitial: return settings_.rewardedInterstitialFill;
  }
  return false;
}

LocalPublisherSdk::Slot& LocalPublisherSdk::SlotOf(AdSession::Format f) {
  switch (f) {
    case AdSession::Format::Interstitial: return interstitial_;
    case AdSession::Format::Rewarded: return rewarded_;
    case AdSession::Format::RewardedInterstitial: return rewardedInter_;
  }
  return interstitial_;
}

// Puts the slot in flight, due loadSeconds from now. With a load time of 0 it is settled on the
// spot and may hold an ad on return.
void LocalPublisherSdk::StartLoad(Slot& slot, bool fills) {
  slot.loaded = false;
  slot.loading = true;
  slot.readyAt = Now() + settings_.loadSeconds;
  if (settings_.loadSeconds <= 0) UpdateSlot(slot, fills);
}

// Ends a load whose time has come; true when the slot holds an ad afterwards.
bool LocalPublisherSdk::UpdateSlot(Slot& slot, bool fills) {
  // An ad already loaded stays in the slot when its format is switched off; Ready tests the switch
  // itself before it gets here.
  if (slot.loaded) return true;
  if (!fills) {
    // A format with no ads at all: nothing to draw or report until it is switched on again.
    slot.switchedOff = true;
    return false;
  }
  // Switched on again: the load is due loadSeconds from now at the latest, or sooner if its old
  // time comes first. With readyAt 10, now 8 and loadSeconds 1 it becomes 9.
  if (slot.switchedOff) {
    slot.switchedOff = false;
    slot.loading = true;
    slot.readyAt = std::min(slot.readyAt, Now() + settings_.loadSeconds);
  }
  if (!slot.loading || Now() + kTimeSlack < slot.readyAt) return false;
  std::uniform_real_distribution<double> draw(0.0, 1.0);
  // The draw is at least 0 and below 1, so a rate of 1 fills every load. A rate of 0 fails before
  // the draw and takes no number from the generator.
  const bool filled = fills && settings_.fillRate > 0 && draw(fillRandom_) < settings_.fillRate;
  if (filled) {
    slot.loaded = true;
    slot.loading = false;
    return true;
  }
  adLoadFailed_.Invoke(kNoFillCode);
  // The slot stays in loading, so the next try comes by itself. The floor of 0.05 s keeps a retry
  // time of 0 from failing again on every call.
  slot.readyAt = Now() + std::max(settings_.retrySeconds, 0.05f);
  return false;
}

// Asking can itself end a load that is due, so the answer need not wait for the frame tick; it can
// also raise the load-failed event.
bool LocalPublisherSdk::Ready(AdSession::Format f) {
  if (!FormatFills(f)) return false;
  return UpdateSlot(SlotOf(f), true);
}

bool LocalPublisherSdk::IsRewardedReady() { return Ready(AdSession::Format::Rewarded); }

bool LocalPublisherSdk::IsRewardedInterstitialReady(bool /*force*/) {
  return Ready(AdSession::Format::RewardedInterstitial);
}

// --- showing ---

void LocalPublisherSdk::Later(std::function<void()> deliver) {
  SdkFramePump::Ensure();
  // Stamped with the current frame; OnFrame runs the callback only in a later one.
  pending_.push_back({Frame(), std::move(deliver)});
}

void LocalPublisherSdk::Show(AdSession::Format f, const std::string& placement,
                             std::function<void(const AdSession::Answer&)> answer) {
  SdkFramePump::Ensure();
  const bool ready = Ready(f);
  const int id = nextSessionId_++;
  const unsigned long long shownFrame = Frame();
  // Handed to the session to run when its ad is over or has failed. It captures the id and not the
  // session: a session holding itself through its own handler would never be freed.
  auto finish = [this, f, placement, id, shownFrame, answer = std::move(answer)](const AdSession::Answer& a) {
    auto it = std::find_if(onScreen_.begin(), onScreen_.end(), [&](const OnScreen& o) { return o.session->Id() == id; });
    // False for an ad that failed to show; the music was not paused for it, so it must not be
    // resumed for it either.
    const bool wasOnScreen = it != onScreen_.end();
    if (wasOnScreen) onScreen_.erase(it);
    // Only the last ad to leave resumes the music; with two on screen, ending one changes nothing.
    if (wasOnScreen && onScreen_.empty()) pauseGameMusic_.Invoke(false);
    if (a.shown) adNetworkEvent_.Invoke(std::string(AdSession::FormatName(f)) + " HIDDEN " + placement);
    AdReport report{f, placement, a.shown, a.rewarded, a.closedEarly};
    adReports_.push_back(report);
    // The report goes out before the caller's answer, which may still wait a frame.
    adFinished_.Invoke(report);
    // Never within the show call itself: an ad that could not be shown answers on the next frame.
    if (Frame() > shownFrame) {
      answer(a);
    } else {
      Later([answer, a] { answer(a); });
    }
  };
  auto session = std::make_shared<AdSession>(id, f, placement, std::move(finish));
  if (!ready) {
    adNetworkEvent_.Invoke(std::string(AdSession::FormatName(f)) + " DISPLAYFAILED " + placement);
    // The frame has not moved since shownFrame was taken, so finish queues the caller's answer.
    session->Fail();
    return;
  }
  // The shown ad is used up; the next one starts loading.
  StartLoad(SlotOf(f), FormatFills(f));
  // Tested before the push below, so only the first ad pauses the music, matching the single
  // resume in finish.
  if (onScreen_.empty()) pauseGameMusic_.Invoke(true);
  // Listed before the presenter gets the session, so finish finds the entry even if the ad ends
  // within PresentAd.
  onScreen_.push_back({session, Now() + settings_.adSeconds, Frame()});
  adNetworkEvent_.Invoke(std::string(AdSession::FormatName(f)) + " DISPLAYED " + placement);
  if (presenter_) presenter_->PresentAd(session, settings_.adSeconds);
}

void LocalPublisherSdk::OnFrame(unsigned long long frame, double realTime) {
  // Stored before anything else, as Now and Frame return these when no engine is running.
  frame_ = frame;
  realTime_ = realTime;
  // The delay counts from Setup: set up at 2.0 s with a delay of 0.5 s, the fetch completes on the
  // first tick at 2.5 s or later.
  if (setUp_ && !fetchDone_ && settings_.fetchDelaySeconds >= 0 &&
      realTime - setupRealTime_ + kTimeSlack >= settings_.fetchDelaySeconds)
    CompleteFetch();
  // Loads in flight (their failures reach the network listener as they happen).
  UpdateSlot(interstitial_, FormatFills(AdSession::Format::Interstitial));
  UpdateSlot(rewarded_, FormatFills(AdSession::Format::Rewarded));
  UpdateSlot(rewardedInter_, FormatFills(AdSession::Format::RewardedInterstitial));
  // UpdateSlot stands last because it can draw a fill and report a failure, which must happen only
  // for a banner that is wanted and not yet up.
  if (bannerWanted_ && !bannerShown_ && UpdateSlot(banner_, settings_.bannerFill)) {
    bannerShown_ = true;
    if (presenter_) presenter_->SetBanner(settings_.bannerHeight);
    bannerStatusChanged_.Invoke(settings_.bannerHeight);
  }
  if (nativeWanted_ && !nativeShown_ && UpdateSlot(native_, settings_.nativeFill)) {
    // Set before the event, so a listener that calls HideNativeAd gets the matching will-hide
    // event.
    nativeShown_ = true;
    nativeWillShow_.Invoke();
  }
  // Headless ads end on their own once they have run their length.
  if (!presenter_) {
    // Holds its own references: ending a session runs finish, which erases it from onScreen_ and
    // would break a loop over that list. The frame test keeps an ad of 0 seconds up until the
    // frame after it was shown.
    std::vector<std::shared_ptr<AdSession>> ended;
    for (auto& o : onScreen_)
      if (frame > o.frame && realTime + kTimeSlack >= o.endsAt) ended.push_back(o.session);
    for (auto& s : ended) {
      if (!s->IsRewardedFormat()) {
        s->Close();
      } else if (settings_.rewardedWatched) {
        adNetworkEvent_.Invoke("REWARDAPPROVED");
        s->Approve();
        s->Close();
      } else {
        adNetworkEvent_.Invoke("USERCLOSEDEARLY");
        s->CloseEarly();
      }
    }
  }
  // Deliver what is due; callbacks may queue more, which wait for a later frame.
  std::vector<Pending> due;
  for (auto it = pending_.begin(); it != pending_.end();) {
    if (frame > it->afterFrame) {
      // Moved out before any of them runs, because a callback that calls Later changes pending_.
      // One queued in frame 7 is due from frame 8 on.
      due.push_back(std::move(*it));
      it = pending_.erase(it);
    } else {
      ++it;
    }
  }
  for (Pending& p : due)
    if (p.deliver) p.deliver();
  if (analyticsTable_) analyticsTable_->Flush();
}

void LocalPublisherSdk::ShowInterstitial(const std::string& placement, std::function<void()> onDone) {
  // Noted before the outcome is known, so the list holds requests and not displays.
  interstitialRequests_.push_back(placement);
  // The answer is dropped: onDone runs whether or not an ad was shown.
  Show(AdSession::Format::Interstitial, placement, [onDone = std::move(onDone)](const AdSession::Answer&) {
    if (onDone) onDone();
  });
}

void LocalPublisherSdk::ShowRewarded(const std::string& placement, std::function<void(bool)> onResult) {
  rewardedRequests_.push_back(placement);
  Show(AdSession::Format::Rewarded, placement, [onResult = std::move(onResult)](const AdSession::Answer& a) {
    // Only the reward is passed on; the caller cannot tell from it whether the ad was shown.
    if (onResult) onResult(a.rewarded);
  });
}

void LocalPublisherSdk::ShowRewardedInterstitial(
    const std::string& placement, std::function<void(bool, const std::optional<nlohmann::json>&)> onResult,
    bool /*force*/) {
  rewardedInterRequests_.push_back(placement);
  Show(AdSession::Format::RewardedInterstitial, placement,
       [onResult = std::move(onResult), placement](const AdSession::Answer& a) {
         // Stays empty when no ad was shown, which sets that case apart from an ad shown without a
         // reward.
         std::optional<nlohmann::json> revenue;
         if (a.shown) revenue = nlohmann::json{{"network", "local"}, {"placement", placement}, {"revenue", 0.0}};
         if (onResult) onResult(a.rewarded, revenue);
       });
}

// --- banner, native view, screens ---

void LocalPublisherSdk::ShowBanner() {
  ++bannerShows_;
  // A repeated call is only counted, as starting the load again would push back its due time.
  if (bannerWanted_) return;
  bannerWanted_ = true;
  SdkFramePump::Ensure();
  StartLoad(banner_, settings_.bannerFill);
  // True here only when loads take no time. Otherwise the load ends in OnFrame, which goes through
  // the same steps.
  if (banner_.loaded && !bannerShown_) {
    bannerShown_ = true;
    if (presenter_) presenter_->SetBanner(settings_.bannerHeight);
    bannerStatusChanged_.Invoke(settings_.bannerHeight);
  }
}

void LocalPublisherSdk::ShowNativeAd(const std::string& placement) {
  // Updated even while a native view is already wanted, so a later call changes the placement
  // without a new load.
  nativePlacement_ = placement;
  if (nativeWanted_) return;
  nativeWanted_ = true;
  SdkFramePump::Ensure();
  // Loaded now or later; the will-show event comes from the frame tick either way.
  StartLoad(native_, settings_.nativeFill);
}

void LocalPublisherSdk::HideNativeAd() {
  nativeWanted_ = false;
  // Drops a load in flight as well as a loaded ad, so the next ShowNativeAd starts from nothing.
  native_ = Slot{};
  // A view that never came up raised no will-show event, so it gets no will-hide event.
  if (!nativeShown_) return;
  nativeShown_ = false;
  nativeWillHide_.Invoke();
}

void LocalPublisherSdk::ShowPrivacySettings(std::function<void()> onComplete) {
  ++privacyShows_;
  // Takes the chosen state and stores it only if it differs. The completion is queued, so it runs
  // on a later frame even when the choice is made at once.
  auto done = [this, onComplete = std::move(onComplete)](int consent) {
    if (consent != settings_.consentState) SetConsent(consent);
    Later([onComplete] {
      if (onComplete) onComplete();
    });
  };
  if (presenter_) {
    presenter_->ShowPrivacySettings(settings_.consentState, std::move(done));
  } else {
    // With no screen to show, the present choice is the answer: nothing is stored, and the caller
    // still hears back.
    done(settings_.consentState);
  }
}

void LocalPublisherSdk::ShowRatePrompt() {
  ++ratePrompts_;
  Log::Message("Rate prompt shown");
  if (presenter_) presenter_->ShowRatePrompt(nullptr);
}

// --- analytics ---

void LocalPublisherSdk::Record(AnalyticsRecord r) {
  // The row is built before r is moved from below. Its session and seq are left for Append to fill
  // in, and the list in memory gets the event with or without a table.
  if (analyticsTable_) {
    AnalyticsTable::Row row;
    row.kind = r.kind;
    row.name = r.name;
    row.level = r.level;
    row.targetMask = r.targetMask;
    row.params = ParamsJson(r.params);
    analyticsTable_->Append(std::move(row));
  }
  analytics_.push_back(std::move(r));
}

void LocalPublisherSdk::MissionStarted(int level, const AnalyticsParams& params) {
  // Missions have no name and a mask of 0, and ToJson leaves both out.
  Record({"missionStarted", "", level, params, 0});
}
void LocalPublisherSdk::MissionCompleted(int level, const AnalyticsParams& params) {
  Record({"missionCompleted", "", level, params, 0});
}
void LocalPublisherSdk::MissionFailed(int level, const AnalyticsParams& params) {
  Record({"missionFailed", "", level, params, 0});
}
void LocalPublisherSdk::LogEvent(const std::string& name, const AnalyticsParams& params, int targetMask, bool,
                                 bool) {
  // The two unnamed flags have no effect here. The level of 0 is a filler that ToJson leaves out
  // for a log.
  Record({"log", name, 0, params, targetMask});
}

}  // namespace engine
