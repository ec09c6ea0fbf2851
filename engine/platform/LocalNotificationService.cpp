#include "engine/platform/LocalNotificationService.h"

#include <algorithm>
#include <cstdio>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace engine {

namespace {
nlohmann::json ToJson(const LocalNotification& n) {
  return {{"id", n.id},       {"channel", n.channel},     {"title", n.title},
          {"text", n.text},   {"smallIcon", n.smallIcon}, {"largeIcon", n.largeIcon},
          {"group", n.group}, {"groupSummary", n.groupSummary}, {"fireTime", n.fireTime.ToString()}};
}

bool FromJson(const nlohmann::json& j, LocalNotification& n) {
  try {
    n.id = j.at("id").get<int>();
    n.channel = j.value("channel", "");
    n.title = j.value("title", "");
    n.text = j.value("text", "");
    n.smallIcon = j.value("smallIcon", "");
    n.largeIcon = j.value("largeIcon", "");
    n.group = j.value("group", "");
    n.groupSummary = j.value("groupSummary", false);
    auto t = LocalDateTime::Parse(j.at("fireTime").get<std::string>());
    if (!t) return false;
    n.fireTime = *t;
    return true;
  } catch (const std::exception&) {
    return false;
  }
}
}  // namespace

LocalNotificationService::LocalNotificationService(std::string file) : file_(std::move(file)) {
  std::ifstream in(file_);
  if (!in) return;
  nlohmann::json j;
  try {
    in >> j;
  } catch (const std::exception& e) {
    Log::Warning("Notification schedule " + file_ + " is damaged and was ignored: " + e.what());
    return;
  }
  if (!j.is_object() || !j.contains("scheduled") || !j["scheduled"].is_array()) {
    Log::Warning("Notification schedule " + file_ + " has no \"scheduled\" list and was ignored");
    return;
  }
  for (auto& e : j["scheduled"]) {
    LocalNotification n;
    if (FromJson(e, n)) {
      scheduled_.push_back(n);
    } else {
      Log::Warning("Notification schedule " + file_ + ": an entry is malformed and was skipped");
    }
  }
}

void LocalNotificationService::Save() const {
  if (file_.empty()) return;
  nlohmann::json j;
  j["scheduled"] = nlohmann::json::array();
  for (auto& n : Scheduled()) j["scheduled"].push_back(ToJson(n));
  std::string tmp = file_ + ".tmp";
  {
    std::ofstream out(tmp, std::ios::trunc);
    out << j.dump(1) << '\n';
    if (!out) {
      Log::Warning("Notification schedule cannot be written: " + tmp);
      return;
    }
  }
  if (std::rename(tmp.c_str(), file_.c_str()) != 0) Log::Warning("Notification schedule cannot be replaced: " + file_);
}

void LocalNotificationService::RegisterChannel(const NotificationChannel& channel) {
  for (auto& c : channels_)
    if (c.id == channel.id) {
      c = channel;
      return;
    }
  channels_.push_back(channel);
}

bool LocalNotificationService::Send(const LocalNotification& n, std::string* error) {
  if (failSends_) {
    if (error) *error = "notification service unavailable";
    return false;
  }
  // A new notification with a planned identifier replaces the planned one.
  scheduled_.erase(std::remove_if(scheduled_.begin(), scheduled_.end(), [&](auto& s) { return s.id == n.id; }),
                   scheduled_.end());
  scheduled_.push_back(n);
  Save();
  return true;
}

void LocalNotificationService::CancelScheduled(int id) {
  size_t before = scheduled_.size();
  scheduled_.erase(std::remove_if(scheduled_.begin(), scheduled_.end(), [&](auto& s) { return s.id == id; }),
                   scheduled_.end());
  if (scheduled_.size() != before) Save();
}

void LocalNotificationService::CancelDisplayed(int id) {
  displayed_.erase(std::remove_if(displayed_.begin(), displayed_.end(), [&](auto& s) { return s.id == id; }),
                   displayed_.end());
}

void LocalNotificationService::CancelAll() {
  bool had = !scheduled_.empty();
  scheduled_.clear();
  displayed_.clear();
  if (had) Save();
}

std::vector<LocalNotification> LocalNotificationService::Scheduled() const {
  auto out = scheduled_;
  std::stable_sort(out.begin(), out.end(), [](auto& a, auto& b) { return a.fireTime < b.fireTime; });
  return out;
}

void LocalNotificationService::Deliver(const LocalDateTime& now) {
  std::vector<LocalNotification> due;
  for (auto it = scheduled_.begin(); it != scheduled_.end();) {
    if (!(now < it->fireTime)) {
      due.push_back(*it);
      it = scheduled_.erase(it);
    } else {
      ++it;
    }
  }
  if (due.empty()) return;
  Save();
  for (auto& n : due) {
    displayed_.push_back(n);
    received_.Invoke(n);
  }
}

}  // namespace engine
