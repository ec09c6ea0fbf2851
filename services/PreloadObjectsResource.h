#pragma once
// Objects created once, right after the application's first scene has loaded (templates by name).
#include <string>
#include <vector>

#include "engine/core/ConfigAsset.h"

class PreloadObjectsResource : public engine::ConfigAsset<PreloadObjectsResource> {
 public:
  static constexpr const char* ResourceName = "PreloadObjects";

  std::vector<std::string> preloadObjects;

  // The hook: nothing when the asset or its list is missing or empty; otherwise logs
  // "Preloading {0} objects" and creates one instance of each template, in order. Returns how many
  // were asked for.
  static int RunPreloadHook();
};

// {"preloadObjects": ["TemplateName", ...]}
void FromJson(engine::JsonReader& r, PreloadObjectsResource& c);
