#include "engine/platform/LocalPublisherSdk.h"

#include <fstream>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/SdkFramePump.h"

namespace engine {

LocalPublisherSdk::LocalPublisherSdk() = default;
LocalPublisherSdk::LocalPublisherSdk(Settings settings) : settings_(settings) {}

nlohmann::ordered_json LocalPublisherSdk::AnalyticsRecord::ToJson() const {
  nlohmann::ordered_json j;
  j["kind"] = kind;
  if (!name.empty()) j["name"] = name;
  if (kind != "log") j["level"] = level;
  nlohmann::ordered_json p = nlohmann::ordered_json::object();
  for (auto& [k, v] : params) {
    if (const int* i = std::get_if<int>(&v)) {
      p[k] = *i;
    } else {
      p[k] = std::get<std::string>(v);
    }
  }
  j["params"] = p;
  if (kind == "log") j["targetMask"] = targetMask;
  return j;
}

bool LocalPublisherSdk::LoadRemoteValues(const std::string& path, std::string* error) {
  std::ifstream in(path);
  if (!in) return true;
  nlohmann::json j;
  try {
    in >> j;
  } catch (const std::exception& e) {
    if (error) *error = path + ": " + e.what();
    return false;
  }
  if (!j.is_object()) {
    if (error) *error = path + ": expected an object of remote values";
    return false;
  }
  for (auto it = j.begin(); it != j.end(); ++it) {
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

std::string LocalPublisherSdk::RemoteValue(const std::string& key) {
  if (!fetched_) return "";
  auto it = remote_.find(key);
  return it == remote_.end() ? std::string() : it->second;
}

void LocalPublisherSdk::CompleteFetch() {
  if (fetched_) return;
  fetched_ = true;
  remoteFetchCompleted_.Invoke(true);
}

void LocalPublisherSdk::Setup() {
  ++setupCount_;
  if (setUp_) return;
  setUp_ = true;
  setupRealTime_ = Engine::HasCurrent() ? Engine::Current().RealTime() : 0.0;
  SdkFramePump::Ensure();
}

void LocalPublisherSdk::Queue(bool fullScreenAd, std::function<void()> deliver) {
  SdkFramePump::Ensure();
  Pending p;
  bool hasEngine = Engine::HasCurrent();
  p.afterFrame = hasEngine ? Engine::Current().FrameCount() : frame_;
  double now = hasEngine ? Engine::Current().RealTime() : realTime_;
  p.atRealTime = fullScreenAd ? now + settings_.adSeconds : now;
  p.resumesMusic = fullScreenAd;
  p.deliver = std::move(deliver);
  if (fullScreenAd) pauseGameMusic_.Invoke(true);
  pending_.push_back(std::move(p));
}

void LocalPublisherSdk::OnFrame(unsigned long long frame, double realTime) {
  frame_ = frame;
  realTime_ = realTime;
  if (setUp_ && !fetched_ && settings_.fetchDelaySeconds >= 0 &&
      realTime - setupRealTime_ + 1e-9 >= settings_.fetchDelaySeconds)
    CompleteFetch();
  // Deliver what is due; callbacks may queue more, which wait for a later frame.
  std::vector<Pending> due;
  for (auto it = pending_.begin(); it != pending_.end();) {
    if (frame > it->afterFrame && realTime + 1e-9 >= it->atRealTime) {
      due.push_back(std::move(*it));
      it = pending_.erase(it);
    } else {
      ++it;
    }
  }
  for (Pending& p : due) {
    if (p.resumesMusic) pauseGameMusic_.Invoke(false);
    if (p.deliver) p.deliver();
  }
}

void LocalPublisherSdk::ShowInterstitial(const std::string& placement, std::function<void()> onDone) {
  interstitialRequests_.push_back(placement);
  Queue(settings_.interstitialFill, [onDone = std::move(onDone)] {
    if (onDone) onDone();
  });
}

void LocalPublisherSdk::ShowRewarded(const std::string& placement, std::function<void(bool)> onResult) {
  rewardedRequests_.push_back(placement);
  bool filled = settings_.rewardedFill;
  bool reward = filled && settings_.rewardedWatched;
  Queue(filled, [onResult = std::move(onResult), reward] {
    if (onResult) onResult(reward);
  });
}

bool LocalPublisherSdk::IsRewardedInterstitialReady(bool /*force*/) { return settings_.rewardedInterstitialFill; }

void LocalPublisherSdk::ShowRewardedInterstitial(
    const std::string& placement, std::function<void(bool, const std::optional<nlohmann::json>&)> onResult,
    bool /*force*/) {
  rewardedInterRequests_.push_back(placement);
  bool filled = settings_.rewardedInterstitialFill;
  bool reward = filled && settings_.rewardedWatched;
  std::optional<nlohmann::json> revenue;
  if (filled) revenue = nlohmann::json{{"network", "local"}, {"placement", placement}, {"revenue", 0.0}};
  Queue(filled, [onResult = std::move(onResult), reward, revenue] {
    if (onResult) onResult(reward, revenue);
  });
}

void LocalPublisherSdk::ShowBanner() {
  ++bannerShows_;
  if (bannerShown_) return;
  bannerShown_ = true;
  bannerStatusChanged_.Invoke(settings_.bannerHeight);
}

void LocalPublisherSdk::ShowPrivacySettings(std::function<void()> onComplete) {
  ++privacyShows_;
  Queue(false, [onComplete = std::move(onComplete)] {
    if (onComplete) onComplete();
  });
}

void LocalPublisherSdk::Record(AnalyticsRecord r) {
  if (!analyticsFile_.empty() && !analyticsFileFailed_) {
    std::ofstream out(analyticsFile_, std::ios::app);
    if (out) out << r.ToJson().dump() << '\n';
    if (!out) {
      analyticsFileFailed_ = true;
      Log::Warning("Analytics file cannot be written: " + analyticsFile_);
    }
  }
  analytics_.push_back(std::move(r));
}

void LocalPublisherSdk::MissionStarted(int level, const AnalyticsParams& params) {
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
  Record({"log", name, 0, params, targetMask});
}

}  // namespace engine
