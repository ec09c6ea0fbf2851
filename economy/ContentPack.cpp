/*
 * Puts items into a pack's two slots by their actual type and checks whether they may be worn.
 */
#include "economy/ContentPack.h"

#include "economy/ContentItemHat.h"
#include "economy/ContentItemSkin.h"

namespace {
bool Wearable(const ContentItemBase* item) { return item && item->IsBought() && item->IsUnlocked(); }
}  // namespace

void ContentPack::SetItem(const std::shared_ptr<ContentItemBase>& item) {
  if (auto h = std::dynamic_pointer_cast<ContentItemHat>(item)) {
    hat = h;
  } else if (auto s = std::dynamic_pointer_cast<ContentItemSkin>(item)) {
    skin = s;
  }
}

void ContentPack::ValidateForGame(const ContentPack& previousPack) {
  // Each slot is judged alone, and the previous item is taken as it is, unchecked and possibly
  // empty.
  if (!Wearable(hat.get())) hat = previousPack.hat;
  if (!Wearable(skin.get())) skin = previousPack.skin;
}
