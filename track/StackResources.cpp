/*
 * Fills the formation catalogue from JSON and finds formations by scanning it in order.
 */
#include "track/StackResources.h"

std::vector<std::string> StackResources::StackNames() const {
  std::vector<std::string> names;
  names.reserve(stackItems.size());
  // A null entry gives an empty name, keeping indices aligned with stackItems.
  for (const auto& item : stackItems) names.push_back(item ? item->stackName : std::string());
  return names;
}

std::shared_ptr<StackConfigItem> StackResources::GetConfigItem(const std::string& nm) const {
  for (const auto& item : stackItems)
    if (item && item->stackName == nm) return item;
  return stackItems.empty() ? nullptr : stackItems.front();
}

void FromJson(engine::JsonReader& r, StackResources& res) {
  std::vector<StackConfigItem> items;
  // When the read reports failure, the current catalogue stays as it was.
  if (!r.Read("stackItems", items)) return;
  res.stackItems.clear();
  for (auto& item : items) res.stackItems.push_back(std::make_shared<StackConfigItem>(std::move(item)));
}
