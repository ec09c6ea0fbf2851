#pragma once
// Read-only tuning assets loaded by resource name from content/resources/<Name>.json.
//
//   class CoinConfig : public engine::ConfigAsset<CoinConfig> {
//    public:
//     static constexpr const char* ResourceName = "CoinConfig";
//     int basicAdsMultiplier = 5;
//   };
//   void FromJson(engine::JsonReader& r, CoinConfig& c);   // beside the type
//
// Instance() loads on first use and caches for the life of the process. A missing file yields no
// instance (nullptr, with a warning naming the path); a malformed file is logged and yields an
// instance holding the type's defaults; a field of the wrong type is logged and keeps its default.
#include <map>
#include <memory>
#include <string>

#include "engine/core/JsonReader.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"

namespace engine {

// Loads one asset of type T from resources/<name>.json (see above for the failure rules).
template <class T>
std::unique_ptr<T> LoadConfigAsset(const std::string& name, const std::string& folder = "resources") {
  std::string rel = folder + "/" + name + ".json";
  if (!Resources::Exists(rel)) {
    Log::Warning("Config asset '" + name + "' not found at " + Resources::PathOf(rel));
    return nullptr;
  }
  auto asset = std::make_unique<T>();
  std::string error;
  auto json = Resources::LoadJson(rel, &error);
  if (!json) {
    Log::Error(error + "; using the defaults of " + name);
    return asset;
  }
  JsonReader reader(*json, Resources::PathOf(rel));
  if (!json->is_object()) {
    reader.Fail("an object");
    return asset;
  }
  FromJson(reader, *asset);
  return asset;
}

template <class T>
class ConfigAsset {
 public:
  // The cached asset, loaded on first use; nullptr when its file is missing.
  static T* Instance() {
    Slot& s = GetSlot();
    if (!s.loaded) {
      s.loaded = true;
      s.asset = LoadConfigAsset<T>(T::ResourceName);
    }
    return s.asset.get();
  }
  // Tests replace or forget the cached asset; the next Instance() after Reset loads again.
  static void SetInstance(std::unique_ptr<T> asset) {
    Slot& s = GetSlot();
    s.loaded = true;
    s.asset = std::move(asset);
  }
  static void Reset() {
    Slot& s = GetSlot();
    s.loaded = false;
    s.asset.reset();
  }

 private:
  struct Slot {
    bool loaded = false;
    std::unique_ptr<T> asset;
  };
  static Slot& GetSlot() {
    static Slot slot;
    return slot;
  }
};

}  // namespace engine
