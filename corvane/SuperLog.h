#pragma once
// The framework logger. With a colour the message reads
//   "<color=#RRGGBB>" + prefix + ": </color>" + s
// and without one it is the prefix followed by s.
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/core/Math.h"

namespace engine {
class Object;
}

namespace Corvane {

class SuperLog {
 public:
  static std::string Format(std::string_view s, std::string_view prefix, std::optional<engine::Color> prefixColor);
  static void Log(std::string_view s, const engine::Object* context = nullptr, std::string_view prefix = "",
                  std::optional<engine::Color> prefixColor = std::nullopt);
  static void LogWarning(std::string_view s, const engine::Object* context = nullptr, std::string_view prefix = "",
                         std::optional<engine::Color> prefixColor = std::nullopt);
  static void LogError(std::string_view s, const engine::Object* context = nullptr, std::string_view prefix = "",
                       std::optional<engine::Color> prefixColor = std::nullopt);
  // The colour each of the game's tags is logged with ("Core", "Core.Noti", "Core.Ads", "Game",
  // "GAME", "PREGAME", "Pause", "ADS"); other tags have none.
  static std::optional<engine::Color> TagColor(std::string_view tag);
};

// Shorthands for the tagged game log: LogTag("Core", "Bootstraping...").
inline void LogTag(std::string_view tag, std::string_view s) { SuperLog::Log(s, nullptr, tag, SuperLog::TagColor(tag)); }
inline void LogTagWarning(std::string_view tag, std::string_view s) {
  SuperLog::LogWarning(s, nullptr, tag, SuperLog::TagColor(tag));
}
inline void LogTagError(std::string_view tag, std::string_view s) {
  SuperLog::LogError(s, nullptr, tag, SuperLog::TagColor(tag));
}

}  // namespace Corvane
