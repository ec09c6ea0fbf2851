#pragma once
// Timed callbacks run as routines of an owner component: they die with the owner's routines.
//   OstrinWait(this, 1.75f, false, [this] { FollowUp(); });          // 1.75 s of game time
//   OstrinWait(this, WaitObject::Until([p] { return !p->IsActive(); }), [] { ... });
//   OstrinWait(this, WaitObject(), [] { ... });                      // a plain value: one frame
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace Corvane {

// A delay (game or real seconds) or a condition; default-constructed it waits one frame.
class WaitObject {
 public:
  enum class Kind { Frame, Seconds, RealSeconds, Condition };
  WaitObject() = default;
  static WaitObject Seconds(float s) { return WaitObject(Kind::Seconds, s, {}); }
  static WaitObject RealSeconds(float s) { return WaitObject(Kind::RealSeconds, s, {}); }
  static WaitObject Until(std::function<bool()> c) { return WaitObject(Kind::Condition, 0, std::move(c)); }
  Kind GetKind() const { return kind_; }
  float SecondsValue() const { return seconds_; }
  const std::function<bool()>& Condition() const { return condition_; }
  engine::WaitAwaitable ToAwaitable() const;

 private:
  WaitObject(Kind k, float s, std::function<bool()> c) : kind_(k), seconds_(s), condition_(std::move(c)) {}
  Kind kind_ = Kind::Frame;
  float seconds_ = 0;
  std::function<bool()> condition_;
};

engine::RoutineHandle OstrinWait(engine::Component* owner, float seconds, bool realtime, std::function<void()> onComplete);
engine::RoutineHandle OstrinWait(engine::Component* owner, WaitObject waitObject, std::function<void()> onComplete);

}  // namespace Corvane
