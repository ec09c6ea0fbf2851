/*
 * Shows an advertising SDK's screens with ordinary widgets on one canvas kept across scene loads:
 * a banner strip, a full-screen ad, a choice dialog and a notification toast. Create builds the
 * widgets, then registers the object as the SDK's presenter and as a listener for notifications;
 * OnDestroy undoes both. Calls from outside fill in and show a widget, Update runs the ad and
 * toast timers, and button presses answer through the ad session or the stored dialog callback.
 * There is one slot for an ad and one for a dialog, so the two dialog kinds share their widgets
 * and state.
 */
#include "app/SdkStandInScreens.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/PublisherSdk.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/platform/WebPageService.h"
#include "services/BannerPadding.h"
#include "services/PublishingConfig.h"
#include "ui/UIKit.h"

using engine::Color;
using engine::Transform;

namespace {
Transform* T(engine::Component* c) { return &c->GetGameObject().GetTransform(); }

// A full-screen backdrop that takes every touch, so nothing under it can be pressed.
engine::Image* Backdrop(const std::string& name, Transform* parent, Color color) {
  engine::RectTransform* rt = UIKit::Fill(name, parent);
  auto* img = rt->GetGameObject().AddComponent<engine::Image>();
  img->color = color;
  img->raycastTarget = true;
  return img;
}
}  // namespace

// Either argument may be null, and that connection is then left out. Both are used again in
// OnDestroy, so they have to live at least that long. Build comes first so the widgets exist
// before a call can arrive.
SdkStandInScreens* SdkStandInScreens::Create(engine::LocalPublisherSdk* sdk,
                                             engine::NotificationService* notifications) {
  engine::Canvas* canvas = engine::Canvas::Create("SdkStandIn", SortOrder);
  canvas->GetGameObject().MarkDontDestroyOnLoad();
  auto* screens = canvas->GetGameObject().AddComponent<SdkStandInScreens>();
  screens->Build();
  if (sdk) {
    screens->sdk_ = sdk;
    sdk->SetPresenter(screens);
  }
  if (notifications) {
    screens->notifications_ = notifications;
    // The handler holds a plain pointer to the screens. The token is kept so OnDestroy can remove
    // it; otherwise a later notification would call into a destroyed object.
    screens->toastToken_ = notifications->NotificationReceived().Add(
        [screens](const engine::LocalNotification& n) { screens->ShowToast(n); });
  }
  return screens;
}

void SdkStandInScreens::OnDestroy() {
  if (notifications_ && toastToken_) notifications_->NotificationReceived().Remove(toastToken_);
  toastToken_ = 0;
  if (sdk_) sdk_->SetPresenter(nullptr);
  sdk_ = nullptr;
  // An ad that is torn down with the screens still answers.
  if (session_) CloseAd(true);
}

