/*
 * Maps names to factory functions in one process-wide registry, which the static methods fill,
 * query and call; Instantiate passes on whatever the factory returns.
 */
#include "engine/core/Templates.h"

#include <map>

#include "engine/core/Log.h"

namespace engine {
namespace {
// Built on first use, so registering works however early in start-up it happens.
std::map<std::string, Templates::Factory>& Registry() {
  static std::map<std::string, Templates::Factory> r;
  return r;
}
}  // namespace

// A name registered again replaces its earlier factory.
void Templates::Register(const std::string& name, Factory factory) { Registry()[name] = std::move(factory); }

bool Templates::Has(const std::string& name) { return Registry().count(name) > 0; }

GameObject* Templates::Instantiate(const std::string& name, Transform* parent) {
  auto it = Registry().find(name);
  if (it == Registry().end()) {
    Log::Error("Unknown object template '" + name + "'");
    return nullptr;
  }
  return it->second(parent);
}

std::vector<std::string> Templates::Names() {
  std::vector<std::string> out;
  for (auto& [k, v] : Registry()) out.push_back(k);
  return out;
}

}  // namespace engine
