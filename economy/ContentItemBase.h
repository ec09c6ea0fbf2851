#pragma once
// A skin or hat of the game's catalogue.
#include <memory>
#include <string>

#include "corvane/ContentItem.h"
#include "economy/ShopContentType.h"

class ContentItemBase : public Corvane::ContentItem {
 public:
  virtual ShopContentType ContentType() const = 0;
  // Position in the items of its kind's group; -1 when the catalogue does not list it.
  int Index() const;

  // The item asset content/catalogue/skins/<assetName>.json or .../hats/<assetName>.json, by kind,
  // loaded once so every list that names it shares one object. nullptr when the file is missing or
  // the kind has no items.
  static std::shared_ptr<ContentItemBase> Load(ShopContentType type, const std::string& assetName);
  static void ClearLoaded();
};
