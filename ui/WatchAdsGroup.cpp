/*
 * Runs an offer to watch an ad: enabling the widget resets its buttons, starts the wait for the
 * decline button and, if asked, a countdown. Button presses and the countdown's end all leave
 * through Send, which drops them while interactable_ is false. The show and hide animations set
 * animating_, which holds the countdown in place, and their closing callbacks clear it. Countdown
 * and DrawTimer share t_, the seconds already spent.
 */
#include "ui/WatchAdsGroup.h"

#include <algorithm>
#include <cmath>

#include "corvane/TextSetter.h"
#include "engine/anim/Tweens.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "ui/Pulser.h"
#include "ui/RefSetters.h"

namespace Corvane {

Pulser* WatchAdsGroup::WatchPulse() const {
  engine::Button* b = watchAdsBtn.Get();
  return b ? b->GetGameObject().GetComponent<Pulser>() : nullptr;
}

void WatchAdsGroup::OnEnable() {
  interactable_ = true;
  if (engine::GameObject* g = watchTimerGroup.Get()) g->SetActive(hasWatchTimer);
  if (hasWatchTimer) StartTimer();
  // Hidden on each enable so that the delay starts over; with disableNoThanks set, nothing here
  // brings it back.
  if (engine::Button* b = noThanksBtn.Get()) b->GetGameObject().SetActive(false);
  if (!disableNoThanks) noThanksRoutine_ = StartRoutine(ShowNoThanksLater());
  // AnimateHide shrinks both buttons but restores only the watch button, so the decline button
  // gets its size back here.
  SetScale(watchAdsBtn, 1);
  SetScale(noThanksBtn, 1);
  if (engine::Image* img = watchTimerProgressImg.Get()) img->fillAmount = 1;
}

engine::Routine WatchAdsGroup::ShowNoThanksLater() {
  co_await engine::WaitSeconds(noThanksDelay);
  if (engine::Button* b = noThanksBtn.Get()) b->GetGameObject().SetActive(true);
}

void WatchAdsGroup::StartTimer() {
  paused_ = false;
  // Two countdowns at once would both advance t_, so the old one is stopped first.
  countdown_.Stop();
  countdown_ = StartRoutine(Countdown());
}

void WatchAdsGroup::ClearTimer() { countdown_.Stop(); }

void WatchAdsGroup::DrawTimer() {
  // With watchTimer 5 and t_ 1.2 the bar stands at 0.76 and the counter rounds 3.8 up to 4, so it
  // reads 0 only at the very end.
  if (engine::Image* img = watchTimerProgressImg.Get()) img->fillAmount = 1.0f - t_ / watchTimer;
  if (TextSetter* c = watchTimerProgressCounter.Get())
    c->SetValues(static_cast<int>(std::ceil(std::max(watchTimer - t_, 0.0f))));
}

engine::Routine WatchAdsGroup::Countdown() {
  // A watchTimer of zero or less skips the wait, which also keeps DrawTimer from dividing by zero.
  if (watchTimer > 0) {
    t_ = 0;
    while (true) {
      if (paused_ || animating_) {
        co_await engine::NextFrame();
        continue;
      }
      DrawTimer();
      if (t_ >= watchTimer) break;
      co_await engine::NextFrame();
      // The step is capped at the time left: at 4.9 of 5, a frame of 0.3 adds only 0.1.
      t_ += std::min(engine::Time::DeltaTime(), watchTimer - t_);
    }
  }
  StopAllRoutines();
  Send(Event::TimerOver);
}

void WatchAdsGroup::Send(Event evt) {
  if (!interactable_) return;
  if (autoSend) {
    IReceiver* target = nullptr;
    // The walk starts at the parent, so a receiver on the widget's own object is not found; the
    // nearest match upwards wins.
    for (engine::Transform* p = GetTransform().Parent(); p && !target; p = p->Parent())
      for (const auto& c : p->GetGameObject().Components())
        if (auto* r = dynamic_cast<IReceiver*>(c.get())) {
          target = r;
          break;
        }
    if (!target) target = receiver;
    if (target) target->OnWatchAdsGroupEvent(this, evt);
  }
  passEvent.Invoke(evt);
}

void WatchAdsGroup::OnWatchAdsPressed() { Send(Event::PressAds); }

void WatchAdsGroup::OnNoThanksPressed() {
  ClearTimer();
  Send(Event::PressNoThanks);
}

engine::SequenceHandle WatchAdsGroup::AnimateShow(std::function<void()> onComplete) {
  interactable_ = false;
  // Set before activation, because OnEnable may start the countdown, which has to wait until the
  // button has grown in.
  animating_ = true;
  // Activating an inactive widget runs the enable step, which makes it interactable again.
  GetGameObject().SetActive(true);
  if (Pulser* p = WatchPulse()) p->TurnOff(true);
  engine::Ref<WatchAdsGroup> self(this);
  auto seq = engine::Tweens::Sequence().SetId(engine::TweenId(this, "anim")).SetLink(this);
  if (engine::Button* b = watchAdsBtn.Get()) {
    // This has to follow activation, since OnEnable puts the scale back to 1.
    b->GetTransform().SetLocalScale(engine::Vector3(0, 0, 0));
    seq.Append(engine::Tweens::Scale(b->GetTransform(), 1.0f, ShowSeconds).SetEase(engine::Ease::OutBack));
  } else {
    seq.AppendInterval(ShowSeconds);
  }
  seq.AppendCallback([self, onComplete] {
    WatchAdsGroup* w = self.Get();
    if (!w) return;
    w->interactable_ = true;
    w->animating_ = false;
    if (Pulser* p = w->WatchPulse()) p->TurnOn();
    if (onComplete) onComplete();
  });
  return seq;
}

engine::SequenceHandle WatchAdsGroup::AnimateHide(std::function<void()> onComplete) {
  interactable_ = false;
  animating_ = true;
  StopAllRoutines();
  if (Pulser* p = WatchPulse()) p->TurnOff(true);
  engine::Ref<WatchAdsGroup> self(this);
  auto seq = engine::Tweens::Sequence().SetId(engine::TweenId(this, "anim")).SetLink(this);
  if (engine::Button* b = noThanksBtn.Get())
    seq.Append(engine::Tweens::Scale(b->GetTransform(), 0.0f, HideDeclineSeconds).SetEase(engine::Ease::InBack));
  if (engine::Button* b = watchAdsBtn.Get()) {
    seq.Join(engine::Tweens::Scale(b->GetTransform(), 0.0f, HideWatchSeconds).SetEase(engine::Ease::InBack));
  } else {
    seq.AppendInterval(HideWatchSeconds);
  }
  seq.AppendCallback([self, onComplete] {
    WatchAdsGroup* w = self.Get();
    if (!w) return;
    w->animating_ = false;
    // Deactivated before the scale returns to 1, so the full-size button does not flash up.
    w->GetGameObject().SetActive(false);
    SetScale(w->watchAdsBtn, 1);
    if (Pulser* p = w->WatchPulse()) p->TurnOn();
    if (onComplete) onComplete();
  });
  return seq;
}

}  // namespace Corvane
