/*
 * Checks the shop's content rules: unlock, bought and new flags, the selected skin and hat,
 * unlocking by level, and the check made before a build. Most tests run on a seven-item catalogue
 * built in memory and installed as the ContentManager singleton; the last two read theirs from
 * content files. Flags and selections live in PlayerPrefs under keys made from item and group ids,
 * so tests both call the setters and write raw keys, then look at what the getters report. Steps
 * within a test build on each other, because flags, selections and added items stay in place until
 * something overwrites them.
 */
#include <filesystem>
#include <fstream>
#include <set>

#include <unistd.h>

#include "RulesFixture.h"

using engine::PlayerPrefs;

namespace {

// One switch sets both preUnlocked and preBought, so an item made here is either free from the
// start or has neither flag. The level defaults to 1 for tests that care only about the id.
std::shared_ptr<ContentItemSkin> Skin(const std::string& id, int unlockLevel = 1, bool pre = false) {
  auto s = std::make_shared<ContentItemSkin>();
  s->contentID = id;
  s->unlockLevel = unlockLevel;
  s->preUnlocked = s->preBought = pre;
  return s;
}

std::shared_ptr<ContentItemHat> Hat(const std::string& id, int unlockLevel = 1, bool pre = false) {
  auto h = std::make_shared<ContentItemHat>();
  h->contentID = id;
  h->unlockLevel = unlockLevel;
  h->preUnlocked = h->preBought = pre;
  return h;
}

// A small catalogue: skins s0 (default) s1 s2 s3, hats h0 (default) h1 h2.
class Catalogue : public RulesTest {
 protected:
  // The base fixture is set up first. The defaults are the same objects as the first group
  // entries, not equal copies, which lets the tests compare by pointer.
  void SetUp() override {
    RulesTest::SetUp();
    auto m = std::make_unique<ContentManager>();
    m->skinGroup = std::make_shared<ContentGroup>();
    m->skinGroup->groupID = "skin";
    m->skinGroup->type = ShopContentType::Skin;
    m->hatGroup = std::make_shared<ContentGroup>();
    m->hatGroup->groupID = "hat";
    m->hatGroup->type = ShopContentType::Hat;
    s0 = Skin("s0", 1, true);
    s1 = Skin("s1", 2);
    s2 = Skin("s2", 5);
    s3 = Skin("s3", 9);
    h0 = Hat("h0", 1, true);
    // Level 0 lies below the first win's number 1, so this hat covers the lowest edge of
    // UnlockByLevel.
    h1 = Hat("h1", 0);
    h2 = Hat("h2", 6);
    m->skinGroup->items = {s0, s1, s2, s3};
    m->hatGroup->items = {h0, h1, h2};
    m->defaultSkin = s0;
    m->defaultHat = h0;
    // The raw pointer must be taken before the move, since m is null afterwards. It stays usable
    // only while this manager remains the installed instance.
    manager = m.get();
    ContentManager::SetInstance(std::move(m));
  }
  ContentManager* manager = nullptr;
  std::shared_ptr<ContentItemSkin> s0, s1, s2, s3;
  std::shared_ptr<ContentItemHat> h0, h1, h2;
};

// Null entries turn into a visible marker instead of being skipped, so a comparison checks the
// position of each gap as well as the order of the ids.
std::vector<std::string> Ids(const std::vector<std::shared_ptr<ContentItemBase>>& items) {
  std::vector<std::string> ids;
  for (const auto& i : items) ids.push_back(i ? i->contentID : "<absent>");
  return ids;
}

}  // namespace

// With no stored selection the pack still holds s0 and h0, while SelectedContent() is null. The
// fallback to the defaults therefore happens in the manager when it reads, and the group itself
// reports that nothing was chosen.
TEST_F(Catalogue, FreshInstallWearsTheDefaults) {
  ContentPack pack = manager->CurrentContentPack();
  EXPECT_EQ(pack.skin, s0);
  EXPECT_EQ(pack.hat, h0);
  EXPECT_EQ(manager->skinGroup->SelectString(), "");
  EXPECT_EQ(manager->hatGroup->SelectString(), "");
  EXPECT_EQ(manager->skinGroup->SelectedContent(), nullptr);
  EXPECT_FALSE(manager->HasNewItem());
  EXPECT_TRUE(s0->IsUnlocked() && s0->IsBought());
  EXPECT_FALSE(s1->IsUnlocked() || s1->IsBought() || s1->IsNew());
}

