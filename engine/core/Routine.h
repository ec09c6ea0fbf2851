#pragma once
// Routines: C++20 coroutines owned by a component.
//
//   engine::Routine Blink(Light* l) {
//     while (true) {
//       l->SetOn(!l->IsOn());
//       co_await engine::WaitSeconds(0.5f);     // game time; frozen while the time scale is 0
//     }
//   }
//   auto handle = StartRoutine(Blink(light));  // runs at once up to its first co_await
//
// Awaitables: NextFrame(), NextFixedStep(), WaitSeconds(s), WaitRealSeconds(s), WaitUntil(cond),
// WaitWhile(cond), and a RoutineHandle (waits until that routine has ended). Every wait resumes in a
// later frame (or later physics step) than the one it started in. A routine ends with its owner:
// when the owner is disabled, deactivated or destroyed it is never resumed again.
//
// GCC 12 destroys a lambda temporary written inside a co_await expression twice; a lambda that
// captures anything with a destructor must be turned into its awaitable first:
//   auto moving = engine::WaitWhile([&tween] { return tween.IsActive(); });
//   co_await moving;
#include <coroutine>
#include <functional>
#include <memory>

namespace engine {

class Component;

struct RoutineState;

class RoutineHandle {
 public:
  RoutineHandle() = default;
  explicit RoutineHandle(std::weak_ptr<RoutineState> s) : state_(std::move(s)) {}
  // True while the routine has neither finished nor been stopped.
  bool IsRunning() const;
  // Stops the routine; it is not resumed again. Harmless on an ended routine.
  void Stop();
  const std::weak_ptr<RoutineState>& State() const { return state_; }

 private:
  std::weak_ptr<RoutineState> state_;
};

struct WaitSpec {
  enum class Kind { None, Frame, FixedStep, GameTime, RealTime, Condition, Routine };
  Kind kind = Kind::None;
  double until = 0.0;                 // GameTime / RealTime target
  std::function<bool()> condition;    // Condition: resume once it returns true
  std::weak_ptr<RoutineState> other;  // Routine: resume once it has ended
  unsigned long long queuedFrame = 0;
  unsigned long long queuedFixedStep = 0;
};

struct RoutineState {
  std::coroutine_handle<> handle;
  Component* owner = nullptr;
  WaitSpec wait;
  bool done = false;
  bool stopped = false;
  bool running = false;
  ~RoutineState();
};

class Routine {
 public:
  struct promise_type {
    RoutineState* state = nullptr;  // owned by the Routine object, then by the scheduler
    Routine get_return_object() {
      auto s = std::make_shared<RoutineState>();
      s->handle = std::coroutine_handle<promise_type>::from_promise(*this);
      state = s.get();
      return Routine(std::move(s));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept {
      state->done = true;
      return {};
    }
    void return_void() {}
    void unhandled_exception();
  };

  Routine(Routine&& o) noexcept : state_(std::move(o.state_)) {}
  Routine& operator=(Routine&& o) noexcept {
    state_ = std::move(o.state_);
    return *this;
  }
  Routine(const Routine&) = delete;
  ~Routine() = default;  // a routine never started is destroyed with its state

  // Used by the scheduler; a routine that was never started destroys its frame with this object.
  std::shared_ptr<RoutineState> Release() { return std::move(state_); }

 private:
  explicit Routine(std::shared_ptr<RoutineState> s) : state_(std::move(s)) {}
  std::shared_ptr<RoutineState> state_;
};

// Base of every awaitable: records the wait on the suspending routine.
struct WaitAwaitable {
  WaitSpec wait;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<Routine::promise_type> h);
  void await_resume() const noexcept {}
};

WaitAwaitable NextFrame();
WaitAwaitable NextFixedStep();
WaitAwaitable WaitSeconds(float seconds);
WaitAwaitable WaitRealSeconds(float seconds);
WaitAwaitable WaitUntil(std::function<bool()> condition);
WaitAwaitable WaitWhile(std::function<bool()> condition);
WaitAwaitable WaitFor(const RoutineHandle& other);

inline WaitAwaitable operator co_await(const RoutineHandle& h) { return WaitFor(h); }

}  // namespace engine
