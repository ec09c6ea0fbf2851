#pragma once
// The runner's flags for the platform services, and what they print at the end of a run:
//   --ads-fill F         chance (0..1) that an ad load fills; 0: no ad is ever ready
//   --ads watch|decline  the player accepts video offers and watches them to the end, or declines
//                        them (and closes any video early); decline by default
//   --analytics          prints this launch's analytics events from the database as JSON lines
//   --notifications      prints the planned notifications as JSON lines
//   --clock "YYYY-MM-DD HH:MM:SS"  the game's local date and time at start (else the device's)
#include <cstdio>
#include <functional>
#include <optional>
#include <string>

#include "engine/platform/LocalDateTime.h"
#include "engine/platform/LocalPublisherSdk.h"

class Application;

class SimServiceFlags {
 public:
  static constexpr const char* Usage =
      "[--ads-fill F] [--ads watch|decline] [--analytics] [--notifications] [--clock \"YYYY-MM-DD HH:MM:SS\"]";

  std::optional<float> adsFill;
  engine::LocalPublisherSdk::Outcome ads = engine::LocalPublisherSdk::Outcome::Decline;
  bool analytics = false;
  bool notifications = false;
  std::optional<engine::LocalDateTime> clock;

  // Takes `flag` when it is one of these (reading its value through `value`): handled is set, and
  // a message comes back when the value is bad. Other flags are left alone.
  std::optional<std::string> Parse(const std::string& flag, const std::function<bool(std::string&)>& value,
                                   bool& handled);
  bool AcceptOffers() const { return ads == engine::LocalPublisherSdk::Outcome::Watch; }
  // Writes what the flags ask for at the end of the run.
  void PrintEnd(Application& app, std::FILE* out) const;
};
