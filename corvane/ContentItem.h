#pragma once
// A catalogue item whose unlocked, bought and new flags live in the key-value store, so every read
// sees what was last written (nothing is cached here).
#include <string>

#include "engine/core/JsonReader.h"

namespace Corvane {

class ContentItem {
 public:
  virtual ~ContentItem() = default;

  // Unique across the whole catalogue: all items share one key space.
  std::string contentID;
  bool preUnlocked = false;
  bool preBought = false;
  // 1-based level number whose win unlocks the item.
  int unlockLevel = 0;
  int buyCost = 0;
  // Name of the icon shown in the shop and on the win screen.
  std::string displayIcon;

  // "_content_" + contentID
  virtual std::string DataKey() const;
  // preUnlocked, or the stored "_unlock" flag. Writing a preUnlocked item stores nothing.
  virtual bool IsUnlocked() const;
  virtual void SetUnlocked(bool value);
  // preBought, or the stored "_bought" flag. Writing a preBought item stores nothing.
  virtual bool IsBought() const;
  virtual void SetBought(bool value);
  // The stored "_new" mark, always read and written.
  virtual bool IsNew() const;
  virtual void SetNew(bool value);
  // New only counts while the item is unlocked and not yet bought.
  virtual bool IsReallyNew() const;
};

// {"contentID": "skin_red", "preUnlocked": false, "preBought": false, "unlockLevel": 3,
//  "buyCost": 300, "displayIcon": "icon_skin_red"}
void FromJson(engine::JsonReader& r, ContentItem& item);

}  // namespace Corvane
