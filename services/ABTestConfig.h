#pragma once
// Remote A/B switches, read once per launch just before the game scene loads.
#include "engine/core/ConfigAsset.h"

class ABTestConfig : public engine::ConfigAsset<ABTestConfig> {
 public:
  static constexpr const char* ResourceName = "ABTestConfig";

  // Play the level book with pool levels.
  bool UsePool = false;

  // Reads the switches from remote configuration and makes the level book. A missing asset still
  // makes the (non-pool) book.
  static void OnRemoteConfigReady();
};

// {"UsePool": false} (normally left out: the remote switch sets it)
void FromJson(engine::JsonReader& r, ABTestConfig& c);
