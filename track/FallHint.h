#pragma once
// A hint the fall screen may show because of a contact with a track object. The object that was hit
// offers it for that contact (TrackObject::FallHintFor); the fall screen decides whether it shows.
#include <string>

struct FallHint {
  enum class Rule {
    // Fires from any contact of the run, before the stack-crash hint is considered.
    AnyContact,
    // Fires only from the run's last contact with an object, after the stack-crash hint.
    LastContact,
  };
  Rule rule = Rule::LastContact;
  std::string text;
  // Always shown up to this level index (0-based); later only with laterChance (0..1).
  int alwaysUpToLevel = 0;
  float laterChance = 0.0f;

  bool operator==(const FallHint&) const = default;
};
