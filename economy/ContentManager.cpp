/*
 * Looks up, selects and unlocks the skins and hats of the catalogue. The stored choice lives in
 * the two groups, and the defaults step in when a group has no fitting one. Unlocking and the
 * search for the next unlock walk GetAllContents and skip empty entries, whereas OnPreBuild fails
 * on them. FromJson builds the groups and the defaults from asset names.
 */
#include "economy/ContentManager.h"

#include <algorithm>
#include <set>

ContentGroup* ContentManager::GetContentGroup(ShopContentType type) const {
  // The pointer is not owning; the manager keeps the group alive.
  if (type == ShopContentType::Skin) return skinGroup.get();
  if (type == ShopContentType::Hat) return hatGroup.get();
  return nullptr;
}

std::shared_ptr<ContentItemSkin> ContentManager::SelectedSkin() const {
  // The cast gives null both for no selection and for an item of another kind, so one test covers
  // both. The default returned then may itself be empty.
  if (skinGroup)
    if (auto skin = std::dynamic_pointer_cast<ContentItemSkin>(skinGroup->SelectedContent())) return skin;
  return defaultSkin;
}

void ContentManager::SetSelectedSkin(const std::shared_ptr<ContentItemSkin>& item) {
  // Without a group there is nowhere to store the choice, and the call does nothing.
  if (skinGroup) skinGroup->SetSelectedContent(item);
}

std::shared_ptr<ContentItemHat> ContentManager::SelectedHat() const {
  if (hatGroup)
    if (auto hat = std::dynamic_pointer_cast<ContentItemHat>(hatGroup->SelectedContent())) return hat;
  return defaultHat;
}

void ContentManager::SetSelectedHat(const std::shared_ptr<ContentItemHat>& item) {
  if (hatGroup) hatGroup->SetSelectedContent(item);
}

ContentPack ContentManager::CurrentContentPack() const {
  ContentPack pack;
  pack.hat = SelectedHat();
  pack.skin = SelectedSkin();
  return pack;
}

void ContentManager::SetCurrentContentPack(const ContentPack* pack) {
  // An empty slot in the pack is passed on as a null item, just like a missing pack; it does not
  // leave the earlier choice alone.
  SetSelectedSkin(pack ? pack->skin : nullptr);
  SetSelectedHat(pack ? pack->hat : nullptr);
}

std::vector<std::shared_ptr<ContentItemBase>> ContentManager::GetAllContents() const {
  std::vector<std::shared_ptr<ContentItemBase>> all;
  if (hatGroup) all.insert(all.end(), hatGroup->items.begin(), hatGroup->items.end());
  if (skinGroup) all.insert(all.end(), skinGroup->items.begin(), skinGroup->items.end());
  return all;
}

bool ContentManager::HasNewItem() const {
  for (const auto& item : GetAllContents())
    if (item && item->IsReallyNew()) return true;
  return false;
}

int ContentManager::CountNewItems(ShopContentType type) const {
  const ContentGroup* group = GetContentGroup(type);
  if (!group) return 0;
  return static_cast<int>(std::count_if(group->items.begin(), group->items.end(),
                                        [](const auto& item) { return item && item->IsReallyNew(); }));
}

std::vector<std::shared_ptr<ContentItemBase>> ContentManager::UnlockByLevel(int levelIndex) {
  // unlockLevel is compared with the 1-based number: winning index 4 unlocks items with
  // unlockLevel 5 or lower, including those left at 0.
  const int number = levelIndex + 1;
  std::vector<std::shared_ptr<ContentItemBase>> unlocked;
  for (const auto& item : GetAllContents()) {
    if (!item || item->unlockLevel > number || item->IsUnlocked()) continue;
    // Nothing is marked unlocked until the second loop, so an item listed twice would pass the
    // check above both times.
    if (std::find(unlocked.begin(), unlocked.end(), item) != unlocked.end()) continue;
    unlocked.push_back(item);
  }
  for (const auto& item : unlocked) {
    item->SetUnlocked(true);
    item->SetNew(true);
  }
  return unlocked;
}

int ContentManager::GetNextUnlockLevel(int wonLevelNumber) const {
  int next = -1;
  for (const auto& item : GetAllContents()) {
    // Takes a level number, not an index. With locked items at 5, 8 and 12 and level 5 won, the
    // result is 8.
    if (!item || item->IsUnlocked() || item->unlockLevel <= 0 || item->unlockLevel <= wonLevelNumber) continue;
    // A negative next means none found yet; it cannot clash with a candidate, since those are
    // above 0.
    if (next < 0 || item->unlockLevel < next) next = item->unlockLevel;
  }
  return next;
}

bool ContentManager::OnPreBuild(std::string* message) const {
  auto fail = [&](const char* text) {
    engine::Log::Error(text);
    if (message) *message = text;
    return false;
  };
  const auto all = GetAllContents();
  // Empty entries must be ruled out first, because the id check below dereferences every item. An
  // item listed twice fails that check too.
  for (const auto& item : all)
    if (!item) return fail("Null content");
  std::set<std::string> ids;
  for (const auto& item : all)
    if (!ids.insert(item->contentID).second) return fail("Duplicate content id");
  engine::Log::Message("Contents are fine");
  if (message) *message = "Contents are fine";
  return true;
}

void FromJson(engine::JsonReader& r, ContentManager& m) {
  auto readGroup = [&](const char* field, std::shared_ptr<ContentGroup>& out, ShopContentType kind) {
    if (!r.Has(field)) return;
    // Read into a fresh group and stored only on success, so a failed read keeps the group the
    // manager had.
    auto group = std::make_shared<ContentGroup>();
    group->type = kind;  // the field decides the kind even when the group does not say it
    if (r.Read(field, *group)) out = group;
  };
  readGroup("skinGroup", m.skinGroup, ShopContentType::Skin);
  readGroup("hatGroup", m.hatGroup, ShopContentType::Hat);
  std::string name;
  // Load returns the same object the group holds for that name, so the default can be matched to
  // its list entry by pointer. A missing file makes the default empty.
  if (r.Read("defaultSkin", name))
    m.defaultSkin = std::dynamic_pointer_cast<ContentItemSkin>(ContentItemBase::Load(ShopContentType::Skin, name));
  if (r.Read("defaultHat", name))
    m.defaultHat = std::dynamic_pointer_cast<ContentItemHat>(ContentItemBase::Load(ShopContentType::Hat, name));
}
