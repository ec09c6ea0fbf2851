/*
 * Builds the two win screens in code and hands back their components. Each build makes a dimmed
 * root, adds the screen component to it, hangs the card and its rows below, and stores the pieces
 * in the component's fields; texts that follow a pattern are stored as setters. The helpers in the
 * unnamed namespace make the card, the rows and the buttons, and pass extra results out through
 * pointers that must not be null. Continue and restart call the screen directly, while the ad
 * offer reports through WatchAdsGroup.
 */
#include "ui/WinLayout.h"

#include <functional>
#include <string>

#include "corvane/TextSetter.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/HorizontalLayout.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "ui/CoinCorner.h"
#include "ui/GameWonBonusUI.h"
#include "ui/GameWonUI.h"
#include "ui/HudLayout.h"
#include "ui/Pulser.h"
#include "ui/UIKit.h"
#include "ui/WatchAdsGroup.h"
#include "ui/WinMedalAward.h"
#include "ui/WinUnlockContentItem.h"
#include "ui/RewardedInterstitialPopup.h"

using engine::Color;
using engine::GameObject;
using engine::Transform;

namespace {

// Both overloads dereference their argument, so null is not allowed.
Transform* T(engine::Component* c) { return &c->GetTransform(); }
Transform* T(GameObject* g) { return &g->GetTransform(); }

// The screen's root: a dimmed full screen that keeps taps off the game behind it.
engine::RectTransform* ScreenRoot(Transform* screens, const char* name) {
  engine::RectTransform* root = UIKit::Fill(name, screens, 0, false);
  // Made as the root's first child so that the card, added later, lies over it.
  engine::Image* dim = UIKit::Image("Dim", T(root), "", UIKit::Center, {0, 0}, {0, 0}, UIKit::Hex("#1E1433", 0.5f));
  dim->GetRectTransform()->Stretch();
  dim->raycastTarget = true;
  return root;
}

// The card: a rounded panel that follows the container's size (its height changes with unlocks).
engine::RectTransform* Container(Transform* parent, float y, float width, float height, const char* ribbon,
                                 engine::Text** ribbonText) {
  // Shadow, body, ribbon and title are made from back to front, and the rows the callers add
  // afterwards lie over the body.
  engine::RectTransform* c = UIKit::Rect("Container", parent, UIKit::Center, {0, y}, {width, height});
  engine::RectTransform* shadow = UIKit::Fill("Shadow", T(c));
  shadow->Stretch(0, -18, 0, 18);
  auto* s = shadow->GetGameObject().AddComponent<engine::Image>();
  s->sprite = "panel_rounded";
  s->cornerRadius = 60;
  s->color = UIKit::Shadow();
  s->raycastTarget = false;
  auto* body = UIKit::Fill("Body", T(c))->GetGameObject().AddComponent<engine::Image>();
  body->sprite = "panel_rounded";
  body->cornerRadius = 60;
  body->color = UIKit::Cream();
  UIKit::Panel("Ribbon", T(c), UIKit::Top, {0, 0}, {640, 150}, UIKit::Pink(), 75, 12);
  *ribbonText = UIKit::Title("RibbonTitle", T(c), ribbon, 86, UIKit::Top, {0, 4}, {580, 120});
  return c;
}

void CoinRow(Transform* card, float y, engine::RectTransform** fx, Corvane::TextSetter** value) {
  // The caller gets the coin icon's own rect through fx, not a separate effect object.
  engine::Image* coin = UIKit::Image("CoinAdd", card, "coin", UIKit::Top, {-130, y}, {130, 130});
  *fx = coin->GetRectTransform();
  engine::Text* t = UIKit::Title("CoinAddText", card, "", 100, UIKit::Top, {70, y + 2}, {300, 130}, UIKit::Sun(), 8);
  // Left alignment keeps the plus sign in place beside the coin however many digits follow; an
  // amount of 25 reads +25.
  t->alignment = engine::TextAnchor::MiddleLeft;
  *value = UIKit::Setter(t, "+{0}");
}

Corvane::TextSetter* DailyRow(Transform* card, float y) {
  // The text stays empty until a value is set through the returned setter.
  engine::Text* t = UIKit::Title("DailyCoinAddText", card, "", 44, UIKit::Top, {0, y}, {700, 70}, UIKit::Sky(), 5);
  // The daily gift grows with every win; nothing of it is paid now.
  return UIKit::Setter(t, "DAILY GIFT GROWS BY {0}");
}

WinMedalAward* Award(Transform* row, MedalType medal, const char* sprite, float x) {
  // The outer rect keeps its 200 by 220 size while the medal pops in, so scaling does not disturb
  // the row.
  engine::RectTransform* rt = UIKit::Rect(std::string("Award") + MedalTypeName(medal), row, UIKit::Center, {x, 0},
                                          {200, 220});
  auto* award = rt->GetGameObject().AddComponent<WinMedalAward>();
  award->medal = medal;
  // Medal and count both hang under this one object, so PrepareForShow and PopIn scale them
  // together.
  engine::RectTransform* scale = UIKit::Fill("Scale", T(rt));
  award->scaleRoot.Reset(&scale->GetGameObject());
  UIKit::Image("Medal", T(scale), sprite, UIKit::Center, {0, 20}, {160, 160});
  engine::Text* n = UIKit::Title("Count", T(scale), "", 60, UIKit::Center, {0, -80}, {180, 70}, Color::White(), 6);
  award->valueText.Reset(UIKit::Setter(n, "x{0}"));
  return award;
}

// Continue (with its pulse) and restart; or the offer: watch for x coins, or no thanks.
void Buttons(Transform* holder, engine::GameObject** normalOut, engine::Button** continueOut, Corvane::Pulser** pulse,
             engine::GameObject** adsOut, Corvane::WatchAdsGroup** wagOut, Corvane::TextSetter** multiplier,
             const std::function<void()>& onContinue) {
  // The holder's own y is the screen's offset field; the buttons hang a little below it so they
  // clear the card's lower edge.
  engine::RectTransform* normal = UIKit::Fill("NormalGroup", holder, 0, false);
  normal->SetAnchoredPosition({0, -70});
  *normalOut = &normal->GetGameObject();
  *continueOut = UIKit::Button("Continue", T(normal), "CONTINUE", UIKit::Center, {0, 0}, {580, 160}, UIKit::Grass(),
                               onContinue, "", 76);
  *pulse = (*continueOut)->GetGameObject().AddComponent<Corvane::Pulser>();
  (*pulse)->realtime = true;
  (*pulse)->time = 1.1f;
  (*pulse)->scale = {0.06f, 0.06f, 0.06f};
  (*pulse)->SetEnabled(false);

  // Same offset as the normal group, so the watch button takes the very place of Continue; the two
  // groups are alternatives.
  engine::RectTransform* ads = UIKit::Fill("AdsGroup", holder, 0, false);
  ads->SetAnchoredPosition({0, -70});
  *adsOut = &ads->GetGameObject();
  // The offer: the widget reports its buttons and its countdown to the screen above it.
  engine::RectTransform* widget = UIKit::Fill("WatchAdsGroup", T(ads), 0, false);
  auto* wag = widget->GetGameObject().AddComponent<Corvane::WatchAdsGroup>();
  // Send climbs from the widget through AdsGroup, Buttons and Container to the screen's root, so
  // an IReceiver put on one of those in between would get the events first.
  wag->autoSend = true;
  // The x5 label is only a starting text; the multiplier setter below writes to the same label.
  engine::Button* watch = UIKit::Button("WatchAds", T(widget), "x5", UIKit::Center, {0, 0}, {580, 160}, UIKit::Grass(),
                                        [wag] { wag->OnWatchAdsPressed(); }, "video", 80);
  // The pulse has to sit on the button's own object, because WatchPulse looks for it there.
  auto* watchPulse = watch->GetGameObject().AddComponent<Corvane::Pulser>();
  watchPulse->realtime = true;
  watchPulse->time = 1.1f;
  watchPulse->scale = {0.06f, 0.06f, 0.06f};
  // Off until AnimateShow has finished growing the button and turns it on.
  watchPulse->SetEnabled(false);
  *multiplier = UIKit::Setter(UIKit::ButtonLabel(watch), "x{0}");
  engine::Button* decline = UIKit::TextButton("NoThanks", T(widget), "No thanks", 50, UIKit::Center, {0, -135},
                                              {420, 80}, Color(1, 1, 1, 0.9f), [wag] { wag->OnNoThanksPressed(); });
  // The timer references stay unset and hasWatchTimer keeps its default of false, so the offer has
  // no countdown unless the screen asks for one. The decline button shows after the default 2
  // seconds.
  wag->watchAdsBtn.Reset(watch);
  wag->noThanksBtn.Reset(decline);
  wag->valueText.Reset(*multiplier);
  *wagOut = wag;
}

}  // namespace

