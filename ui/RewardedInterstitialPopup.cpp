/*
 * Counts down watchTimer seconds and reports one outcome through the callbacks given to Init: time
 * ran out, play was pressed or skip was pressed. Update, OnPlayPressed and OnSkipAdPressed share
 * counting_; whichever comes first clears it, and the others then do nothing. The template builds
 * the card and wires its buttons to these methods, but the clock stands still until Init has
 * stored the callbacks. None of the outcomes closes the popup by itself; ClosePopup does.
 */
#include "ui/RewardedInterstitialPopup.h"

#include <algorithm>

#include "corvane/TextSetter.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "ui/PopupLayout.h"
#include "ui/UIKit.h"

void RewardedInterstitialPopup::Init(std::function<void()> skipAdAction, std::function<void(bool)> showAdAction) {
  skip_ = std::move(skipAdAction);
  show_ = std::move(showAdAction);
  t_ = 0;
  counting_ = true;
  // Drawn at once, so the full ring and the starting number show before the first Update.
  Draw();
}

void RewardedInterstitialPopup::Draw() {
  // The ring empties as time passes: with watchTimer 5 and t_ 2 the fill is 0.6.
  if (engine::Image* img = timerProgressImg.Get()) img->fillAmount = 1.0f - t_ / watchTimer;
  // Whole seconds left, cut down: 5 at the start, 4 a moment later.
  if (Corvane::TextSetter* c = timerCounterText.Get()) c->SetValues(static_cast<int>(std::max(watchTimer - t_, 0.0f)));
}

void RewardedInterstitialPopup::Update() {
  if (!counting_) return;
  // The step is capped at the time left, so a long frame cannot overshoot: at 4.9 of 5, a frame of
  // 0.3 adds only 0.1.
  t_ += std::min(engine::Time::DeltaTime(), watchTimer - t_);
  Draw();
  if (t_ >= watchTimer) {
    // Cleared before the callback runs, so a press during or after it cannot report a second
    // outcome.
    counting_ = false;
    if (show_) show_(true);
  }
}

void RewardedInterstitialPopup::OnPlayPressed() {
  if (!counting_) return;
  counting_ = false;
  if (show_) show_(false);
}

void RewardedInterstitialPopup::OnSkipAdPressed() {
  if (!counting_) return;
  counting_ = false;
  if (skip_) skip_();
}

void RewardedInterstitialPopup::ClosePopup() {
  counting_ = false;
  engine::Destroy(&GetGameObject());
}

bool RewardedInterstitialPopup::IsActive() const { return GetGameObject().ActiveInHierarchy(); }

std::function<bool()> RewardedInterstitialPopup::WaitUntilClosed() const {
  // The returned test holds a Ref instead of `this`, so it can still be polled once the popup is
  // destroyed, and is then true.
  engine::Ref<RewardedInterstitialPopup> self(const_cast<RewardedInterstitialPopup*>(this));
  return [self] {
    RewardedInterstitialPopup* p = self.Get();
    return !p || !p->IsActive();
  };
}

void RewardedInterstitialPopup::RegisterTemplate() {
  engine::Templates::Register(Template, [](engine::Transform* parent) {
    engine::RectTransform* rt = UIKit::Fill("RewardedInterstitialPopup", parent, 0, false);
    auto* popup = rt->GetGameObject().AddComponent<RewardedInterstitialPopup>();
    engine::Image* dim = UIKit::Image("Dim", &rt->GetTransform(), "", UIKit::Center, {0, 0}, {0, 0}, UIKit::Dim());
    dim->GetRectTransform()->Stretch();
    dim->raycastTarget = true;
    engine::RectTransform* card = PopupLayout::Card(&rt->GetTransform(), 820, 820, "BONUS COINS!");
    engine::Text* offer =
        UIKit::Title("Multiplier", &card->GetTransform(), "", 120, UIKit::Center, {0, 230}, {500, 150}, UIKit::Sun(), 9);
    popup->multiplierText.Reset(UIKit::Setter(offer, "x{0}"));
    UIKit::Label("Body", &card->GetTransform(), "A short video is coming up", 46, UIKit::Center, {0, 110}, {700, 70},
                 UIKit::Ink());
    // Track, ring and hole share a centre and are stacked in this order; the 150 wide hole over
    // the 200 wide ring leaves a band of 25.
    UIKit::Image("Track", &card->GetTransform(), "circle", UIKit::Center, {0, -60}, {200, 200}, UIKit::Lilac());
    engine::Image* ring = UIKit::Image("Progress", &card->GetTransform(), "circle", UIKit::Center, {0, -60}, {200, 200},
                                       UIKit::Pink());
    ring->fillMethod = engine::Image::FillMethod::Radial360;
    popup->timerProgressImg.Reset(ring);
    UIKit::Image("Hole", &card->GetTransform(), "circle", UIKit::Center, {0, -60}, {150, 150}, UIKit::Cream());
    engine::Text* counter =
        UIKit::Title("Counter", &card->GetTransform(), "", 80, UIKit::Center, {0, -56}, {140, 110}, UIKit::Pink(), 0);
    popup->timerCounterText.Reset(UIKit::Setter(counter, "{0}"));
    // The buttons hold a Ref, so a press after the popup is gone does nothing.
    engine::Ref<RewardedInterstitialPopup> ref(popup);
    UIKit::Button("Play", &card->GetTransform(), "WATCH", UIKit::Center, {0, -250}, {480, 140}, UIKit::Grass(),
                  [ref] {
                    if (RewardedInterstitialPopup* p = ref.Get()) p->OnPlayPressed();
                  },
                  "video", 66);
    UIKit::TextButton("Skip", &card->GetTransform(), "No thanks", 46, UIKit::Center, {0, -370}, {400, 80},
                      UIKit::Hex("#8A7BB0"), [ref] {
                        if (RewardedInterstitialPopup* p = ref.Get()) p->OnSkipAdPressed();
                      });
    rt->GetGameObject().SetActive(true);
    return &rt->GetGameObject();
  });
}
