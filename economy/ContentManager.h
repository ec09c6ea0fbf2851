#pragma once
// The catalogue of skins and hats, the stored choice of each, and the pack every cheerleader wears.
#include <memory>
#include <string>
#include <vector>

#include "economy/ContentGroup.h"
#include "economy/ContentItemHat.h"
#include "economy/ContentItemSkin.h"
#include "economy/ContentPack.h"
#include "engine/core/ConfigAsset.h"

class ContentManager : public engine::ConfigAsset<ContentManager> {
 public:
  static constexpr const char* ResourceName = "ContentManager";

  std::shared_ptr<ContentGroup> skinGroup;
  std::shared_ptr<ContentItemSkin> defaultSkin;
  std::shared_ptr<ContentGroup> hatGroup;
  std::shared_ptr<ContentItemHat> defaultHat;

  // skinGroup for Skin, hatGroup for Hat, nullptr for the other kinds.
  ContentGroup* GetContentGroup(ShopContentType type) const;

  // The stored choice when it is an item of that kind, else the default.
  std::shared_ptr<ContentItemSkin> SelectedSkin() const;
  void SetSelectedSkin(const std::shared_ptr<ContentItemSkin>& item);
  std::shared_ptr<ContentItemHat> SelectedHat() const;
  void SetSelectedHat(const std::shared_ptr<ContentItemHat>& item);

  ContentPack CurrentContentPack() const;
  // Stores the pack's skin, then its hat; no pack stores empty selections.
  void SetCurrentContentPack(const ContentPack* pack);
  void SetCurrentContentPack(const ContentPack& pack) { SetCurrentContentPack(&pack); }

  // All hats followed by all skins, each group in its order; empty entries included.
  std::vector<std::shared_ptr<ContentItemBase>> GetAllContents() const;
  bool HasNewItem() const;
  int CountNewItems(ShopContentType type) const;

  // After a normal level with 0-based levelIndex is won: every item up to its number that is not yet
  // unlocked becomes unlocked and new, in catalogue order without repeats. Returns those items.
  std::vector<std::shared_ptr<ContentItemBase>> UnlockByLevel(int levelIndex);
  // Smallest unlockLevel above 0 and above wonLevelNumber among locked items; -1 when none.
  int GetNextUnlockLevel(int wonLevelNumber) const;

  // Catalogue check before a build is packaged: false with "Null content" or "Duplicate content id",
  // true with "Contents are fine".
  bool OnPreBuild(std::string* message) const;
};

// {"skinGroup": {<ContentGroup>}, "defaultSkin": "Skin_Default",
//  "hatGroup": {<ContentGroup>}, "defaultHat": "Hat_None"}  (item asset names)
void FromJson(engine::JsonReader& r, ContentManager& m);