GameWonUI* WinLayout::BuildWon(Transform* screens) {
  // Registered before the screen is built, so the item template is known by name before the screen
  // can ask for it. BuildBonus does not register these two.
  WinUnlockContentItem::RegisterTemplate();
  RewardedInterstitialPopup::RegisterTemplate();
  engine::RectTransform* root = ScreenRoot(screens, "GameWonUI");
  // Added before the layout because the card's height and the buttons' offset are read from its
  // fields below.
  auto* won = root->GetGameObject().AddComponent<GameWonUI>();
  won->coinCorner.Reset(
      HudLayout::BuildCoinCorner(&UIKit::Rect("Corner", T(root), UIKit::TopRight, {-200, -100}, {340, 120})->GetTransform(),
                                 0, -60));

  engine::Text* ribbon = nullptr;
  // Starts at the height for a win without unlocks; the matching button offset is used further
  // down.
  engine::RectTransform* c = Container(T(root), 100, 900, won->containerHNoUnlocks, "", &ribbon);
  won->container.Reset(c);
  // The ribbon is the level line itself: a value of 12 reads LEVEL 12.
  won->levelText.Reset(UIKit::Setter(ribbon, "LEVEL {0}"));
  UIKit::Title("Completed", T(c), "COMPLETED!", 64, UIKit::Top, {0, -140}, {700, 90}, UIKit::Grass(), 6);

  engine::RectTransform* medals = UIKit::Rect("Medals", T(c), UIKit::Top, {0, -300}, {720, 220});
  // Only the medals won are shown; the row keeps them centred.
  auto* row = medals->GetGameObject().AddComponent<engine::HorizontalLayout>();
  row->childAlignment = engine::TextAnchor::MiddleCenter;
  // Three awards of 200 with two gaps of 30 take 660 of the row's 720, so all of them fit at once.
  row->spacing = 30;
  // The list runs bronze, silver, gold, which is also the order from left to right. The offsets of
  // 230 are one award's width plus one gap.
  won->medalAwards.emplace_back(Award(T(medals), MedalType::Bronze, "medal_bronze", -230));
  won->medalAwards.emplace_back(Award(T(medals), MedalType::Silver, "medal_silver", 0));
  won->medalAwards.emplace_back(Award(T(medals), MedalType::Gold, "medal_gold", 230));
  // Placed at the same height as the medal row, so only one of the two is meant to be seen at a
  // time.
  engine::Text* none = UIKit::Label("NoMedals", T(c), "No medals this time", 50, UIKit::Top, {0, -300}, {700, 80},
                                    UIKit::Hex("#8A7BB0"));
  won->noMedalsGroup.Reset(&none->GetGameObject());

  engine::RectTransform* fx = nullptr;
  Corvane::TextSetter* coinText = nullptr;
  CoinRow(T(c), -480, &fx, &coinText);
  won->coinAddFX.Reset(fx);
  won->coinAddText.Reset(coinText);
  won->dailyCoinAddText.Reset(DailyRow(T(c), -590));

  // The bonus-level bar: a track, its fill and the trophy at its end.
  engine::RectTransform* bar = UIKit::Rect("BonusBar", T(c), UIKit::Top, {-50, -700}, {560, 56});
  engine::Image* track = UIKit::Image("Track", T(bar), "panel_rounded", UIKit::Center, {0, 0}, {560, 56},
                                      UIKit::Lilac());
  // Half the bar's height of 56, which makes the ends fully round; the fill uses the same radius
  // to match.
  track->cornerRadius = 28;
  engine::RectTransform* fill = engine::RectTransform::Create("Fill", T(bar));
  // Pivot and anchors sit on the left edge and span the full height, so the fill starts with no
  // width and grows to the right. Half of the 560 track is a width of 280.
  fill->SetPivot({0, 0.5f});
  fill->SetAnchors({0, 0}, {0, 1});
  fill->SetOffsetMin({0, 0});
  fill->SetOffsetMax({0, 0});
  auto* fillImg = fill->GetGameObject().AddComponent<engine::Image>();
  fillImg->sprite = "panel_rounded";
  fillImg->cornerRadius = 28;
  fillImg->color = UIKit::Sun();
  fillImg->raycastTarget = false;
  won->bonusValueRect.Reset(fill);
  UIKit::Title("BarCaption", T(bar), "BONUS LEVEL", 34, UIKit::Center, {0, 2}, {520, 50}, Color::White(), 4);
  // The track ends 280 from its centre, so 340 sets the trophy's centre 60 past the end. The bar
  // itself is shifted 50 to the left to make room for it.
  engine::Image* trophy = UIKit::Image("Trophy", T(bar), "trophy", UIKit::Center, {340, 6}, {130, 130});
  won->bonusTrophyImg.Reset(trophy);
  auto* trophyPulse = trophy->GetGameObject().AddComponent<Corvane::Pulser>();
  trophyPulse->realtime = true;
  // Stays off here; the screen reaches it through bonusPulser.
  trophyPulse->SetEnabled(false);
  won->bonusPulser.Reset(trophyPulse);

  engine::Text* future = UIKit::Label("UnlockFuture", T(c), "", 42, UIKit::Top, {0, -790}, {760, 60},
                                      UIKit::Hex("#8A7BB0"));
  won->unlockFutureTitle.Reset(UIKit::Setter(future, "Next item at level {0}"));
  engine::RectTransform* unlock = UIKit::Rect("UnlockGroup", T(c), UIKit::Top, {0, -930}, {760, 320}, false);
  // The title and the scrolling row both hang under this group, so switching it shows or hides
  // them together.
  won->unlockGroup.Reset(&unlock->GetGameObject());
  UIKit::Title("Unlocked", T(unlock), "UNLOCKED!", 56, UIKit::Center, {0, 125}, {740, 70}, UIKit::Pink(), 5);
  // The items this win unlocked, side by side; the sequence scrolls to each as it pops in.
  engine::RectTransform* view = UIKit::Rect("UnlockScroll", T(unlock), UIKit::Center, {0, -35}, {760, 240});
  engine::Image* viewImg = view->GetGameObject().AddComponent<engine::Image>();
  // Fully transparent: it gives the view a graphic without drawing anything.
  viewImg->color = Color(1, 1, 1, 0);
  view->GetGameObject().AddComponent<engine::RectMask>();
  engine::RectTransform* content = engine::RectTransform::Create("Content", T(view));
  // Pinned to the view's left edge at full height with no width of its own; the row's fitToContent
  // supplies the width. Three items of 230 with two gaps of 20 take 730 and fit the view's 760,
  // while four take 980 and need scrolling.
  content->SetAnchors({0, 0}, {0, 1});
  content->SetPivot({0, 0.5f});
  content->SetSizeDelta({0, 0});
  auto* unlockRow = content->GetGameObject().AddComponent<engine::HorizontalLayout>();
  unlockRow->fitToContent = true;
  unlockRow->spacing = 20;
  unlockRow->childAlignment = engine::TextAnchor::MiddleCenter;
  auto* scroll = view->GetGameObject().AddComponent<engine::ScrollView>();
  scroll->content.Reset(content);
  // Items are narrower than the view, so scrolling does not go page by page.
  scroll->paged = false;
  won->unlockContentScroll.Reset(scroll);
  won->unlockContentParent.Reset(content);

  // The offset is measured from the card's centre, so it has to change whenever the card's height
  // does: a card 200 taller has its lower edge 100 further down.
  engine::RectTransform* buttons = UIKit::Rect("Buttons", T(c), UIKit::Center, {0, won->offseterYNoUnlocks}, {900, 320});
  won->btnOffseter.Reset(buttons);
  engine::GameObject* normal = nullptr;
  engine::GameObject* ads = nullptr;
  engine::Button* cont = nullptr;
  Corvane::WatchAdsGroup* wag = nullptr;
  Corvane::Pulser* pulse = nullptr;
  Corvane::TextSetter* multiplier = nullptr;
  // The raw pointer in the callback is good for the button's lifetime as long as the button stays
  // under the screen's own root.
  Buttons(T(buttons), &normal, &cont, &pulse, &ads, &wag, &multiplier, [won] { won->OnContinuePressed(); });
  won->normalGroup.Reset(normal);
  won->continueButton.Reset(cont);
  // Despite its name, continueBtn holds the pulse; the button itself is in continueButton. The
  // pulse is still disabled at this point.
  won->continueBtn.Reset(pulse);
  won->adsOuterGroup.Reset(ads);
  won->watchAdsGroup.Reset(wag);
  // The screen and the widget refer to the same two buttons, so this has to follow the call to
  // Buttons that sets them.
  won->watchAdsButton = wag->watchAdsBtn;
  won->noThanksButton = wag->noThanksBtn;
  won->watchAdsValueText.Reset(multiplier);
  // A child of the normal group, so it comes and goes with Continue. It sits at the height the
  // decline button has in the offer.
  won->restartButton.Reset(UIKit::TextButton("Restart", T(normal), "Play again", 48, UIKit::Center, {0, -135},
                                             {400, 80}, Color(1, 1, 1, 0.9f), [won] { won->OnRestartPressed(); }));
  return won;
}

