/*
 * Builds tagged log lines and hands them to the engine log at three severities. Log, LogWarning
 * and LogError all go through Format, so the layout is decided in one place; the context object
 * they accept is unnamed and unused. TagColor is a separate lookup whose result the caller passes
 * in as the colour.
 */
#include "corvane/SuperLog.h"

namespace Corvane {

std::string SuperLog::Format(std::string_view s, std::string_view prefix, std::optional<engine::Color> prefixColor) {
  std::string out;
  if (prefixColor) {
    out = "<color=#" + prefixColor->ToHexRGB() + ">" + std::string(prefix) + ": </color>";
  } else {
    // No separator is added here: prefix "Core" with text "ready" gives "Coreready".
    out = std::string(prefix);
  }
  out += s;
  return out;
}

void SuperLog::Log(std::string_view s, const engine::Object*, std::string_view prefix, std::optional<engine::Color> c) {
  engine::Log::Message(Format(s, prefix, c));
}
void SuperLog::LogWarning(std::string_view s, const engine::Object*, std::string_view prefix,
                          std::optional<engine::Color> c) {
  engine::Log::Warning(Format(s, prefix, c));
}
void SuperLog::LogError(std::string_view s, const engine::Object*, std::string_view prefix,
                        std::optional<engine::Color> c) {
  engine::Log::Error(Format(s, prefix, c));
}

// Matching is exact and case-sensitive: "Game" and "GAME" share a colour, "game" has none.
std::optional<engine::Color> SuperLog::TagColor(std::string_view tag) {
  if (tag == "Core") return engine::Color(0.2f, 0.6f, 1.0f);
  if (tag == "Core.Noti") return engine::Color(0.6f, 0.4f, 1.0f);
  if (tag == "Core.Ads") return engine::Color(1.0f, 0.6f, 0.2f);
  if (tag == "Game" || tag == "GAME") return engine::Color(0.2f, 0.8f, 0.2f);
  if (tag == "PREGAME") return engine::Color(0.9f, 0.8f, 0.2f);
  if (tag == "Pause") return engine::Color(0.8f, 0.3f, 0.8f);
  if (tag == "ADS") return engine::Color(1.0f, 0.4f, 0.4f);
  return std::nullopt;
}

}  // namespace Corvane
