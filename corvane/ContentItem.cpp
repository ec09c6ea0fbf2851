/*
 * Keeps an item's unlocked, bought and new flags as integers under store keys built from its
 * contentID, with preset booleans overriding the first two.
 */
#include "corvane/ContentItem.h"

#include "engine/store/KeyValueStore.h"

namespace Corvane {

// Prefix of all three flag keys, such as "_content_skin_red_unlock"; changing a contentID leaves
// its saved flags behind.
std::string ContentItem::DataKey() const { return "_content_" + contentID; }

bool ContentItem::IsUnlocked() const {
  return preUnlocked || engine::PlayerPrefs::GetInt(DataKey() + "_unlock", 0) > 0;
}

void ContentItem::SetUnlocked(bool value) {
  if (preUnlocked) return;
  engine::PlayerPrefs::SetInt(DataKey() + "_unlock", value ? 1 : 0);
}

bool ContentItem::IsBought() const { return preBought || engine::PlayerPrefs::GetInt(DataKey() + "_bought", 0) > 0; }

void ContentItem::SetBought(bool value) {
  if (preBought) return;
  engine::PlayerPrefs::SetInt(DataKey() + "_bought", value ? 1 : 0);
}

bool ContentItem::IsNew() const { return engine::PlayerPrefs::GetInt(DataKey() + "_new", 0) > 0; }

void ContentItem::SetNew(bool value) { engine::PlayerPrefs::SetInt(DataKey() + "_new", value ? 1 : 0); }

// Buying hides the mark without clearing it: after SetBought(true) this is false, while a stored
// "_new" of 1 still makes IsNew true.
bool ContentItem::IsReallyNew() const { return IsNew() && IsUnlocked() && !IsBought(); }

// Fills catalogue fields only; saved progress stays in the store, found through the contentID read
// here.
void FromJson(engine::JsonReader& r, ContentItem& item) {
  r.Read("contentID", item.contentID);
  r.Read("preUnlocked", item.preUnlocked);
  r.Read("preBought", item.preBought);
  r.Read("unlockLevel", item.unlockLevel);
  r.Read("buyCost", item.buyCost);
  r.Read("displayIcon", item.displayIcon);
}

}  // namespace Corvane
