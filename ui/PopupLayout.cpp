/*
 * Builds the whole popup tree in code: a root, a dimming background, one full-screen root per
 * popup and, as the last step, the manager. Each builder adds the popup component, asks Card for
 * the cream card, puts the content on it and stores in the popup the parts that it changes at run
 * time. Button presses go back to the popup or its ad widget through small callbacks. Positions
 * count from the centre of the card, with y upwards.
 */
#include "ui/PopupLayout.h"

#include <algorithm>
#include <string>

#include "corvane/TextSetter.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "ui/AskNotiPopup.h"
#include "ui/DailyCoinPopup.h"
#include "ui/DisplayTimer.h"
#include "ui/GameSettingButton.h"
#include "ui/MoreCoinPopup.h"
#include "ui/PopupManager.h"
#include "ui/SettingsPopup.h"
#include "ui/SkipPopup.h"
#include "ui/TomorrowCoinPopup.h"
#include "ui/UIKit.h"
#include "ui/WatchAdsGroup.h"

using engine::Color;
using engine::GameObject;
using engine::Transform;

namespace {

Transform* T(engine::Component* c) { return &c->GetTransform(); }

// A popup's root: the full screen, so the card scales about the centre of the screen.
template <class P>
P* PopupRoot(Transform* parent, const char* name) {
  engine::RectTransform* rt = UIKit::Fill(name, parent);
  return rt->GetGameObject().template AddComponent<P>();
}

// The text wraps within 700 units, which leaves 60 on each side of the narrowest card that uses
// it, 820 wide.
engine::Text* Body(Transform* card, const char* text, float y, float height = 150) {
  engine::Text* t = UIKit::Label("Body", card, text, 50, UIKit::Center, {0, y}, {700, height}, UIKit::Ink());
  t->wrap = true;
  return t;
}

// Hands the setter back through value, since the number is not known at build time and the text
// starts empty. The number sits 170 below the coin's centre, so a badge at y 120 has its number at
// -50.
void CoinBadge(Transform* card, float y, Corvane::TextSetter** value) {
  // Built before the coin so that the glow is drawn behind it.
  UIKit::Image("Glow", card, "glow", UIKit::Center, {0, y}, {360, 360}, Color(1, 0.85f, 0.4f, 0.9f));
  UIKit::Image("Coin", card, "coin", UIKit::Center, {0, y}, {220, 220});
  engine::Text* v = UIKit::Title("Value", card, "", 96, UIKit::Center, {0, y - 170}, {500, 120}, UIKit::Sun(), 8);
  *value = UIKit::Setter(v, "+{0}");
}

SkipPopup* BuildSkip(Transform* parent) {
  auto* popup = PopupRoot<SkipPopup>(parent, "SkipPopup");
  engine::RectTransform* card = PopupLayout::Card(T(popup), 860, 820, "OOPS!");

  // The ads group and the normal group both fill the same card, so their contents overlap if both
  // are active. The popup gets a reference to each, and the group has to be switched as a whole.
  engine::RectTransform* ads = UIKit::Fill("AdsGroup", T(card));
  popup->adsGroup.Reset(&ads->GetGameObject());
  Body(T(ads), "Skip this one and keep your stack growing?", 140);
  UIKit::Image("Video", T(ads), "video", UIKit::Center, {0, -30}, {170, 170}, UIKit::Pink());
  engine::RectTransform* widget = UIKit::Fill("WatchAdsGroup", T(ads));
  auto* wag = widget->GetGameObject().AddComponent<Corvane::WatchAdsGroup>();
  wag->autoSend = true;
  popup->watchAdsGroup.Reset(wag);
  // The callbacks hold wag as a bare pointer. It sits on the parent object of both buttons, so the
  // buttons do not outlive it.
  popup->watchAdsButton.Reset(UIKit::Button("WatchAds", T(widget), "SKIP", UIKit::Center, {0, -220}, {520, 150},
                                            UIKit::Grass(), [wag] { wag->OnWatchAdsPressed(); }, "video", 70));
  popup->noThanksButton.Reset(UIKit::TextButton("NoThanks", T(widget), "No thanks", 48, UIKit::Center, {0, -345},
                                                {400, 80}, UIKit::Hex("#8A7BB0"), [wag] { wag->OnNoThanksPressed(); }));
  // The widget is created before its buttons because their callbacks need it, so it receives them
  // only now. Popup and widget then refer to the same two buttons.
  wag->watchAdsBtn = popup->watchAdsButton;
  wag->noThanksBtn = popup->noThanksButton;

  engine::RectTransform* normal = UIKit::Fill("NormalGroup", T(card));
  popup->normalGroup.Reset(&normal->GetGameObject());
  Body(T(normal), "She slipped! Give it another go.", 120);
  UIKit::Image("Heart", T(normal), "heart", UIKit::Center, {0, -50}, {170, 170}, UIKit::Berry());
  popup->restartButton.Reset(UIKit::Button("Restart", T(normal), "RETRY", UIKit::Center, {0, -260}, {520, 150},
                                           UIKit::Sky(), [popup] { popup->OnRestartPressed(); }, "arrow", 70));
  return popup;
}

DailyCoinPopup* BuildDaily(Transform* parent) {
  auto* popup = PopupRoot<DailyCoinPopup>(parent, "DailyCoinPopup");
  // The empty title makes Card leave the ribbon blank, because this title needs a setter of its
  // own. It is placed at 434, which is 860 / 2 + 4, the height Card would have used.
  engine::RectTransform* card = PopupLayout::Card(T(popup), 820, 860, "");
  engine::Text* title = UIKit::Title("Title", T(card), "DAILY BONUS!", 80, UIKit::Center, {0, 434}, {560, 110});
  popup->titleText.Reset(UIKit::Setter(title, "{0}"));
  Corvane::TextSetter* value = nullptr;
  CoinBadge(T(card), 120, &value);
  popup->valueText.Reset(value);
  popup->claimBtn.Reset(UIKit::Button("Claim", T(card), "CLAIM", UIKit::Center, {0, -290}, {520, 150}, UIKit::Grass(),
                                      [popup] { popup->OnClaimPressed(); }, "", 76));
  // The manager ignores the back key for this popup, which leaves the claim button as the way out.
  popup->canCloseByBackKey = false;
  return popup;
}

TomorrowCoinPopup* BuildTomorrow(Transform* parent) {
  auto* popup = PopupRoot<TomorrowCoinPopup>(parent, "TomorrowCoinPopup");
  engine::RectTransform* card = PopupLayout::Card(T(popup), 820, 900, "SEE YOU TOMORROW");
  Body(T(card), "Your next daily gift:", 300, 80);
  Corvane::TextSetter* value = nullptr;
  CoinBadge(T(card), 110, &value);
  popup->valueText.Reset(value);
  // The number above ends at -120 (110 - 170 - 60) and this line begins at -130 (-170 + 40), so
  // moving the badge down by more than 10 makes them touch.
  engine::Text* left = UIKit::Title("Countdown", T(card), "", 56, UIKit::Center, {0, -170}, {700, 80},
                                    UIKit::Sky(), 5);
  // The timer sits on the countdown text's own object and writes through the setter, so the words
  // around the time stay in the format string.
  auto* timer = left->GetGameObject().AddComponent<Corvane::DisplayTimer>();
  timer->type = Corvane::DisplayTimer::Type::Tomorrow;
  timer->textSetter.Reset(UIKit::Setter(left, "READY IN {0}"));
  UIKit::Button("Close", T(card), "OK", UIKit::Center, {0, -320}, {400, 140}, UIKit::Grass(),
                [popup] { popup->OnClosePressed(); }, "", 72);
  return popup;
}

AskNotiPopup* BuildAskNoti(Transform* parent) {
  auto* popup = PopupRoot<AskNotiPopup>(parent, "AskNotiPopup");
  // The back key gives no answer to the question, so it is not allowed to close the popup.
  popup->canCloseByBackKey = false;
  engine::RectTransform* card = PopupLayout::Card(T(popup), 860, 760, "DON'T MISS OUT");
  UIKit::Image("Chest", T(card), "chest", UIKit::Center, {0, 150}, {200, 200});
  Body(T(card), "Get a reminder when your daily gift is ready?", -40);
  // The two buttons mirror each other at 190 from the centre. At 340 wide they run from 20 to 360
  // on each side, which leaves a gap of 40 between them.
  UIKit::Button("Yes", T(card), "YES", UIKit::Center, {-190, -260}, {340, 140}, UIKit::Grass(),
                [popup] { popup->OnYesPressed(); }, "", 70);
  UIKit::Button("No", T(card), "NO", UIKit::Center, {190, -260}, {340, 140}, UIKit::Berry(),
                [popup] { popup->OnNoPressed(); }, "", 70);
  return popup;
}

// Builds one labelled row with its switch and returns the switch component for the popup's list.
// The label also becomes part of the row's object name, so SOUND gives RowSOUND.
Corvane::GameSettingButton* SettingRow(Transform* card, const char* label, Corvane::GameSettings::Setting setting,
                                       float y) {
  engine::RectTransform* row = UIKit::Rect(std::string("Row") + label, card, UIKit::Center, {0, y}, {680, 120});
  engine::Image* strip = UIKit::Image("Strip", T(row), "panel_rounded", UIKit::Center, {0, 0}, {680, 120},
                                      UIKit::Hex("#EFE6FA"));
  // Half of the row's height of 120, which makes the ends fully round; the track below uses 42 of
  // 84 for the same shape.
  strip->cornerRadius = 60;
  engine::Text* text = UIKit::Label("Label", T(row), label, 44, UIKit::Center, {-110, 0}, {400, 90}, UIKit::Ink());
  text->alignment = engine::TextAnchor::MiddleLeft;

  engine::RectTransform* switchRt = UIKit::Rect("Toggle", T(row), UIKit::Center, {240, 0}, {170, 84});
  engine::Image* track = UIKit::Image("Track", T(switchRt), "panel_rounded", UIKit::Center, {0, 0}, {170, 84});
  track->cornerRadius = 42;
  // The button's own object has no image, so the track is the part that takes the touch for it.
  track->raycastTarget = true;
  engine::Image* knob = UIKit::Image("Knob", T(switchRt), "circle", UIKit::Center, {0, 0}, {70, 70});
  auto* toggle = switchRt->GetGameObject().AddComponent<Corvane::GameSettingButton>();
  toggle->setting = setting;
  toggle->toggle.Reset(track);
  toggle->onColor = UIKit::Grass();
  toggle->offColor = UIKit::Hex("#B9AED3");
  toggle->knob.Reset(knob->GetRectTransform());
  // A knob of radius 35 moved 43 from the centre reaches 78, which is 7 short of the track's edge
  // at 85. That matches the 7 left above and below it, so track, knob and travel have to change
  // together.
  toggle->knobTravel = 43;
  auto* button = switchRt->GetGameObject().AddComponent<engine::Button>();
  button->onClick.Add([toggle] { toggle->ToggleSetting(); });
  return toggle;
}

MoreCoinPopup* BuildMoreCoin(Transform* parent) {
  auto* popup = PopupRoot<MoreCoinPopup>(parent, "MoreCoinPopup");
  // A tap anywhere around the card closes it too.
  engine::Image* around = UIKit::Image("CloseBG", T(popup), "", UIKit::Center, {0, 0}, {0, 0}, Color(1, 1, 1, 0));
  // Stretch replaces the zero size given above with the full screen; alpha 0 keeps the image
  // invisible while it still takes touches.
  around->GetRectTransform()->Stretch();
  around->raycastTarget = true;
  auto* aroundButton = around->GetGameObject().AddComponent<engine::Button>();
  aroundButton->onClick.Add([popup] { popup->OnClosePressed(); });
  popup->closeBG.Reset(aroundButton);
  // Built after the closing area so that the card lies over it. The card's body takes touches, so
  // a tap on the card does not close the popup.
  engine::RectTransform* card = PopupLayout::Card(T(popup), 820, 760, "MORE COINS");
  popup->closeBtn.Reset(UIKit::IconButton("Close", T(card), "cross", UIKit::Center, {350, 320}, 110, UIKit::Berry(),
                                          [popup] { popup->OnClosePressed(); }));
  UIKit::Image("Coin", T(card), "coin", UIKit::Center, {0, 130}, {200, 200});
  // This text and the one for ads share the same place, so only one can be read at a time. The
  // popup holds each as an object of its own, and the setter fills in just this one: 30 gives "You
  // need 30 more coins."
  engine::Text* noAds = Body(T(card), "", -80, 160);
  popup->descTextNoAds.Reset(&noAds->GetGameObject());
  popup->missingText.Reset(UIKit::Setter(noAds, "You need {0} more coins. Win levels to earn them!"));
  engine::Text* ads = Body(T(card), "Watch a video for more coins!", -80, 160);
  popup->descTextAds.Reset(&ads->GetGameObject());
  engine::RectTransform* widget = UIKit::Fill("WatchAdsGroup", T(card), 0, false);
  popup->wag.Reset(widget->GetGameObject().AddComponent<Corvane::WatchAdsGroup>());
  UIKit::Button("Ok", T(card), "OK", UIKit::Center, {0, -270}, {400, 140}, UIKit::Grass(),
                [popup] { popup->OnClosePressed(); }, "", 72);
  return popup;
}

SettingsPopup* BuildSettings(Transform* parent) {
  auto* popup = PopupRoot<SettingsPopup>(parent, "SettingsPopup");
  engine::RectTransform* card = PopupLayout::Card(T(popup), 840, 1000, "SETTINGS");
  UIKit::IconButton("Close", T(card), "cross", UIKit::Center, {370, 450}, 110, UIKit::Berry(),
                    [popup] { popup->OnClosePressed(); });
  // Rows are 150 apart and 120 high, which leaves 30 between them; the last one, at -50, ends at
  // -110.
  popup->toggles.emplace_back(SettingRow(T(card), "SOUND", Corvane::GameSettings::Setting::Sound, 250));
  popup->toggles.emplace_back(SettingRow(T(card), "VIBRATION", Corvane::GameSettings::Setting::Vibration, 100));
  popup->toggles.emplace_back(
      SettingRow(T(card), "NOTIFICATIONS", Corvane::GameSettings::Setting::Notifications, -50));
  // This button covers -305 to -175, and the two text links below lie inside that band. They
  // overlap when shown together, so the popup keeps a reference to all three.
  popup->privacySettings.Reset(UIKit::Button("PrivacySettings", T(card), "PRIVACY SETTINGS", UIKit::Center, {0, -240},
                                             {600, 130}, UIKit::Sky(), [popup] { popup->OnPSPressed(); }, "", 56));
  popup->privacyPolicy.Reset(UIKit::TextButton("PrivacyPolicy", T(card), "Privacy Policy", 44, UIKit::Center,
                                               {-170, -250}, {320, 80}, UIKit::Hex("#5B7FD6"),
                                               [popup] { popup->OnPPPressed(); }));
  popup->termsOfUse.Reset(UIKit::TextButton("TermsOfUse", T(card), "Terms of Use", 44, UIKit::Center, {170, -250},
                                            {320, 80}, UIKit::Hex("#5B7FD6"), [popup] { popup->OnToUPressed(); }));
  UIKit::Label("Version", T(card), "Tumblora", 36, UIKit::Center, {0, -400}, {400, 60}, UIKit::Hex("#B9AED3"));
  return popup;
}

}  // namespace