// Pins the literal key names. Players' saved flags and choices are found only through these
// strings, so a changed prefix or suffix would make existing progress unreadable.
TEST_F(Catalogue, FlagsUseTheirStoredKeys) {
  s1->SetUnlocked(true);
  s1->SetNew(true);
  h2->SetBought(true);
  // The fallback of -1 differs from both stored values, so a key that was never written cannot
  // pass for a 0 or a 1.
  EXPECT_EQ(PlayerPrefs::GetInt("_content_s1_unlock", -1), 1);
  EXPECT_EQ(PlayerPrefs::GetInt("_content_s1_new", -1), 1);
  EXPECT_EQ(PlayerPrefs::GetInt("_content_h2_bought", -1), 1);
  // Clearing a flag stores 0 and keeps the key; a deleted key would read back as -1 here.
  s1->SetUnlocked(false);
  EXPECT_EQ(PlayerPrefs::GetInt("_content_s1_unlock", -1), 0);
  EXPECT_FALSE(s1->IsUnlocked());

  PlayerPrefs::SetInt("_content_s2_unlock", 7);  // anything above 0 reads as set
  EXPECT_TRUE(s2->IsUnlocked());

  // The selection key is the group's DataKey() plus "_select", and its value is the item's
  // contentID.
  manager->SetSelectedSkin(s2);
  EXPECT_EQ(PlayerPrefs::GetString("_contentgroup_skin_select"), "s2");
  EXPECT_EQ(manager->skinGroup->DataKey(), "_contentgroup_skin");
  EXPECT_EQ(s2->DataKey(), "_content_s2");
}

TEST_F(Catalogue, PreUnlockedAndPreBoughtIgnoreTheStore) {
  // Stored zeros would lock an ordinary item; for a pre-unlocked and pre-bought one the item's own
  // fields win.
  PlayerPrefs::SetInt("_content_s0_unlock", 0);
  PlayerPrefs::SetInt("_content_s0_bought", 0);
  EXPECT_TRUE(s0->IsUnlocked());
  EXPECT_TRUE(s0->IsBought());
  // Removes the zeros written above. Without this the HasKey checks below could not show that the
  // setters left the store alone.
  PlayerPrefs::DeleteAll();
  s0->SetUnlocked(false);
  s0->SetBought(false);
  EXPECT_FALSE(PlayerPrefs::HasKey("_content_s0_unlock"));
  EXPECT_FALSE(PlayerPrefs::HasKey("_content_s0_bought"));
  s0->SetNew(true);  // the new mark is always stored
  EXPECT_TRUE(s0->IsNew());
}

// An item counts as really new only when it is marked new, is unlocked and is not yet bought. The
// manager's HasNewItem() and CountNewItems() must follow the same rule, not the bare new mark.
TEST_F(Catalogue, ReallyNewNeedsUnlockedAndNotBought) {
  struct Case {
    bool isNew, unlocked, bought, reallyNew;
  };
  const Case cases[] = {
      {true, true, false, true},   {true, false, false, false}, {true, true, true, false},
      {false, true, false, false}, {true, false, true, false},
  };
  // All three flags are written on each pass, so nothing carries over from the case before. No
  // other item is marked new, so s1 alone decides the manager's answers.
  for (const Case& c : cases) {
    s1->SetNew(c.isNew);
    s1->SetUnlocked(c.unlocked);
    s1->SetBought(c.bought);
    EXPECT_EQ(s1->IsReallyNew(), c.reallyNew) << c.isNew << c.unlocked << c.bought;
    EXPECT_EQ(manager->HasNewItem(), c.reallyNew);
    EXPECT_EQ(manager->CountNewItems(ShopContentType::Skin), c.reallyNew ? 1 : 0);
    EXPECT_EQ(manager->CountNewItems(ShopContentType::Hat), 0);
  }
}

