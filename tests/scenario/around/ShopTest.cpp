// The shop on the real game: pages and tabs, the tiles' badges, buying, unlocking by video, the
// preview and what leaving keeps, the back key, turning her by a drag; and the runner's shopper.
#include "../ScenarioFixture.h"

#include <cstdio>

#include "app/ShopShopper.h"
#include "cheer/Cheerleader.h"
#include "corvane/TextSetter.h"
#include "economy/ContentGroup.h"
#include "economy/ContentItemBase.h"
#include "economy/ContentManager.h"
#include "economy/GamePrefs.h"
#include "engine/core/GameObject.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "ui/CoinCorner.h"
#include "ui/WatchAdsGroup.h"
#include "game/GameController.h"
#include "game/LevelRoot.h"
#include "services/AppHelper.h"
#include "ui/MoreCoinPopup.h"
#include "ui/PopupManager.h"
#include "ui/ShopItemButton.h"
#include "ui/ShopMain.h"
#include "ui/ShopTabButton.h"
#include "ui/ShopUI.h"
#include "ui/UIController.h"

namespace {

// Boots to a cheerleader who is ready to begin, closes the popups of the start, and opens the shop
// through the controller. Tests then drive the shop by calling its handlers directly and read the
// result from the shop, the content manager and the stored coins.
class Shop : public Scenario {
 protected:
  void BootAt(int lastFinished, Application::Options o = {}) {
    o.sdk.fetchDelaySeconds = 0.0f;
    app = std::make_unique<Application>();
    eng = std::make_unique<engine::Engine>();
    std::string error;
    ASSERT_TRUE(app->Start(o, &error)) << error;
    GamePrefs::SetLastFinishedLevel(lastFinished);
    ASSERT_GE(StepUntil([this] { return Cheer() != nullptr && Cheer()->isReadyToBegin; }, 600), 0);
    // Popups left from the start would take the back key before the shop does, so they are closed
    // here, in at most five rounds.
    for (int guard = 0; Popups()->CurrentPopup() && guard < 5; ++guard) {
      Popups()->CurrentPopup()->Close();
      Step(10);
    }
  }
  void Open() {
    gc()->StartShopping();
    // 45 frames, three quarters of a second, let the move into the shop finish; the tests act once
    // the transition flag is down.
    Step(45);
    ASSERT_FALSE(gc()->isShoppingTransition);
  }
  GameController* gc() { return GameController::Current(); }
  LevelRoot* Root() { return gc() ? gc()->activeRoot.Get() : nullptr; }
  Cheerleader* Cheer() { return Root() ? Root()->currentCheerleader.Get() : nullptr; }
  Corvane::PopupManager* Popups() { return UIController::Current()->popupManager.Get(); }
  ShopMain* Main() { return ShopMain::Current(); }
  // Gives null for a type without a tab; the tests use the result unchecked, so the type they pass
  // must have one.
  ShopTabButton* Tab(ShopContentType t) {
    for (auto& ref : Main()->TabButtons())
      if (ref->type == t) return ref.Get();
    return nullptr;
  }
  // Hands out the manager's own shared item, not a copy, so unlocking or buying through it is what
  // the shop sees. An unknown id gives null.
  std::shared_ptr<ContentItemBase> Item(const std::string& id) {
    for (auto& i : ContentManager::Instance()->GetAllContents())
      if (i->contentID == id) return i;
    return nullptr;
  }
};

TEST_F(Shop, OpensOnSkinsWithPagesOfEightAndSwitchesTabsOnlyOnce) {
  BootAt(0);
  Open();
  ASSERT_EQ(Main()->CurrentTab(), ShopContentType::Skin);
  const int skins = static_cast<int>(ContentManager::Instance()->skinGroup->items.size());
  // Division rounded up: with eight to a page, 8 items give (8 + 7) / 8 = 1 page and 9 give 16 / 8
  // = 2. Each page has a dot, while the buttons are built for all pages at once.
  const int pages = (skins + ShopMain::ItemsPerPage - 1) / ShopMain::ItemsPerPage;
  EXPECT_EQ(Main()->PageCount(), pages);
  EXPECT_EQ(Main()->PageDotCount(), pages);
  EXPECT_EQ(static_cast<int>(Main()->ItemButtons().size()), skins);
  EXPECT_TRUE(Tab(ShopContentType::Skin)->IsOn());
  EXPECT_FALSE(Tab(ShopContentType::Hat)->IsOn());
  EXPECT_FALSE(Main()->SwitchToTab(ShopContentType::Skin)) << "the current tab again does nothing";
  Tab(ShopContentType::Hat)->OnPressed();
  EXPECT_EQ(Main()->CurrentTab(), ShopContentType::Hat);
  EXPECT_EQ(static_cast<int>(Main()->ItemButtons().size()),
            static_cast<int>(ContentManager::Instance()->hatGroup->items.size()));
  EXPECT_EQ(Main()->CurrentItem(), ContentManager::Instance()->CurrentContentPack().hat)
      << "the worn hat is selected";
}

TEST_F(Shop, TileBadgesFollowTheItemsState) {
  BootAt(3);  // video badges up to level 3 + 1 + 6 - 1 = 9
  Open();
  int checked = 0;
  for (auto& ref : Main()->ItemButtons()) {
    ShopItemButton* b = ref.Get();
    const auto& item = b->item();
    SCOPED_TRACE(item->contentID);
    const bool u = item->IsUnlocked(), bought = item->IsBought();
    // With level 3 finished the limit is 9, inclusive: an item of level 9 can be unlocked by
    // video, one of level 10 cannot.
    EXPECT_EQ(b->canUnlockWithAds(), item->unlockLevel <= 3 + 6);
    // The badges follow from unlocked and bought: a locked item shows the lock, with the video
    // badge if it is in range; an unlocked one shows buy; an owned one shows neither lock nor buy.
    EXPECT_EQ(b->ads->ActiveSelf(), b->canUnlockWithAds() && !u);
    EXPECT_EQ(b->buy->ActiveSelf(), u && !bought);
    EXPECT_EQ(b->locked->ActiveSelf(), !u && !bought);
    EXPECT_EQ(b->selectedOutline->ActiveSelf(), b->isSelected());
    EXPECT_EQ(b->lockedText->Shown(), "LEVEL " + std::to_string(item->unlockLevel));
    EXPECT_EQ(b->itemImg->sprite, item->displayIcon);
    ++checked;
  }
  // More than eight tiles means that the loop also covered tiles beyond the first page.
  EXPECT_GT(checked, 8);
}

TEST_F(Shop, SelectingANewItemClearsItsMarkAndLowersTheTabsCount) {
  BootAt(0);
  auto a = Item("skin_red"), b = Item("skin_blue");
  ASSERT_TRUE(a && b);
  // The marks are set before the shop opens, so the tab's count of 2 comes from the items' state
  // and not from anything done in the shop.
  for (auto& i : {a, b}) {
    i->SetUnlocked(true);
    i->SetNew(true);
  }
  Open();
  ShopTabButton* skins = Tab(ShopContentType::Skin);
  EXPECT_EQ(skins->News(), 2);
  EXPECT_TRUE(Main()->ButtonFor(a.get())->newsImg->ActiveSelf());
  // One press has to change three places: the item's own flag, the tab's count from 2 to 1, and
  // the mark on the tile.
  Main()->OnItemButtonPressed(Main()->ButtonFor(a.get()));
  EXPECT_FALSE(a->IsNew());
  EXPECT_EQ(skins->News(), 1);
  EXPECT_FALSE(Main()->ButtonFor(a.get())->newsImg->ActiveSelf());
  EXPECT_TRUE(Main()->IsBuyShown()) << "unlocked, not owned: the buy button";
  EXPECT_EQ(Main()->buyButtonText->Shown(), std::to_string(a->buyCost));
}

TEST_F(Shop, BuyingWithTheExactBalanceLeavesNothingAndIsRecorded) {
  BootAt(0);
  auto item = Item("skin_red");
  item->SetUnlocked(true);
  // Adds the difference between price and balance, which leaves exactly the price whatever the
  // game started with: at a price of 500 and a balance of 120 it adds 380.
  GamePrefs::AddCoin(item->buyCost - GamePrefs::Coin());
  ASSERT_EQ(GamePrefs::Coin(), item->buyCost);
  Open();
  Main()->SelectContentItem(item, true);
  Main()->OnBuyButtonPressed();
  EXPECT_TRUE(item->IsBought());
  EXPECT_EQ(GamePrefs::Coin(), 0);
  EXPECT_EQ(Main()->coinCorner->TargetCoin(), 0.0f);
  EXPECT_FALSE(Main()->IsBuyShown());
  EXPECT_EQ(app->Sdk().Analytics().back().name, "buy_content");
  // Not enough for the next one: the more-coins popup, nothing spent.
  auto next = Item("skin_blue");
  // The balance is 0 by now, so the amount offered by the popup equals the full price. The item is
  // unlocked first because a locked one could not be bought for a different reason.
  next->SetUnlocked(true);
  Main()->SelectContentItem(next, false);
  Main()->OnBuyButtonPressed();
  EXPECT_FALSE(next->IsBought());
  auto* more = dynamic_cast<MoreCoinPopup*>(Popups()->CurrentPopup());
  ASSERT_NE(more, nullptr);
  EXPECT_EQ(more->CoinAdd(), next->buyCost);
  EXPECT_FALSE(more->wag->GetGameObject().ActiveSelf());
  EXPECT_TRUE(more->descTextNoAds->ActiveSelf());
  // The back key goes to the popup, not to the shop.
  AppHelper::OnBackKeyPressed.Invoke();
  Step(20);
  EXPECT_EQ(Popups()->CurrentPopup(), nullptr);
  EXPECT_TRUE(gc()->isShopping);
  AppHelper::OnBackKeyPressed.Invoke();
  // No frame is stepped after the second back key, so the shopping flag has to drop within the
  // call itself.
  EXPECT_FALSE(gc()->isShopping) << "with no popup open, back leaves the shop";
}

TEST_F(Shop, UnlockByVideoSelectsTheItemButLeavesItToBuy) {
  for (bool watched : {true, false}) {
    SCOPED_TRACE(watched ? "watched" : "closed early");
    Application::Options o;
    o.sdk.rewardedWatched = watched;
    BootAt(0, o);
    Open();
    auto item = Item("skin_green");
    ASSERT_FALSE(item->IsUnlocked());
    ShopItemButton* tile = Main()->ButtonFor(item.get());
    ASSERT_TRUE(tile->canUnlockWithAds());
    tile->OnPressed();
    // The flag is up as soon as the tile is pressed. No frame runs before the second press, so
    // that press certainly falls while the video is under way.
    EXPECT_TRUE(Main()->IsVideoing());
    tile->OnPressed();  // a second press while the video runs asks for nothing
    Step(20);
    // The list must hold one entry: a second request would show that the press during the video
    // got through.
    EXPECT_EQ(app->Sdk().RewardedRequests(), std::vector<std::string>{"UnlockItem_Skin"});
    EXPECT_FALSE(Main()->IsVideoing());
    EXPECT_EQ(item->IsUnlocked(), watched);
    EXPECT_FALSE(item->IsBought());
    // For a video closed early the comparison expects false: the green skin must not become the
    // selected item, and no buy button appears for it.
    EXPECT_EQ(Main()->CurrentItem() == item, watched);
    EXPECT_EQ(Main()->IsBuyShown(), watched);
    eng.reset();
    app.reset();
  }
}

TEST_F(Shop, LeavingKeepsOnlyOwnedItemsOnEveryCheerleader) {
  BootAt(0);
  // The pack worn before shopping is the baseline: the unowned skin must fall back to it on
  // leaving.
  const ContentPack before = ContentManager::Instance()->CurrentContentPack();
  auto unowned = Item("skin_blue");
  unowned->SetUnlocked(true);
  auto owned = Item("hat_cap");
  owned->SetUnlocked(true);
  // Marks the hat as owned without paying, so the test does not depend on the balance.
  owned->SetBought(true);
  Open();
  Main()->SelectContentItem(unowned, true);
  EXPECT_EQ(Cheer()->contentPack.skin, unowned) << "previewed on her";
  Main()->SwitchToTab(ShopContentType::Hat);
  Main()->SelectContentItem(owned, true);
  // Both slots are judged separately on leaving. The skin is dropped because it was not bought,
  // while the hat chosen in the same visit stays.
  ShopUI::Current()->OnBackPressed();
  const ContentPack after = ContentManager::Instance()->CurrentContentPack();
  EXPECT_EQ(after.skin, before.skin) << "the unowned skin is not kept";
  EXPECT_EQ(after.hat, owned);
  EXPECT_EQ(Cheer()->contentPack.skin, before.skin);
  // Places in the stack can be empty, so null entries are skipped; the cheerleaders who stand
  // there must wear the kept hat too.
  for (auto& s : Root()->stackedCheerleaders)
    if (Cheerleader* c = s.Get()) {
      EXPECT_EQ(c->contentPack.hat, owned);
    }
}

TEST_F(Shop, DraggingAcrossTheSceneTurnsHer) {
  BootAt(0);
  Open();
  engine::Transform& t = Cheer()->GetTransform();
  const float yaw = t.LocalEulerAngles().y;
  engine::InputSystem& input = eng->GetSystem<engine::InputSystem>();
  // The finger goes down, moves 100 units to the right and lifts, with a frame after each event so
  // that the input system sees three separate states instead of one merged change.
  input.InjectFingerDown(0, {540, 1500});  // open scene above the shop's panel
  Step();
  input.InjectFingerMove(0, {640, 1500});
  Step();
  input.InjectFingerUp(0);
  Step();
  // DeltaAngle gives the shortest signed turn, so crossing zero does no harm: from 1 to 355
  // degrees it is -6, where plain subtraction would say 354.
  const float turned = engine::Mathf::DeltaAngle(yaw, t.LocalEulerAngles().y);
  EXPECT_LT(turned, -1.0f) << "a drag to the right turns her the other way";
  EXPECT_FALSE(ShopUI::Current()->HasFinger());
}

TEST_F(Shop, RunnersShopperBuysTheCheapestAffordableItemAndPrintsIt) {
  BootAt(0);
  GamePrefs::AddCoin(1000);
  std::FILE* out = std::tmpfile();
  ShopShopper shopper(out);
  // The target is asked for before the shopper runs, because after its first purchase the choice
  // would fall on another item.
  auto first = ShopShopper::NextTarget({});
  ASSERT_NE(first, nullptr);
  // The shopper acts after each frame, as the runner would call it. The loop ends at the second
  // purchase or after 400 frames, so a shopper that gets stuck fails the checks below instead of
  // hanging.
  for (int i = 0; i < 400 && shopper.Purchases() < 2; ++i) {
    Step();
    shopper.AfterFrame(0);
  }
  EXPECT_TRUE(first->IsBought());
  EXPECT_GE(shopper.Purchases(), 2);
  // The stream was written and is now read; C requires a reposition between the two, and the text
  // has to be read from its start.
  std::rewind(out);
  char buf[4096] = {0};
  // Reads up to 4095 bytes, and the string is built from the count actually read.
  const size_t n = std::fread(buf, 1, sizeof buf - 1, out);
  std::fclose(out);
  const std::string text(buf, n);
  EXPECT_NE(text.find("\"event\":\"purchase\",\"item\":\"" + first->contentID + "\""), std::string::npos) << text;
}

}  // namespace
