/*
 * Reads the platform-service flags and, after the run, prints the records that two of them ask
 * for. Parse fills the public fields one flag at a time, taking values through the caller's
 * callback and leaving unknown flags to the caller. PrintEnd later reads those fields and writes
 * one JSON object per line, analytics before notifications.
 */
#include "app/SimServiceFlags.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "app/Application.h"
#include "engine/platform/LocalNotificationService.h"

std::optional<std::string> SimServiceFlags::Parse(const std::string& flag,
                                                  const std::function<bool(std::string&)>& value, bool& handled) {
  // Set up front so that the error returns also count as handled; only the last else takes it
  // back.
  handled = true;
  std::string v;
  if (flag == "--ads-fill") {
    const char* need = "--ads-fill needs a number from 0 to 1";
    if (!value(v)) return need;
    try {
      size_t used = 0;
      const float f = std::stof(v, &used);
      // Comparing used with the size refuses trailing text such as 0.5x, and the negated range
      // test also refuses NaN, for which both comparisons are false.
      if (used != v.size() || !(f >= 0.0f && f <= 1.0f)) return fmt::format("{0}, got '{1}'", need, v);
      adsFill = f;
    } catch (const std::exception&) {
      return fmt::format("{0}, got '{1}'", need, v);
    }
  } else if (flag == "--ads") {
    if (!value(v)) return "--ads needs watch or decline";
    auto o = engine::LocalPublisherSdk::ParseOutcome(v);
    if (!o) return "unknown --ads '" + v + "' (watch or decline)";
    ads = *o;
  } else if (flag == "--analytics") {
    analytics = true;
  } else if (flag == "--notifications") {
    notifications = true;
  } else if (flag == "--clock") {
    const char* need = "--clock needs a local date and time \"YYYY-MM-DD HH:MM:SS\"";
    if (!value(v)) return need;
    clock = engine::LocalDateTime::Parse(v);
    if (!clock) return fmt::format("{0}, got '{1}'", need, v);
  } else {
    handled = false;
  }
  return std::nullopt;
}

void SimServiceFlags::PrintEnd(Application& app, std::FILE* out) const {
  if (analytics) {
    if (engine::AnalyticsTable* table = app.Sdk().GetAnalyticsTable()) {
      // Flushing first gives waiting events the chance to be among the stored rows; what still
      // waits afterwards is reported as a count.
      table->Flush();
      for (const auto& row : table->StoredRows()) std::fprintf(out, "%s\n", row.ToJson().dump().c_str());
      if (table->Waiting() > 0) {
        nlohmann::ordered_json j;
        j["event"] = "analytics_unwritten";
        j["count"] = table->Waiting();
        std::fprintf(out, "%s\n", j.dump().c_str());
      }
    } else {
      // No data folder: the events exist only in memory.
      long long seq = 0;
      for (const auto& r : app.Sdk().Analytics()) {
        nlohmann::ordered_json j;
        j["event"] = "analytics";
        j["seq"] = ++seq;
        const nlohmann::ordered_json record = r.ToJson();
        // Copied key by key after event and seq, so that those two lead the line in the ordered
        // object.
        for (auto it = record.begin(); it != record.end(); ++it) j[it.key()] = *it;
        std::fprintf(out, "%s\n", j.dump().c_str());
      }
    }
  }
  if (notifications) {
    app.Notifications().Flush();
    for (const auto& n : app.Notifications().Scheduled()) {
      nlohmann::ordered_json j;
      j["event"] = "notification";
      j["id"] = n.id;
      j["channel"] = n.channel;
      j["title"] = n.title;
      j["text"] = n.text;
      j["smallIcon"] = n.smallIcon;
      j["largeIcon"] = n.largeIcon;
      j["group"] = n.group;
      j["groupSummary"] = n.groupSummary;
      j["fireTime"] = n.fireTime.ToString();
      std::fprintf(out, "%s\n", j.dump().c_str());
    }
  }
  std::fflush(out);
}
