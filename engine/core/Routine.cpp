/*
 * Records what a suspended routine is waiting for, and handles its stop, failure and destruction.
 * The wait factories fill a WaitSpec with a kind and, for timed waits, a relative duration. When
 * the routine suspends, await_suspend stamps a copy with the engine's counters, makes its time
 * absolute and stores it on the routine's state. Handles reach that state through weak pointers,
 * so an expired one reads as not running.
 */
#include "engine/core/Routine.h"

#include <cxxabi.h>

#include <cstdlib>
#include <exception>
#include <memory>
#include <typeinfo>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

// "Routine of Cannon on 'Cannon_2'": which component's routine failed, so a log line leads to the code.
std::string Who(const RoutineState* state) {
  const Component* owner = state ? state->owner : nullptr;
  if (!owner) return "Routine";
  const char* mangled = typeid(*owner).name();
  int status = 0;
  // __cxa_demangle returns a malloc'd buffer, hence the free deleter; on failure the mangled name
  // is used.
  std::unique_ptr<char, decltype(&std::free)> plain(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), &std::free);
  return "Routine of " + std::string(status == 0 && plain ? plain.get() : mangled) + " on '" + owner->Name() + "'";
}

}  // namespace

RoutineState::~RoutineState() {
  // Final suspend keeps a finished frame allocated until here. The handle is null if Stop already
  // destroyed it.
  if (handle) handle.destroy();
}

void Routine::promise_type::unhandled_exception() {
  try {
    throw;
  } catch (const std::exception& e) {
    Log::Error(Who(state) + " ended by an exception: " + e.what());
  } catch (...) {
    Log::Error(Who(state) + " ended by an unknown exception");
  }
  if (state) state->done = true;
}

bool RoutineHandle::IsRunning() const {
  auto s = state_.lock();
  return s && !s->done && !s->stopped;
}

void RoutineHandle::Stop() {
  auto s = state_.lock();
  if (!s || s->done || s->stopped) return;
  s->stopped = true;
  // A routine can stop itself: its executing frame must not be destroyed, so only the flag is set.
  if (!s->running && s->handle) {
    s->handle.destroy();
    s->handle = nullptr;
  }
}

void WaitAwaitable::await_suspend(std::coroutine_handle<Routine::promise_type> h) {
  RoutineState* st = h.promise().state;
  Engine& e = Engine::Current();
  // Working on a copy keeps the awaitable's duration relative.
  WaitSpec w = wait;
  w.queuedFrame = e.FrameCount();
  w.queuedFixedStep = e.FixedStepCount();
  // WaitSeconds(0.5f) suspended at game time 12.0 gives 12.5.
  if (w.kind == WaitSpec::Kind::GameTime) w.until += e.GameTime();
  if (w.kind == WaitSpec::Kind::RealTime) w.until += e.RealTime();
  st->wait = std::move(w);
}

namespace {
WaitSpec Make(WaitSpec::Kind k) {
  WaitSpec w;
  w.kind = k;
  return w;
}
}  // namespace

WaitAwaitable NextFrame() { return {Make(WaitSpec::Kind::Frame)}; }
WaitAwaitable NextFixedStep() { return {Make(WaitSpec::Kind::FixedStep)}; }
WaitAwaitable WaitSeconds(float seconds) {
  WaitSpec w = Make(WaitSpec::Kind::GameTime);
  w.until = seconds;
  return {w};
}
WaitAwaitable WaitRealSeconds(float seconds) {
  WaitSpec w = Make(WaitSpec::Kind::RealTime);
  w.until = seconds;
  return {w};
}
WaitAwaitable WaitUntil(std::function<bool()> condition) {
  WaitSpec w = Make(WaitSpec::Kind::Condition);
  w.condition = std::move(condition);
  return {w};
}
WaitAwaitable WaitWhile(std::function<bool()> condition) {
  WaitSpec w = Make(WaitSpec::Kind::Condition);
  // Condition waits resume on true, so the test is inverted.
  w.condition = [c = std::move(condition)] { return !c(); };
  return {w};
}
WaitAwaitable WaitFor(const RoutineHandle& other) {
  WaitSpec w = Make(WaitSpec::Kind::Routine);
  w.other = other.State();
  return {w};
}

}  // namespace engine