// The children are added from back to front: body, ribbon, title. Content that a builder adds to
// the returned card comes later and is drawn over them.
engine::RectTransform* PopupLayout::Card(Transform* popup, float width, float height, const char* title) {
  engine::RectTransform* card = UIKit::Rect("Card", popup, UIKit::Center, {0, 0}, {width, height});
  engine::Image* body = UIKit::Panel("Body", T(card), UIKit::Center, {0, 0}, {width, height}, UIKit::Cream(), 60, 18);
  // The card takes touches, so a tap on it is never a tap on the game behind.
  body->raycastTarget = true;
  // The ribbon is centred on the card's top edge, so half of its 136 stands above the card. A card
  // 860 wide gets the cap of 640; below 760 the ribbon shrinks with the card and keeps 60 free on
  // each side.
  UIKit::Panel("Ribbon", T(card), UIKit::Center, {0, height * 0.5f}, {std::min(width - 120, 640.0f), 136},
               UIKit::Pink(), 68, 10);
  // A null or empty title leaves the ribbon without text. Otherwise the text is 40 narrower than
  // the ribbon at every card width, since both limits differ by 40.
  if (title && *title)
    UIKit::Title("RibbonTitle", T(card), title, 76, UIKit::Center, {0, height * 0.5f + 4}, {std::min(width - 160, 600.0f), 110});
  return card;
}

Corvane::PopupManager* PopupLayout::Build(Transform* parent) {
  engine::RectTransform* root = UIKit::Fill("Popups", parent);
  GameObject& go = root->GetGameObject();
  // The first child, so every popup is drawn over the dimming.
  engine::RectTransform* bgRt = UIKit::Fill("Background", &go.GetTransform());
  auto* bg = bgRt->GetGameObject().AddComponent<engine::Image>();
  // The alpha of this colour is the one the manager reads in Awake and later fades up to.
  bg->color = UIKit::Dim();
  // The returned popups are not needed here, because the manager finds them by searching its
  // children. A new popup needs only a builder call in this list.
  BuildSkip(&go.GetTransform());
  BuildDaily(&go.GetTransform());
  BuildTomorrow(&go.GetTransform());
  BuildAskNoti(&go.GetTransform());
  BuildSettings(&go.GetTransform());
  BuildMoreCoin(&go.GetTransform());
  // The manager's Awake collects the popups and reads the background, yet the background is set
  // only after the component is added. The tree therefore has to be inactive at this point, so
  // that Awake runs later with everything in place.
  auto* manager = go.AddComponent<Corvane::PopupManager>();
  manager->background.Reset(&bgRt->GetGameObject());
  return manager;
}