GameWonBonusUI* WinLayout::BuildBonus(Transform* screens) {
  engine::RectTransform* root = ScreenRoot(screens, "GameWonBonusUI");
  auto* bonus = root->GetGameObject().AddComponent<GameWonBonusUI>();
  bonus->coinCorner.Reset(
      HudLayout::BuildCoinCorner(&UIKit::Rect("Corner", T(root), UIKit::TopRight, {-200, -100}, {340, 120})->GetTransform(),
                                 0, -60));

  engine::Text* ribbon = nullptr;
  // This card has a fixed height and a fixed ribbon text, so the ribbon pointer is taken only
  // because Container needs somewhere to write it.
  engine::RectTransform* c = Container(T(root), 160, 880, 820, "BONUS LEVEL", &ribbon);
  bonus->container.Reset(c);
  // Made before the medal and centred on the same point; at 380 against 240 it shows as a rim of
  // 70 around it.
  UIKit::Image("Glow", T(c), "glow", UIKit::Top, {0, -270}, {380, 380}, Color(1, 0.9f, 0.5f, 0.9f));
  // Gold is the starting sprite; the screen can swap it through medalImg.
  bonus->medalImg.Reset(UIKit::Image("Medal", T(c), "medal_gold", UIKit::Top, {0, -270}, {240, 240}));
  engine::Text* medal = UIKit::Title("MedalText", T(c), "", 64, UIKit::Top, {0, -440}, {700, 90}, UIKit::Grass(), 6);
  bonus->medalText.Reset(UIKit::Setter(medal, "{0} MEDAL"));
  engine::RectTransform* fx = nullptr;
  Corvane::TextSetter* coinText = nullptr;
  CoinRow(T(c), -580, &fx, &coinText);
  bonus->coinAddFX.Reset(fx);
  bonus->coinAddText.Reset(coinText);
  bonus->dailyCoinAddText.Reset(DailyRow(T(c), -700));

  // The card's lower edge is 410 below its centre, so this holder is centred 150 below the edge.
  // With the groups' own 70 and half the button's 160, Continue begins 140 below the card.
  engine::RectTransform* buttons = UIKit::Rect("Buttons", T(c), UIKit::Center, {0, -560}, {900, 320});
  engine::GameObject* normal = nullptr;
  engine::GameObject* ads = nullptr;
  engine::Button* cont = nullptr;
  Corvane::WatchAdsGroup* wag = nullptr;
  Corvane::Pulser* pulse = nullptr;
  Corvane::TextSetter* multiplier = nullptr;
  Buttons(T(buttons), &normal, &cont, &pulse, &ads, &wag, &multiplier, [bonus] { bonus->OnContinuePressed(); });
  // The bonus screen's continue waits for no pop-in: it pulses as soon as it is up.
  pulse->SetEnabled(true);
  bonus->normalGroup.Reset(normal);
  bonus->continueButton.Reset(cont);
  bonus->adsGroup.Reset(ads);
  bonus->watchAdsGroup.Reset(wag);
  // Copied from the widget once Buttons has filled it, as on the normal screen; there is no
  // restart button here.
  bonus->watchAdsButton = wag->watchAdsBtn;
  bonus->noThanksButton = wag->noThanksBtn;
  bonus->watchAdsValueText.Reset(multiplier);
  return bonus;
}
