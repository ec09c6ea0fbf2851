/*
 * Builds the shop screen and the templates for its repeated parts. Build registers the templates,
 * then creates the header, coin corner, tabs, page strip, dots and buy button under one root,
 * storing references in ShopUI and ShopMain as it goes. Tiles, pages and dots are not created by
 * Build itself; they are registered under names that ShopMain defines. Order matters: a part is
 * wired only after its owner exists, and siblings made later lie over earlier ones.
 */
#include "ui/ShopLayout.h"

#include <string>

#include "corvane/TextSetter.h"
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/ui/Button.h"
#include "engine/ui/HorizontalLayout.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "ui/CoinCorner.h"
#include "ui/HudLayout.h"
#include "ui/ShopItemButton.h"
#include "ui/ShopItemPage.h"
#include "ui/ShopMain.h"
#include "ui/ShopTabButton.h"
#include "ui/ShopUI.h"
#include "ui/UIKit.h"

using engine::Color;
using engine::Transform;

namespace {

// Lets a part be passed as the parent of the next one; the component must not be null.
Transform* T(engine::Component* c) { return &c->GetTransform(); }

// Sized for ShopItemPage's default spacing: four columns span 3 * 225 + 200 = 875 of 960, and two
// rows span 235 + 210 = 445 of 480.
constexpr engine::Vector2 kPageSize{960, 480};
constexpr engine::Vector2 kTileSize{200, 210};

// Builds a tile without an item: the state groups, texts and colours are wired here, and
// ShopItemButton::Setup fills and switches them. The Button carries no handler as built, unlike
// the one on a tab.
engine::GameObject* BuildTile(Transform* parent) {
  engine::RectTransform* rt = UIKit::Rect("ShopItemButton", parent, UIKit::Center, {0, 0}, kTileSize, false);
  auto* tile = rt->GetGameObject().AddComponent<ShopItemButton>();
  // Made before the background and 18 larger each way, so only a rim of 9 shows around the tile
  // when it is selected.
  engine::Image* outline = UIKit::Image("SelectedOutline", T(rt), "panel_rounded", UIKit::Center, {0, 0},
                                        {kTileSize.x + 18, kTileSize.y + 18}, UIKit::Sun());
  outline->cornerRadius = 40;
  tile->selectedOutline.Reset(&outline->GetGameObject());
  engine::Image* bg = UIKit::Image("Bg", T(rt), "panel_rounded", UIKit::Center, {0, 0}, kTileSize);
  bg->cornerRadius = 34;
  bg->raycastTarget = true;
  tile->bgImg.Reset(bg);
  tile->itemImg.Reset(UIKit::Image("Icon", T(rt), "", UIKit::Center, {0, 14}, {150, 150}));

  // The lock and its level text share one parent, so RefreshVisual can switch both with a single
  // SetActive. The video badge and the price tag are grouped the same way.
  engine::RectTransform* lockRt = UIKit::Rect("Locked", T(rt), UIKit::Center, {0, 0}, kTileSize);
  UIKit::Image("Lock", T(lockRt), "lock", UIKit::Center, {66, 72}, {54, 54}, UIKit::Ink());
  engine::Text* lv = UIKit::Title("Level", T(lockRt), "", 32, UIKit::Center, {0, -80}, {190, 44}, Color::White(), 4);
  tile->locked.Reset(&lockRt->GetGameObject());
  tile->lockedText.Reset(UIKit::Setter(lv, "LEVEL {0}"));

  engine::RectTransform* adsRt = UIKit::Rect("Ads", T(rt), UIKit::Center, {-68, 74}, {58, 58});
  UIKit::Image("Disc", T(adsRt), "circle", UIKit::Center, {0, 0}, {58, 58}, UIKit::Pink());
  UIKit::Image("Video", T(adsRt), "video", UIKit::Center, {0, 0}, {38, 38});
  tile->ads.Reset(&adsRt->GetGameObject());

  engine::RectTransform* buyRt = UIKit::Rect("Buy", T(rt), UIKit::Center, {0, -82}, {160, 50});
  engine::Image* tag = UIKit::Image("Tag", T(buyRt), "panel_rounded", UIKit::Center, {0, 0}, {160, 50});
  tag->cornerRadius = 25;
  tile->buyTag.Reset(tag);
  UIKit::Image("Coin", T(buyRt), "coin", UIKit::Center, {-54, 0}, {40, 40});
  engine::Text* cost = UIKit::Title("Cost", T(buyRt), "", 34, UIKit::Center, {18, 1}, {110, 46}, Color::White(), 4);
  tile->costText.Reset(UIKit::Setter(cost, "{0}"));
  tile->buy.Reset(&buyRt->GetGameObject());

  engine::Image* dot = UIKit::Image("New", T(rt), "circle", UIKit::Center, {80, 86}, {40, 40}, UIKit::Berry());
  tile->newsImg.Reset(&dot->GetGameObject());

  // These replace the component's white defaults. RefreshColors reads them from Setup onwards, so
  // they have to be set while the tile is being built.
  tile->bgSelectedColor = UIKit::Hex("#FFF1B8");
  tile->bgBoughtColor = UIKit::Hex("#E4F6DF");
  tile->bgUnlockedColor = Color::White();
  tile->bgLockedColor = UIKit::Hex("#D8D0E8");
  tile->buyTagSelectedColor = UIKit::Grass();
  tile->buyTagUnselectedColor = UIKit::Hex("#7A68A6");
  tile->buyCostSelectedColor = Color::White();
  tile->buyCostUnselectedColor = Color::White();
  rt->GetGameObject().AddComponent<engine::Button>();
  // Activated last, when the parts, references and colours are in place.
  rt->GetGameObject().SetActive(true);
  return &rt->GetGameObject();
}

// A page starts empty; tiles get their positions on it from ShopItemPage::Place.
engine::GameObject* BuildPage(Transform* parent) {
  engine::RectTransform* rt = UIKit::Rect("ShopItemPage", parent, UIKit::Center, {0, 0}, kPageSize);
  rt->GetGameObject().AddComponent<ShopItemPage>();
  return &rt->GetGameObject();
}

engine::GameObject* BuildDot(Transform* parent) {
  return &UIKit::Image("PageDot", parent, "circle", UIKit::Center, {0, 0}, {26, 26}, UIKit::Lilac())->GetGameObject();
}

// Builds both looks of a tab in full, one under On and one under Off, and hands the two groups to
// ShopTabButton. A change to the label or the pill's size has to be made in both.
ShopTabButton* Tab(Transform* parent, ShopContentType type, const char* label, float x) {
  engine::RectTransform* rt = UIKit::Rect(std::string("Tab") + label, parent, UIKit::Top, {x, -20}, {440, 120});
  auto* tab = rt->GetGameObject().AddComponent<ShopTabButton>();
  tab->type = type;
  engine::RectTransform* on = UIKit::Fill("On", T(rt));
  UIKit::Panel("Pill", T(on), UIKit::Center, {0, 0}, {440, 110}, UIKit::Pink(), 55, 8);
  UIKit::Title("Label", T(on), label, 56, UIKit::Center, {0, 2}, {300, 80}, Color::White(), 5);
  tab->onGroup.Reset(&on->GetGameObject());
  engine::RectTransform* off = UIKit::Fill("Off", T(rt));
  engine::Image* pill = UIKit::Image("Pill", T(off), "panel_rounded", UIKit::Center, {0, 0}, {440, 110}, UIKit::Lilac());
  pill->cornerRadius = 55;
  UIKit::Label("Label", T(off), label, 52, UIKit::Center, {0, 2}, {300, 80}, UIKit::Hex("#6B5B95"));
  tab->offGroup.Reset(&off->GetGameObject());
  // Fully transparent but still a touch target, so the whole 440 by 120 area reacts whichever look
  // is showing.
  engine::Image* hit = UIKit::Image("Hit", T(rt), "", UIKit::Center, {0, 0}, {440, 120}, Color(1, 1, 1, 0));
  hit->raycastTarget = true;
  engine::Image* news = UIKit::Image("News", T(rt), "circle", UIKit::Center, {190, 46}, {62, 62}, UIKit::Berry());
  engine::Text* count = UIKit::Title("Count", T(news), "", 36, UIKit::Center, {0, 1}, {60, 50}, Color::White(), 4);
  tab->newsImg.Reset(&news->GetGameObject());
  tab->newsCounter.Reset(UIKit::Setter(count, "{0}"));
  auto* button = rt->GetGameObject().AddComponent<engine::Button>();
  // The raw pointer is fine to capture because the button sits on the same object as the tab and
  // goes away with it.
  button->onClick.Add([tab] { tab->OnPressed(); });
  return tab;
}

}  // namespace