void SdkStandInScreens::Build() {
  Transform* root = &GetGameObject().GetTransform();

  // The banner: a strip on the bottom edge, as tall as the SDK says its banner is.
  engine::RectTransform* banner = UIKit::Rect("Banner", root, UIKit::Bottom, {0, 0}, {1080, 0}, false);
  // The anchors stretch the strip from the left edge to the right, and the zero size delta gives
  // it no height of its own.
  banner->SetAnchors({0, 0}, {1, 0});
  banner->SetSizeDelta({0, 0});
  auto* bannerImg = banner->GetGameObject().AddComponent<engine::Image>();
  bannerImg->color = UIKit::Hex("1d1a2e");
  bannerImg->raycastTarget = true;
  engine::RectTransform* bannerText = UIKit::Fill("Text", T(banner));
  UIKit::Label("Label", T(bannerText), "AD  ·  Tumblora Deluxe: every skin, every hat", 36, UIKit::Center, {0, 0},
               {1000, 80}, Color(1, 1, 1, 0.85f));
  banner->GetGameObject().AddComponent<BannerPadding>()->type = BannerPadding::PaddingType::PullTopDown;
  // Unlike the ad, the dialog and the toast, the banner isn't switched off while building;
  // SetBanner decides whether it shows.
  bannerRoot_.Reset(&banner->GetGameObject());

  // The advertisement.
  engine::Image* ad = Backdrop("Advertisement", root, UIKit::Hex("120f24"));
  ad->GetGameObject().SetActive(false);
  adRoot_.Reset(&ad->GetGameObject());
  UIKit::Label("Tag", T(ad), "ADVERTISEMENT", 40, UIKit::TopLeft, {220, -90}, {400, 60}, Color(1, 1, 1, 0.6f));
  engine::Image* card = UIKit::Panel("Card", T(ad), UIKit::Center, {0, 120}, {860, 900}, UIKit::Pink(), 60);
  UIKit::Image("Star", T(card), "star", UIKit::Center, {0, 160}, {420, 420}, UIKit::Sun());
  adTitle_.Reset(UIKit::Title("Title", T(card), "TUMBLORA DELUXE", 84, UIKit::Center, {0, -170}, {800, 120}));
  adBody_.Reset(UIKit::Label("Body", T(card), "", 44, UIKit::Center, {0, -290}, {800, 80}, Color::White()));
  adCountdown_.Reset(UIKit::Title("Countdown", T(ad), "", 64, UIKit::Bottom, {0, 360}, {900, 100}, UIKit::Sun()));
  engine::Button* close =
      UIKit::Button("Close", T(ad), "X", UIKit::TopRight, {-120, -100}, {150, 150}, UIKit::Berry(),
                    [this] { OnAdClosePressed(); }, "", 72);
  adClose_.Reset(UIKit::ButtonLabel(close));

  // The privacy and rate dialogs share one panel.
  engine::Image* dialog = Backdrop("Dialog", root, UIKit::Dim());
  dialog->GetGameObject().SetActive(false);
  dialogRoot_.Reset(&dialog->GetGameObject());
  engine::Image* panel = UIKit::Panel("Panel", T(dialog), UIKit::Center, {0, 0}, {900, 900}, UIKit::Cream());
  dialogTitle_.Reset(UIKit::Title("Title", T(panel), "", 72, UIKit::Top, {0, -110}, {820, 110}, UIKit::Pink()));
  dialogBody_.Reset(UIKit::Label("Body", T(panel), "", 42, UIKit::Top, {0, -250}, {800, 160}, UIKit::Ink()));
  // The numbers the buttons send are the consent values themselves: 1 for not personalised, 2 for
  // personalised. Back sends 0, which OnDialogChoice turns into the value the dialog was opened
  // with.
  choiceA_.Reset(UIKit::Button("ChoiceA", T(panel), "", UIKit::Center, {0, -20}, {700, 130}, UIKit::Grass(),
                               [this] { OnDialogChoice(1); }, "", 52));
  choiceB_.Reset(UIKit::Button("ChoiceB", T(panel), "", UIKit::Center, {0, -180}, {700, 130}, UIKit::Sky(),
                               [this] { OnDialogChoice(2); }, "", 52));
  choiceBack_.Reset(UIKit::TextButton("Back", T(panel), "BACK", 44, UIKit::Bottom, {0, 80}, {400, 90}, UIKit::Ink(),
                                      [this] { OnDialogChoice(0); }));

  // The toast of a notification: a card sliding in at the top.
  engine::Image* toast = UIKit::Panel("Toast", root, UIKit::Top, {0, -150}, {960, 190}, Color(1, 1, 1, 0.96f), 36, 0);
  toastRoot_.Reset(&toast->GetGameObject());
  UIKit::Image("Icon", T(toast), "star", UIKit::Left, {90, 0}, {110, 110}, UIKit::Sun());
  toastText_.Reset(UIKit::Label("Text", T(toast), "", 38, UIKit::Left, {530, 0}, {760, 160}, UIKit::Ink()));
  toast->GetGameObject().SetActive(false);
}

// --- the advertisement ---

