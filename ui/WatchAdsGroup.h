#pragma once
// The widget every rewarded-video offer uses: a watch button, a decline button that shows up after a
// delay, and an optional countdown after which the offer counts as declined. It reports its events
// to the nearest receiver among its parents (with autoSend) and through passEvent.
#include <functional>

#include "engine/anim/SequenceHandle.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace Corvane {

class Pulser;
class TextSetter;

class WatchAdsGroup : public engine::Component {
 public:
  enum class Event { PressAds = 0, PressNoThanks = 1, TimerOver = 2 };
  class IReceiver {
   public:
    virtual ~IReceiver() = default;
    virtual void OnWatchAdsGroupEvent(WatchAdsGroup* group, Event evt) = 0;
  };

  bool disableNoThanks = false;
  bool hasWatchTimer = false;
  engine::Ref<engine::Button> watchAdsBtn;
  engine::Ref<engine::Text> watchAdsText;
  // Shows the offered value ("x5").
  engine::Ref<TextSetter> valueText;
  engine::Ref<engine::Button> noThanksBtn;
  // Seconds of game time before the decline button shows.
  float noThanksDelay = 2.0f;
  // Seconds of the countdown.
  float watchTimer = 5.0f;
  engine::Ref<engine::GameObject> watchTimerGroup;
  engine::Ref<engine::Image> watchTimerProgressImg;
  engine::Ref<TextSetter> watchTimerProgressCounter;
  bool autoSend = false;
  engine::Event<Event> passEvent;
  // The receiver when none is found among the parents (screens built in code hold the widget by
  // reference rather than as a parent component).
  IReceiver* receiver = nullptr;

  static constexpr float ShowSeconds = 0.45f;
  static constexpr float HideDeclineSeconds = 0.25f;
  static constexpr float HideWatchSeconds = 0.45f;

  bool timerPaused() const { return paused_; }
  bool animating() const { return animating_; }
  bool interactable() const { return interactable_; }
  bool IsCounting() const { return countdown_.IsRunning(); }
  // Seconds of the countdown gone by.
  float TimerElapsed() const { return t_; }

  void OnEnable() override;

  engine::SequenceHandle AnimateShow(std::function<void()> onComplete = {});
  engine::SequenceHandle AnimateHide(std::function<void()> onComplete = {});
  void StartTimer();
  void ClearTimer();
  void PauseTimer() { paused_ = true; }
  void ResumeTimer() { paused_ = false; }
  void OnWatchAdsPressed();
  void OnNoThanksPressed();

 private:
  engine::Routine Countdown();
  engine::Routine ShowNoThanksLater();
  void Send(Event evt);
  void DrawTimer();
  Pulser* WatchPulse() const;

  engine::RoutineHandle countdown_;
  engine::RoutineHandle noThanksRoutine_;
  bool interactable_ = false;
  bool paused_ = false;
  bool animating_ = false;
  float t_ = 0;
};

}  // namespace Corvane
