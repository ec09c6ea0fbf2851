/*
 * Creates one instance of each template listed in the preload asset, in list order. FromJson fills
 * that list, and RunPreloadHook returns its length without looking at what Instantiate gave back,
 * so the count is of requests.
 */
#include "services/PreloadObjectsResource.h"

#include <fmt/format.h>

#include "corvane/SuperLog.h"
#include "engine/core/Resources.h"
#include "engine/core/Templates.h"

int PreloadObjectsResource::RunPreloadHook() {
  // The asset is optional: a build without one preloads nothing and says nothing about it.
  if (!engine::Resources::Exists(std::string("resources/") + ResourceName + ".json")) return 0;
  const PreloadObjectsResource* res = Instance();
  if (!res || res->preloadObjects.empty()) return 0;
  Corvane::LogTag("Core", fmt::format("Preloading {0} objects", res->preloadObjects.size()));
  for (const std::string& name : res->preloadObjects) engine::Templates::Instantiate(name);
  return static_cast<int>(res->preloadObjects.size());
}

void FromJson(engine::JsonReader& r, PreloadObjectsResource& c) { r.Read("preloadObjects", c.preloadObjects); }