void SdkStandInScreens::PresentAd(std::shared_ptr<engine::AdSession> session, float seconds) {
  // A second ad while one is up: the first is closed as it stands.
  if (session_) CloseAd(!AdCountdownOver());
  // Any earlier ad has been closed and answered by now, so its session isn't lost when the slot is
  // filled again.
  session_ = std::move(session);
  approved_ = false;
  // A negative length counts as zero, which makes the countdown over from the start.
  secondsLeft_ = std::max(seconds, 0.0f);
  const bool rewarded = session_->IsRewardedFormat();
  if (engine::Text* t = adTitle_.Get()) t->SetText(rewarded ? "TUMBLORA DELUXE" : "FLIP WORLD TOUR");
  if (engine::Text* t = adBody_.Get())
    t->SetText(rewarded ? "Every skin, every hat. Flip in style!" : "Twelve cities, one flip at a time.");
  if (engine::GameObject* g = adRoot_.Get()) g->SetActive(true);
  // Fills in the countdown text at once instead of leaving the last ad's text up until the next
  // frame. It also takes off one frame's time, so 5 seconds may become 4.98, which still reads as
  // 5. A rewarded ad of zero length is approved right here.
  Update();
}

bool SdkStandInScreens::AdCountdownOver() const { return session_ && secondsLeft_ <= 0.0f; }

void SdkStandInScreens::OnAdClosePressed() {
  if (!session_) return;
  // An interstitial plays its length; a rewarded ad may be left early, without its reward.
  if (!session_->IsRewardedFormat() && !AdCountdownOver()) return;
  // An interstitial gets this far only after its countdown, so just a rewarded ad can be closed
  // early here: with 2 seconds left it is, at 0 it closes normally.
  CloseAd(!AdCountdownOver());
}

// Ends the current ad and gives its session one answer. The early flag matters only for rewarded
// ads; other formats get a plain Close whatever it says.
void SdkStandInScreens::CloseAd(bool early) {
  // The session leaves the slot before it is answered, so a callback that presents another ad
  // finds the slot free, and one that closes again finds nothing to close.
  std::shared_ptr<engine::AdSession> s = std::move(session_);
  session_ = nullptr;
  if (engine::GameObject* g = adRoot_.Get()) g->SetActive(false);
  if (!s) return;
  if (early && s->IsRewardedFormat()) {
    engine::PublisherSdk::Get().AdNetworkEvent().Invoke("USERCLOSEDEARLY");
    s->CloseEarly();
  } else {
    s->Close();
  }
}

void SdkStandInScreens::Update() {
  // Unscaled time keeps the ad and the toast counting while game time is slowed or stopped.
  const float dt = engine::Time::UnscaledDeltaTime();
  if (session_) {
    if (secondsLeft_ > 0) secondsLeft_ = std::max(0.0f, secondsLeft_ - dt);
    if (session_->IsRewardedFormat() && secondsLeft_ <= 0 && !approved_) {
      // Set before the event and the approval go out. The countdown stays at zero for as long as
      // the ad is up, and without this flag the reward would be approved again on each frame.
      approved_ = true;
      engine::PublisherSdk::Get().AdNetworkEvent().Invoke("REWARDAPPROVED");
      session_->Approve();
    }
    if (engine::Text* t = adCountdown_.Get()) {
      // Rounded up so the number reaches 0 only when the time is really over: 2.1 seconds left
      // reads 3 and 0.2 reads 1. The closing text therefore never appears while an interstitial
      // still refuses to close.
      const int whole = static_cast<int>(std::ceil(secondsLeft_));
      if (!session_->IsRewardedFormat()) {
        t->SetText(whole > 0 ? fmt::format("Close in {0}", whole) : "Close the ad to go on");
      } else {
        t->SetText(whole > 0 ? fmt::format("Reward in {0}", whole) : "Reward earned! Close the ad");
      }
    }
  }
  // A positive value means a toast is up; once it runs out the card is hidden a single time and
  // this block is skipped.
  if (toastLeft_ > 0) {
    toastLeft_ -= dt;
    if (toastLeft_ <= 0)
      if (engine::GameObject* g = toastRoot_.Get()) g->SetActive(false);
  }
}

// --- banner, dialogs, toasts ---

void SdkStandInScreens::SetBanner(int heightPx) {
  // The height only decides whether the strip is shown; the number isn't used to size it here.
  if (engine::GameObject* g = bannerRoot_.Get()) g->SetActive(heightPx > 0);
}

