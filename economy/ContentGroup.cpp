/*
 * Reads an item group from JSON: the base group fields, then the kind, then the item names, each
 * resolved through ContentItemBase::Load.
 */
#include "economy/ContentGroup.h"

#include <map>
#include <string>
#include <vector>

void FromJson(engine::JsonReader& r, ContentGroup& group) {
  Corvane::FromJson(r, static_cast<Corvane::ContentGroup<>&>(group));
  static const std::map<std::string, ShopContentType> kTypes = {
      {"Skin", ShopContentType::Skin},
      {"Hat", ShopContentType::Hat},
      {"AnimJump", ShopContentType::AnimJump},
      {"AnimWin", ShopContentType::AnimWin},
  };
  // The kind must be read before the items, because Load picks the folder by it.
  r.ReadEnum("type", group.type, kTypes);
  std::vector<std::string> names;
  if (r.Read("items", names)) {
    group.items.clear();
    for (const std::string& nm : names) group.items.push_back(ContentItemBase::Load(group.type, nm));
  }
}
