#include "services/PreloadObjectsResource.h"

#include <fmt/format.h>

#include "corvane/SuperLog.h"
#include "engine/core/Templates.h"

int PreloadObjectsResource::RunPreloadHook() {
  const PreloadObjectsResource* res = Instance();
  if (!res || res->preloadObjects.empty()) return 0;
  Corvane::LogTag("Core", fmt::format("Preloading {0} objects", res->preloadObjects.size()));
  for (const std::string& name : res->preloadObjects) engine::Templates::Instantiate(name);
  return static_cast<int>(res->preloadObjects.size());
}

void FromJson(engine::JsonReader& r, PreloadObjectsResource& c) { r.Read("preloadObjects", c.preloadObjects); }
