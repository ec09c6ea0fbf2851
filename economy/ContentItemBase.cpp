/*
 * Loads catalogue items by kind and asset name and keeps them in one static map, so repeated
 * requests return the same object. Index depends on that sharing, as it finds an item in its group
 * by pointer. After ClearLoaded, items held elsewhere stay alive, but a new Load creates different
 * objects that no longer match them.
 */
#include "economy/ContentItemBase.h"

#include <map>

#include "economy/ContentGroup.h"
#include "economy/ContentItemHat.h"
#include "economy/ContentItemSkin.h"
#include "economy/ContentManager.h"
#include "engine/core/ConfigAsset.h"

namespace {
std::map<std::string, std::shared_ptr<ContentItemBase>>& Loaded() {
  static std::map<std::string, std::shared_ptr<ContentItemBase>> loaded;
  return loaded;
}
}  // namespace

int ContentItemBase::Index() const {
  const ContentManager* manager = ContentManager::Instance();
  const ContentGroup* group = manager ? manager->GetContentGroup(ContentType()) : nullptr;
  if (!group) return -1;
  for (size_t i = 0; i < group->items.size(); ++i)
    if (group->items[i].get() == this) return static_cast<int>(i);
  return -1;
}

std::shared_ptr<ContentItemBase> ContentItemBase::Load(ShopContentType type, const std::string& assetName) {
  const char* folder = type == ShopContentType::Skin  ? "catalogue/skins"
                       : type == ShopContentType::Hat ? "catalogue/hats"
                                                      : nullptr;
  // Checked before the map is touched, so such a request logs an error every time and leaves no
  // entry.
  if (!folder) {
    engine::Log::Error("Catalogue item '" + assetName + "' asked for as a kind without items");
    return nullptr;
  }
  // The folder is part of the key, so a skin and a hat with the same asset name stay apart.
  const std::string key = std::string(folder) + "/" + assetName;
  auto& loaded = Loaded();
  auto it = loaded.find(key);
  if (it != loaded.end()) return it->second;
  std::shared_ptr<ContentItemBase> item;
  if (type == ShopContentType::Skin) {
    item = engine::LoadConfigAsset<ContentItemSkin>(assetName, folder);
  } else {
    item = engine::LoadConfigAsset<ContentItemHat>(assetName, folder);
  }
  loaded[key] = item;  // a missing file is remembered too, so it warns once
  return item;
}

void ContentItemBase::ClearLoaded() { Loaded().clear(); }
