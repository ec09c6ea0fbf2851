/*
 * Turns a wait description into an engine awaitable and runs a callback after it, in a routine
 * started on the owner. The float overload only builds a WaitObject and passes it on.
 */
#include "corvane/OstrinWait.h"

namespace Corvane {

engine::WaitAwaitable WaitObject::ToAwaitable() const {
  switch (kind_) {
    case Kind::Seconds: return engine::WaitSeconds(seconds_);
    case Kind::RealSeconds: return engine::WaitRealSeconds(seconds_);
    case Kind::Condition: return engine::WaitUntil(condition_);
    default: return engine::NextFrame();
  }
}

namespace {
// Takes its arguments by value because the coroutine outlives the call that starts it; references
// could dangle.
engine::Routine WaitThen(WaitObject w, std::function<void()> onComplete) {
  co_await w.ToAwaitable();
  if (onComplete) onComplete();
}
}  // namespace

engine::RoutineHandle OstrinWait(engine::Component* owner, float seconds, bool realtime,
                                 std::function<void()> onComplete) {
  return OstrinWait(owner, realtime ? WaitObject::RealSeconds(seconds) : WaitObject::Seconds(seconds),
                    std::move(onComplete));
}

engine::RoutineHandle OstrinWait(engine::Component* owner, WaitObject waitObject, std::function<void()> onComplete) {
  // Without an owner nothing is started and the callback never runs.
  if (!owner) return {};
  return owner->StartRoutine(WaitThen(std::move(waitObject), std::move(onComplete)));
}

}  // namespace Corvane
