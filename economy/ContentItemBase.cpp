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
  auto& loaded = Loaded();
  auto it = loaded.find(assetName);
  std::shared_ptr<ContentItemBase> item;
  if (it != loaded.end()) {
    item = it->second;
  } else {
    if (type == ShopContentType::Skin) {
      item = engine::LoadConfigAsset<ContentItemSkin>(assetName, "catalogue");
    } else if (type == ShopContentType::Hat) {
      item = engine::LoadConfigAsset<ContentItemHat>(assetName, "catalogue");
    } else {
      engine::Log::Error("Catalogue item '" + assetName + "' asked for as a kind without items");
      return nullptr;
    }
    loaded[assetName] = item;
  }
  if (item && item->ContentType() != type) {
    engine::Log::Error("Catalogue item '" + assetName + "' is listed as both a skin and a hat");
    return nullptr;
  }
  return item;
}

void ContentItemBase::ClearLoaded() { Loaded().clear(); }