// The stored string is split at semicolons. Single mode yields one entry, taken from the last
// piece; multiple mode yields one entry per piece and keeps a null where an id is unknown or
// blank, so "s2;;s1" gives three entries.
TEST_F(Catalogue, StoredSelectionReadsAsItems) {
  struct Case {
    bool multiple;
    std::string stored;
    std::vector<std::string> contents;
    std::string selected;  // "" for none
  };
  const Case cases[] = {
      {false, "", {"<absent>"}, ""},
      {false, "s1", {"s1"}, "s1"},
      {false, "s1;s9", {"<absent>"}, ""},  // the last piece decides, and s9 is gone
      {false, "s9;s1", {"s1"}, "s1"},
      {false, "S1", {"<absent>"}, ""},  // exact match only
      {true, "s1;s9", {"s1", "<absent>"}, ""},
      {true, "s1;s2", {"s1", "s2"}, "s2"},
      {true, "s2;;s1", {"s2", "<absent>", "s1"}, "s1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE((c.multiple ? "multi '" : "single '") + c.stored + "'");
    // Mode and stored string are both replaced on each pass, and the group must read them afresh:
    // a cached selection would show the previous case's items.
    manager->skinGroup->isMultipleSelect = c.multiple;
    PlayerPrefs::SetString("_contentgroup_skin_select", c.stored);
    EXPECT_EQ(Ids(manager->skinGroup->SelectedContents()), c.contents);
    auto sel = manager->skinGroup->SelectedContent();
    // The selected item is the last entry, with no search backwards: "s1;s9" in multiple mode
    // gives none although s1 is valid.
    EXPECT_EQ(sel ? sel->contentID : "", c.selected);
    // A selection that names nothing wears the default.
    EXPECT_EQ(manager->SelectedSkin()->contentID, c.selected.empty() ? "s0" : c.selected);
  }
}

// Follows one stored string through successive writes, each starting from what the previous one
// left behind.
TEST_F(Catalogue, WritingTheSelection) {
  PlayerPrefs::SetString("_contentgroup_skin_select", "s1");
  manager->SetSelectedSkin(s2);
  EXPECT_EQ(manager->skinGroup->SelectString(), "s2");
  EXPECT_EQ(manager->SelectedSkin(), s2);

  // Null entries are dropped on writing, so no blank piece ends up between the separators.
  manager->skinGroup->SetSelectedContents({s1, nullptr, s3});
  EXPECT_EQ(manager->skinGroup->SelectString(), "s1;s3");

  manager->skinGroup->isMultipleSelect = true;
  // Only the last piece changes: "s1;s3" becomes "s1;s2" and s1 stays in front.
  manager->skinGroup->SetSelectedContent(s2);  // replaces the last entry
  EXPECT_EQ(manager->skinGroup->SelectString(), "s1;s2");

  // Toggling an item that is not selected appends it, and the returned list already includes the
  // change.
  auto list = manager->skinGroup->ToggleSelection(s3);
  EXPECT_EQ(manager->skinGroup->SelectString(), "s1;s2;s3");
  EXPECT_EQ(Ids(list), (std::vector<std::string>{"s1", "s2", "s3"}));
  // Toggling a selected item removes it wherever it stands; the others keep their order.
  manager->skinGroup->ToggleSelection(s1);
  EXPECT_EQ(manager->skinGroup->SelectString(), "s2;s3");

  // A hat in the skin group's selection is not a skin: the default is worn.
  manager->skinGroup->items.push_back(h1);
  manager->skinGroup->isMultipleSelect = false;
  // The group does find h1, since it was added to the items above, so the fallback to s0 comes
  // from the type of the item and not from a failed lookup.
  PlayerPrefs::SetString("_contentgroup_skin_select", "h1");
  EXPECT_EQ(manager->SelectedSkin(), s0);
}

// Writing a pack replaces both selections, including the slots that are null.
TEST_F(Catalogue, CurrentContentPackRoundTrip) {
  ContentPack pack;
  pack.skin = s1;
  pack.hat = h2;
  manager->SetCurrentContentPack(pack);
  EXPECT_EQ(manager->skinGroup->SelectString(), "s1");
  EXPECT_EQ(manager->hatGroup->SelectString(), "h2");
  ContentPack read = manager->CurrentContentPack();
  EXPECT_EQ(read.skin, s1);
  EXPECT_EQ(read.hat, h2);

  // The hat slot is left null on purpose. Saving this pack must clear the stored h2 instead of
  // leaving it, after which reading gives the default h0.
  ContentPack halfEmpty;
  halfEmpty.skin = s3;
  manager->SetCurrentContentPack(halfEmpty);
  EXPECT_EQ(manager->hatGroup->SelectString(), "");
  EXPECT_EQ(manager->CurrentContentPack().hat, h0);

  manager->SetCurrentContentPack(nullptr);
  EXPECT_EQ(manager->skinGroup->SelectString(), "");
  EXPECT_EQ(manager->hatGroup->SelectString(), "");
  EXPECT_EQ(manager->CurrentContentPack().skin, s0);
}

// SetItem() picks the slot from the item's type, and a null item changes neither slot. Changing a
// copy must not reach back into the pack it came from.
TEST_F(Catalogue, PackSetItemAndValidateForGame) {
  ContentPack pack;
  pack.SetItem(s1);
  pack.SetItem(h1);
  pack.SetItem(nullptr);
  EXPECT_EQ(pack.skin, s1);
  EXPECT_EQ(pack.hat, h1);
  ContentPack copy = pack.Copy();
  copy.SetItem(s2);
  EXPECT_EQ(pack.skin, s1);

  ContentPack previous;
  previous.skin = s0;
  previous.hat = h0;
  struct Case {
    bool unlocked, bought, kept;
  };
  const Case cases[] = {{true, false, false}, {false, true, false}, {false, false, false}, {true, true, true}};
  // A previewed item may enter the game only if it is both unlocked and bought; with either flag
  // missing, the slot returns to the previous pack's item.
  for (const Case& c : cases) {
    s1->SetUnlocked(c.unlocked);
    s1->SetBought(c.bought);
    ContentPack preview;
    preview.skin = s1;
    preview.hat = nullptr;
    preview.ValidateForGame(previous);
    EXPECT_EQ(preview.skin, c.kept ? s1 : s0) << c.unlocked << c.bought;
    EXPECT_EQ(preview.hat, h0);  // an empty slot takes the previous item
  }
}

// The argument is a zero-based level index, and items are compared with index + 1. Index 4 thus
// takes h1 (0), s1 (2) and s2 (5), but leaves h2 (6) and s3 (9).
TEST_F(Catalogue, UnlockByLevel) {
  // Winning index 4 (number 5): every locked item up to level 5, hats first then skins.
  auto unlocked = manager->UnlockByLevel(4);
  EXPECT_EQ(Ids(unlocked), (std::vector<std::string>{"h1", "s1", "s2"}));
  for (const auto& item : unlocked) {
    EXPECT_TRUE(item->IsUnlocked());
    EXPECT_TRUE(item->IsNew());
  }
  EXPECT_FALSE(s0->IsNew());  // preUnlocked: never in the list, never marked
  EXPECT_FALSE(h0->IsNew());
  EXPECT_FALSE(s3->IsUnlocked());
  // Items unlocked by the first call are no longer candidates, so repeating a win reports nothing.
  EXPECT_TRUE(manager->UnlockByLevel(4).empty());
  EXPECT_EQ(Ids(manager->UnlockByLevel(7)), (std::vector<std::string>{"h2"}));  // number 8
  EXPECT_EQ(Ids(manager->UnlockByLevel(8)), (std::vector<std::string>{"s3"}));
}

// The second entry for s1 is the same object, so once the first has been unlocked the repeat is
// already open and is not listed again.
TEST_F(Catalogue, UnlockByLevelFirstWinAndRepeats) {
  // The same item listed twice is unlocked once; unlockLevel 0 goes with the first win.
  manager->skinGroup->items.push_back(s1);
  auto unlocked = manager->UnlockByLevel(0);
  EXPECT_EQ(Ids(unlocked), (std::vector<std::string>{"h1"}));
  EXPECT_EQ(Ids(manager->UnlockByLevel(1)), (std::vector<std::string>{"s1"}));
}

// The answer is the lowest unlockLevel strictly above the argument among items still locked, or -1
// when there is none.
TEST_F(Catalogue, NextUnlockLevel) {
  EXPECT_EQ(manager->GetNextUnlockLevel(1), 2);
  EXPECT_EQ(manager->GetNextUnlockLevel(2), 5);
  manager->UnlockByLevel(4);
  EXPECT_EQ(manager->GetNextUnlockLevel(5), 6);
  s3->SetUnlocked(true);  // unlocked by video: no longer a next level
  EXPECT_EQ(manager->GetNextUnlockLevel(6), -1);
  // Only h2 is still locked by now, so even from 0 the lower levels 2 and 5 are passed over.
  EXPECT_EQ(manager->GetNextUnlockLevel(0), 6);
}

// The full list puts hats before skins, while Index() counts within the item's own group. An item
// outside the groups gets -1, and a type without a group gets null.
TEST_F(Catalogue, AllContentsAndIndexes) {
  EXPECT_EQ(Ids(manager->GetAllContents()), (std::vector<std::string>{"h0", "h1", "h2", "s0", "s1", "s2", "s3"}));
  EXPECT_EQ(s2->Index(), 2);
  EXPECT_EQ(h1->Index(), 1);
  EXPECT_EQ(Skin("stray")->Index(), -1);
  EXPECT_EQ(manager->GetContentGroup(ShopContentType::AnimJump), nullptr);
  EXPECT_EQ(manager->GetContentGroup(ShopContentType::Hat), manager->hatGroup.get());
}

TEST_F(Catalogue, PreBuildCheck) {
  std::string message;
  EXPECT_TRUE(manager->OnPreBuild(&message));
  EXPECT_EQ(message, "Contents are fine");

  // The repeated id sits in two different groups and still fails. Flag keys hold the contentID but
  // no group name, so both items would share the same stored flags.
  manager->hatGroup->items.push_back(Hat("gold"));
  manager->skinGroup->items.push_back(Skin("gold"));
  EXPECT_FALSE(manager->OnPreBuild(&message));
  EXPECT_EQ(message, "Duplicate content id");
  EXPECT_TRUE(Logged(engine::LogLevel::Error, "Duplicate content id"));

  // The duplicate is still present, so this also shows that a null entry is the problem reported
  // when both exist.
  manager->skinGroup->items.push_back(nullptr);
  EXPECT_FALSE(manager->OnPreBuild(&message));
  EXPECT_EQ(message, "Null content");
}

using ShippedCatalogue = RulesTest;

// Guards the real content data: it must load without logged errors, pass the build check and stay
// within the expected level and cost ranges.
TEST_F(ShippedCatalogue, LoadsAndPassesThePreBuildCheck) {
  UseShippedContent();
  ContentManager* m = ContentManager::Instance();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(ErrorCount(), 0);
  ASSERT_TRUE(m->skinGroup && m->hatGroup && m->defaultSkin && m->defaultHat);
  std::string message;
  EXPECT_TRUE(m->OnPreBuild(&message)) << message;
  EXPECT_GE(m->skinGroup->items.size(), 8u);
  EXPECT_GE(m->hatGroup->items.size(), 8u);

  // The defaults are the group's own objects, free and worn from the start.
  EXPECT_EQ(m->defaultSkin->Index(), 0);
  EXPECT_EQ(m->defaultHat->Index(), 0);
  EXPECT_TRUE(m->defaultSkin->preUnlocked && m->defaultSkin->preBought);
  EXPECT_TRUE(m->defaultHat->preUnlocked && m->defaultHat->preBought);
  EXPECT_EQ(m->CurrentContentPack().skin, m->defaultSkin);

  // The minimums start above and the maximums below the accepted values, so the equality checks
  // after the loop pass only if some item really sits at each end of the range.
  int minLevel = 1000, maxLevel = 0, minCost = 1000000, maxCost = -1;
  for (const auto& item : m->GetAllContents()) {
    SCOPED_TRACE(item->contentID);
    EXPECT_FALSE(item->displayIcon.empty());
    EXPECT_GE(item->buyCost, 0);
    EXPECT_LE(item->buyCost, 1500);
    minCost = std::min(minCost, item->buyCost);
    maxCost = std::max(maxCost, item->buyCost);
    // The defaults count toward the cost range above, but they are owned from the start and so
    // have no place in the level range.
    if (item == m->defaultSkin || item == m->defaultHat) continue;
    EXPECT_FALSE(item->preUnlocked);
    EXPECT_GE(item->unlockLevel, 2);
    EXPECT_LE(item->unlockLevel, 20);
    minLevel = std::min(minLevel, item->unlockLevel);
    maxLevel = std::max(maxLevel, item->unlockLevel);
  }
  EXPECT_EQ(minLevel, 2);
  EXPECT_EQ(maxLevel, 20);
  EXPECT_EQ(minCost, 0);
  EXPECT_EQ(maxCost, 1500);
  for (const auto& item : m->skinGroup->items) EXPECT_EQ(item->ContentType(), ShopContentType::Skin);
  for (const auto& item : m->hatGroup->items) EXPECT_EQ(item->ContentType(), ShopContentType::Hat);
  auto red = std::dynamic_pointer_cast<ContentItemSkin>(m->skinGroup->items[1]);
  ASSERT_TRUE(red);
  EXPECT_FALSE(red->skinMaterial.name.empty());
}

// Writes a tiny content tree in which one listed skin has no file and another name exists only
// among the hats. Both must leave a null in their place, so that later entries do not shift.
TEST_F(ShippedCatalogue, MissingItemFileLeavesAnEmptyEntry) {
  namespace fs = std::filesystem;
  // The process id keeps parallel runs apart, and the removal below clears anything left by an
  // earlier process with the same id.
  fs::path root = fs::temp_directory_path() / ("tumblora-catalogue-" + std::to_string(::getpid()));
  fs::remove_all(root);
  fs::create_directories(root / "resources");
  fs::create_directories(root / "catalogue/skins");
  fs::create_directories(root / "catalogue/hats");
  std::ofstream(root / "catalogue/skins/A.json") << R"({"contentID": "a", "skinMaterial": {"color": "#102030"}})";
  std::ofstream(root / "catalogue/hats/H.json") << R"({"contentID": "h", "hat": "HatCap"})";
  std::ofstream(root / "resources/ContentManager.json")
      << R"({"skinGroup": {"groupID": "skin", "type": "Skin", "items": ["A", "Missing", "H"]},
            "defaultSkin": "A", "hatGroup": {"groupID": "hat", "type": "Hat", "items": ["H"]}, "defaultHat": "H"})";
  // The root has to be set before Instance() is called, since that call loads the manager from the
  // files beneath it.
  engine::Resources::SetRoot(root.string());
  ContentManager* m = ContentManager::Instance();
  ASSERT_NE(m, nullptr);
  ASSERT_EQ(m->skinGroup->items.size(), 3u);
  EXPECT_EQ(m->skinGroup->items[0], m->defaultSkin);
  EXPECT_EQ(m->skinGroup->items[1], nullptr);
  EXPECT_EQ(m->skinGroup->items[2], nullptr);  // a hat is not found among the skins
  EXPECT_EQ(m->hatGroup->items[0], m->defaultHat);
  EXPECT_EQ(m->defaultHat->hat, "HatCap");
  // The hex pairs 10, 20 and 30 are 16, 32 and 48 in decimal, each scaled from 0-255 to 0-1.
  EXPECT_EQ(m->defaultSkin->skinMaterial.color, engine::Color(16 / 255.f, 32 / 255.f, 48 / 255.f));
  std::string message;
  EXPECT_FALSE(m->OnPreBuild(&message));
  EXPECT_EQ(message, "Null content");
  fs::remove_all(root);
}