void ShopLayout::RegisterTemplates() {
  engine::Templates::Register(ShopMain::ItemButtonTemplate, [](Transform* p) { return BuildTile(p); });
  engine::Templates::Register(ShopMain::PageTemplate, [](Transform* p) { return BuildPage(p); });
  engine::Templates::Register(ShopMain::PageDotTemplate, [](Transform* p) { return BuildDot(p); });
}

ShopUI* ShopLayout::Build(Transform* screens) {
  // Done before ShopMain is added, so the templates are known by the time it asks for one.
  RegisterTemplates();
  engine::RectTransform* root = UIKit::Fill("ShopUI", screens, 0, false);
  auto* screen = root->GetGameObject().AddComponent<ShopUI>();

  // The top of the screen stays open: the cheerleader stands there in the scene, turned to the
  // camera, and a drag there turns her.
  engine::RectTransform* header = UIKit::Rect("Header", T(root), UIKit::Top, {0, -170}, {400, 140});
  UIKit::Panel("Ribbon", T(header), UIKit::Center, {0, 0}, {400, 130}, UIKit::Pink(), 65, 10);
  UIKit::Title("Title", T(header), "SHOP", 84, UIKit::Center, {0, 4}, {340, 110});
  engine::Text* level = UIKit::Title("Level", T(root), "", 44, UIKit::Top, {0, -280}, {400, 60}, Color::White(), 5);
  screen->levelText.Reset(UIKit::Setter(level, "LEVEL {0}"));
  engine::Button* back = UIKit::IconButton("Back", T(root), "arrow", UIKit::TopLeft, {110, -170}, 130, UIKit::Sky(),
                                           [screen] { screen->OnBackPressed(); });
  // The arrow is turned half round to point the other way. The picture is found by its child name,
  // so renaming "Icon" would leave it unturned.
  for (auto& child : back->GetGameObject().Children())
    if (child->Name() == "Icon") child->GetTransform().SetLocalRotation(engine::Quaternion::Euler(0, 0, 180));

  engine::RectTransform* body = UIKit::Rect("ShopMain", T(root), UIKit::Bottom, {0, 470}, {1020, 900});
  auto* shop = body->GetGameObject().AddComponent<ShopMain>();
  screen->shop.Reset(shop);
  shop->coinCorner.Reset(HudLayout::BuildCoinCorner(
      &UIKit::Rect("Corner", T(root), UIKit::TopRight, {-170, -170}, {320, 120})->GetTransform(), 0, -60));
  engine::Image* panel = UIKit::Panel("Panel", T(body), UIKit::Center, {0, 0}, {1020, 900}, UIKit::Cream(), 60, 16);
  // Makes the panel catch touches, so that they do not reach what lies behind it.
  panel->raycastTarget = true;
  screen->background.Reset(&panel->GetGameObject());

  // At 440 wide and centred 250 either side, the tabs leave 60 between them and 40 to each edge of
  // the 1020 wide body.
  Tab(T(body), ShopContentType::Skin, "SKINS", -250);
  Tab(T(body), ShopContentType::Hat, "HATS", 250);

  engine::RectTransform* view = UIKit::Rect("Pages", T(body), UIKit::Top, {0, -415}, kPageSize);
  engine::Image* viewImg = view->GetGameObject().AddComponent<engine::Image>();
  viewImg->color = Color(1, 1, 1, 0);
  // Cuts off pages that are scrolled outside the view, so the neighbours of the current page do
  // not spill over the panel.
  view->GetGameObject().AddComponent<engine::RectMask>();
  engine::RectTransform* content = engine::RectTransform::Create("Content", T(view));
  // Anchors and pivot sit on the view's left edge, at the view's full height. As fitToContent
  // widens the row for more pages, it grows to the right and the first page keeps its place.
  content->SetAnchors({0, 0}, {0, 1});
  content->SetPivot({0, 0.5f});
  content->SetSizeDelta({0, 0});
  auto* row = content->GetGameObject().AddComponent<engine::HorizontalLayout>();
  row->fitToContent = true;
  auto* scroll = view->GetGameObject().AddComponent<engine::ScrollView>();
  scroll->content.Reset(content);
  shop->scrollSnap.Reset(scroll);
  shop->contentsParent.Reset(content);

  engine::RectTransform* dots = UIKit::Rect("Dots", T(body), UIKit::Top, {0, -690}, {400, 30});
  auto* dotRow = dots->GetGameObject().AddComponent<engine::HorizontalLayout>();
  // Keeps the dots in the middle whatever their number. At 26 wide with gaps of 22, eight of them
  // take 362 of the row's 400.
  dotRow->childAlignment = engine::TextAnchor::MiddleCenter;
  dotRow->spacing = 22;
  shop->paginatorParent.Reset(dots);
  // Swiping changes the page inside the scroll view, and this passes the new page on so the dots
  // follow. The view is a child of ShopMain's object, so the captured pointer lasts as long as the
  // view does.
  scroll->onPageChanged.Add([shop](int page) { shop->HighlightPage(page); });

  engine::Button* buy = UIKit::Button("Buy", T(body), "0", UIKit::Bottom, {0, 110}, {520, 150}, UIKit::Grass(),
                                      [shop] { shop->OnBuyButtonPressed(); }, "coin", 72);
  shop->buyButton.Reset(buy);
  // The setter takes over the button's own label, so the "0" given above is only its text until a
  // price is set.
  shop->buyButtonText.Reset(UIKit::Setter(UIKit::ButtonLabel(buy), "{0}"));
  // Shares the anchor and offset of the buy button, so the two cover each other if both are
  // active; ShopMain gets a reference to each to switch them.
  engine::Text* nonBuy = UIKit::Title("NonBuy", T(body), "", 60, UIKit::Bottom, {0, 110}, {520, 120},
                                      UIKit::Hex("#B9AED3"), 0);
  shop->nonBuy.Reset(&nonBuy->GetGameObject());
  shop->nonBuyText.Reset(UIKit::Setter(nonBuy, "{0}"));
  // Taken from the coin corner, so this has to stay after BuildCoinCorner has filled
  // shop->coinCorner.
  shop->buyCoinFX = shop->coinCorner->rt;
  return screen;
}