void SdkStandInScreens::ShowPrivacySettings(int consentState, std::function<void(int)> onChosen) {
  dialogDone_ = std::move(onChosen);
  // Kept so that Back can report the old choice: opened with 2, Back answers 2.
  dialogUnchanged_ = consentState;
  if (engine::Text* t = dialogTitle_.Get()) t->SetText("PRIVACY SETTINGS");
  if (engine::Text* t = dialogBody_.Get())
    t->SetText(consentState == 2   ? "You chose personalised ads."
               : consentState == 1 ? "You chose ads that are not personalised."
                                   : "Choose how ads are picked for you.");
  if (engine::Text* t = UIKit::ButtonLabel(choiceA_.Get())) t->SetText("NOT PERSONALISED");
  if (engine::Text* t = UIKit::ButtonLabel(choiceB_.Get())) t->SetText("PERSONALISED");
  // The rate prompt hides this button on the shared panel, so it has to be switched on again here.
  if (engine::Button* b = choiceBack_.Get()) b->GetGameObject().SetActive(true);
  if (engine::GameObject* g = dialogRoot_.Get()) g->SetActive(true);
}

void SdkStandInScreens::ShowRatePrompt(std::function<void()> onClosed) {
  // Wraps the caller's callback so that both answers end in onClosed, with the store page opened
  // first when the choice is 1. A null onClosed is allowed.
  dialogDone_ = [onClosed = std::move(onClosed)](int choice) {
    // "Rate now" goes to the game's store page.
    if (choice == 1) engine::WebPageService::Get().Open(StorePageUrl());
    if (onClosed) onClosed();
  };
  dialogUnchanged_ = 0;
  if (engine::Text* t = dialogTitle_.Get()) t->SetText("ENJOYING TUMBLORA?");
  if (engine::Text* t = dialogBody_.Get()) t->SetText("Tell us with a few stars!");
  if (engine::Text* t = UIKit::ButtonLabel(choiceA_.Get())) t->SetText("RATE NOW");
  if (engine::Text* t = UIKit::ButtonLabel(choiceB_.Get())) t->SetText("NOT NOW");
  if (engine::Button* b = choiceBack_.Get()) b->GetGameObject().SetActive(false);
  if (engine::GameObject* g = dialogRoot_.Get()) g->SetActive(true);
}

std::string SdkStandInScreens::StorePageUrl() {
  return "https://play.google.com/store/apps/details?id=" + PublishingConfig::Effective().googleAppPackageName;
}

// The panel's own active flag is the only record of an open dialog, and it reads false once the
// panel is gone.
bool SdkStandInScreens::DialogShown() const {
  const engine::GameObject* g = dialogRoot_.Get();
  return g && g->ActiveSelf();
}

// Hides the panel first, so a second press on a closing dialog is ignored by the test above it.
void SdkStandInScreens::OnDialogChoice(int choice) {
  if (!DialogShown()) return;
  if (engine::GameObject* g = dialogRoot_.Get()) g->SetActive(false);
  // The callback is taken out and its slot cleared before it runs. It may open another dialog,
  // whose own callback would be wiped out if the clearing came afterwards.
  auto done = std::move(dialogDone_);
  dialogDone_ = nullptr;
  if (done) done(choice == 0 ? dialogUnchanged_ : choice);
}

// A notification that arrives while a toast is up replaces its text and starts the time over; they
// aren't queued.
void SdkStandInScreens::ShowToast(const engine::LocalNotification& n) {
  if (engine::Text* t = toastText_.Get()) t->SetText(n.title + "\n" + n.text);
  if (engine::GameObject* g = toastRoot_.Get()) g->SetActive(true);
  toastLeft_ = ToastSeconds;
}

bool SdkStandInScreens::ToastShown() const {
  const engine::GameObject* g = toastRoot_.Get();
  return g && g->ActiveSelf();
}

// Hiding the toast doesn't clear its text, so this still gives the last message afterwards. Ask
// ToastShown whether it is on screen.
std::string SdkStandInScreens::ToastText() const {
  const engine::Text* t = toastText_.Get();
  return t ? t->text : "";
}
