/*
 * Turns queued raw events into finger and key state, router calls and events. The Inject methods
 * leave that state alone and append to queue_; FrameBegin clears the per-frame flags, takes the
 * queue and feeds it to Apply, which reports each accepted event through rawApplied_. Lift ends a
 * touch, both for a normal up and for a repeated down. The router hears of each move at once,
 * while FingerMove listeners wait for the lift or the final pass in FrameBegin.
 */
#include "engine/input/InputSystem.h"

#include <algorithm>

#include "engine/input/PointerRouter.h"

namespace engine {

void InputSystem::InjectFingerDown(int index, Vector2 screen) {
  queue_.push_back({RawInput::Type::FingerDown, index, screen, Key::Unknown});
}

void InputSystem::InjectFingerMove(int index, Vector2 screen) {
  queue_.push_back({RawInput::Type::FingerMove, index, screen, Key::Unknown});
}

void InputSystem::InjectFingerUp(int index) {
  // Lifts where the finger will be by then: the latest queued position, else its current one.
  Vector2 pos = GetFinger(index).screenPosition;
  // The last match wins: a finger at (10, 10) with a queued move to (30, 40) lifts at (30, 40).
  for (const RawInput& e : queue_)
    if (e.finger == index && (e.type == RawInput::Type::FingerDown || e.type == RawInput::Type::FingerMove))
      pos = e.position;
  InjectFingerUp(index, pos);
}

void InputSystem::InjectFingerUp(int index, Vector2 screen) {
  queue_.push_back({RawInput::Type::FingerUp, index, screen, Key::Unknown});
}

void InputSystem::InjectKey(Key key, bool down) {
  // Neither is a real key, and Count would index one past the end of the key arrays.
  if (key == Key::Unknown || key == Key::Count) return;
  queue_.push_back({down ? RawInput::Type::KeyDown : RawInput::Type::KeyUp, 0, {}, key});
}

void InputSystem::Inject(const RawInput& e) {
  if (e.type == RawInput::Type::KeyDown || e.type == RawInput::Type::KeyUp) {
    InjectKey(e.key, e.type == RawInput::Type::KeyDown);
    return;
  }
  queue_.push_back(e);
}

void InputSystem::InjectReleaseAll() {
  // Fingers and keys that are down now or will be once the queue is applied.
  std::map<int, bool> fingerDown;
  for (auto& [i, f] : fingers_) fingerDown[i] = f->isDown;
  bool keyDown[static_cast<size_t>(Key::Count)];
  std::copy(std::begin(held_), std::end(held_), keyDown);
  for (const RawInput& e : queue_) {
    switch (e.type) {
      case RawInput::Type::FingerDown: fingerDown[e.finger] = true; break;
      case RawInput::Type::FingerUp: fingerDown[e.finger] = false; break;
      case RawInput::Type::KeyDown: keyDown[Index(e.key)] = true; break;
      case RawInput::Type::KeyUp: keyDown[Index(e.key)] = false; break;
      default: break;
    }
  }
  // Loops over the local map, not fingers_ or queue_: InjectFingerUp appends to the queue and may
  // create the record of a finger known so far only from queued events.
  for (auto& [i, down] : fingerDown)
    if (down) InjectFingerUp(i);
  for (size_t k = 1; k < static_cast<size_t>(Key::Count); ++k)
    if (keyDown[k]) InjectKey(static_cast<Key>(k), false);
}

Finger& InputSystem::GetFinger(int index) {
  auto it = fingers_.find(index);
  if (it != fingers_.end()) return *it->second;
  // Each record has its own allocation, so references to it stay valid as the map grows.
  auto f = std::make_unique<Finger>(index);
  f->pixelsPerUnit = pixelsPerUnit_;
  Finger& ref = *f;
  fingers_.emplace(index, std::move(f));
  return ref;
}

std::vector<Finger*> InputSystem::ActiveFingers() const {
  std::vector<Finger*> out;
  for (auto& [i, f] : fingers_)
    if (f->isDown) out.push_back(f.get());
  return out;
}

bool InputSystem::AnyFingerDown() const {
  for (auto& [i, f] : fingers_)
    if (f->isDown) return true;
  return false;
}

void InputSystem::SetPixelsPerUnit(float ppu) {
  // A scale of zero or less falls back to 1, since Finger::ScaledDelta divides by it.
  pixelsPerUnit_ = ppu > 0 ? ppu : 1.0f;
  for (auto& [i, f] : fingers_) f->pixelsPerUnit = pixelsPerUnit_;
}

// The order matters to handlers: during the last move event and PointerUp the finger still counts
// as down, and by the finger-up event it no longer does.
void InputSystem::Lift(Finger& f) {
  if (!(f.screenPosition == f.lastScreenPosition)) fingerMove_.Invoke(f);
  if (router_) router_->PointerUp(f);
  f.isDown = false;
  f.up = true;
  fingerUp_.Invoke(f);
}

void InputSystem::Apply(const RawInput& e) {
  Engine& engine = Engine::Current();
  switch (e.type) {
    case RawInput::Type::FingerDown: {
      Finger& f = GetFinger(e.finger);
      if (f.isDown) {
        // A second down without an up (a lost event): lift it first so handlers see a clean pair.
        f.screenPosition = e.position;
        Lift(f);
      }
      // A refused finger leaves by return, so rawApplied_ does not report it; its later moves and
      // up are dropped too, because isDown stays false.
      if (!engine.MultiTouchEnabled() && AnyFingerDown()) return;
      f.isDown = true;
      f.down = true;
      f.screenPosition = f.lastScreenPosition = f.startScreenPosition = e.position;
      f.downRealTime = engine.RealTime();
      f.downFrame = engine.FrameCount();
      f.startedOverUI = router_ && router_->IsOverUI(e.position);
      if (router_) router_->PointerDown(f);
      fingerDown_.Invoke(f);
      break;
    }
    case RawInput::Type::FingerMove: {
      Finger& f = GetFinger(e.finger);
      if (!f.isDown || f.screenPosition == e.position) return;
      f.screenPosition = e.position;
      if (router_) router_->PointerMove(f);
      break;
    }
    case RawInput::Type::FingerUp: {
      Finger& f = GetFinger(e.finger);
      if (!f.isDown) return;
      if (!(f.screenPosition == e.position)) {
        f.screenPosition = e.position;
        if (router_) router_->PointerMove(f);
      }
      Lift(f);
      break;
    }
    case RawInput::Type::KeyDown:
      // A repeated down for a held key is not a new press. Down and up within one frame set both
      // pressed_ and released_, though held_ ends false.
      if (!held_[Index(e.key)]) pressed_[Index(e.key)] = true;
      held_[Index(e.key)] = true;
      break;
    case RawInput::Type::KeyUp:
      if (held_[Index(e.key)]) released_[Index(e.key)] = true;
      held_[Index(e.key)] = false;
      break;
  }
  rawApplied_.Invoke(e);
}

void InputSystem::FrameBegin() {
  for (auto& [i, f] : fingers_) {
    f->down = f->up = false;
    f->lastScreenPosition = f->screenPosition;
  }
  std::fill(std::begin(pressed_), std::end(pressed_), false);
  std::fill(std::begin(released_), std::end(released_), false);

  if (!queue_.empty()) {
    if (router_) router_->BeginInput();
    // Handlers may queue more input (a bot reacting to a press): that waits for the next frame.
    std::vector<RawInput> batch;
    batch.swap(queue_);
    for (const RawInput& e : batch) Apply(e);
  }

  // Moves are merged here: a finger going from (0, 0) to (5, 0) and then (9, 0) gives one
  // FingerMove with a delta of (9, 0). ActiveFingers returns a separate list, so handlers may
  // create finger records during the loop.
  for (Finger* f : ActiveFingers()) {
    if (!(f->screenPosition == f->lastScreenPosition)) fingerMove_.Invoke(*f);
    if (f->isDown) fingerSet_.Invoke(*f);
  }
}

}  // namespace engine
