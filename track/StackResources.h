#pragma once
// The catalogue of stack formations. Levels name their formation; the lookup falls back to the
// first formation so a typo in a level still gives a playable stack.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/ConfigAsset.h"
#include "track/StackConfigItem.h"

class StackResources : public engine::ConfigAsset<StackResources> {
 public:
  static constexpr const char* ResourceName = "StackResources";

  // Shared so a level keeps its formation even if the catalogue is reloaded (tests do that).
  std::vector<std::shared_ptr<StackConfigItem>> stackItems;

  std::vector<std::string> StackNames() const;
  // First formation whose stackName equals nm exactly (case-sensitive); else the first formation;
  // nullptr when the catalogue is empty.
  std::shared_ptr<StackConfigItem> GetConfigItem(const std::string& nm) const;
};

// {"stackItems": [ <StackConfigItem>, ... ]}
void FromJson(engine::JsonReader& r, StackResources& res);
