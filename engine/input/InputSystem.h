#pragma once
// Fingers and keys. The platform layer (engine/input/sdl), a bot or a replay queues raw events with
// the Inject* calls at any time; at the start of the next frame (FrameBegin, before the fixed steps
// and every Update) the system applies them in the order they came:
//
//   finger down  -> startedOverUI from the router's hit test at the touch start, router PointerDown,
//                   FingerDown event
//   finger move  -> position updated, router PointerMove
//   finger up    -> FingerMove event if it moved this frame, router PointerUp (button clicks),
//                   FingerUp event
//   key down/up  -> key state
// then, for every finger still down, in index order: FingerMove (if it moved since the previous
// frame) and FingerSet. So FingerSet fires once per frame for as long as the finger touches, in the
// frame's input step, before the game logic of that frame reads what the handlers set; a finger
// that goes down and up within one frame gets down and up but no set.
//
// "This frame" flags (Finger::down/up, GetKeyDown/Up) hold from one FrameBegin to the next.
// With multi-touch off (Engine::SetMultiTouchEnabled(false)) only one finger is accepted at a time.
#include <map>
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Event.h"
#include "engine/input/Finger.h"
#include "engine/input/Key.h"
#include "engine/input/RawInput.h"

namespace engine {

class PointerRouter;

class InputSystem : public EngineSystem {
 public:
  static constexpr int SystemOrder = -1000;
  int Order() const override { return SystemOrder; }

  // --- queue (applied at the next FrameBegin) ---
  void InjectFingerDown(int index, Vector2 screen);
  void InjectFingerMove(int index, Vector2 screen);
  // Lifts where the finger last was.
  void InjectFingerUp(int index);
  void InjectFingerUp(int index, Vector2 screen);
  void InjectKey(Key key, bool down);
  void Inject(const RawInput& e);
  // Lifts every finger and releases every key (focus lost mid-touch).
  void InjectReleaseAll();
  size_t QueuedCount() const { return queue_.size(); }

  // --- events ---
  Event<Finger&>& FingerDown() { return fingerDown_; }
  Event<Finger&>& FingerSet() { return fingerSet_; }
  Event<Finger&>& FingerUp() { return fingerUp_; }
  Event<Finger&>& FingerMove() { return fingerMove_; }
  // Every raw event as it is applied (for recording input files).
  Event<const RawInput&>& RawApplied() { return rawApplied_; }

  // --- state ---
  // The record for a touch index (created on first use and kept).
  Finger& GetFinger(int index);
  // Fingers touching now, in index order.
  std::vector<Finger*> ActiveFingers() const;
  bool GetKey(Key k) const { return held_[Index(k)]; }
  bool GetKeyDown(Key k) const { return pressed_[Index(k)]; }
  bool GetKeyUp(Key k) const { return released_[Index(k)]; }
  bool AnyFingerDown() const;

  // Screen pixels per reference unit (the UI sets it from the screen size); scales Finger deltas.
  void SetPixelsPerUnit(float ppu);
  float PixelsPerUnit() const { return pixelsPerUnit_; }

  // The UI's hit test and button routing; null removes it.
  void SetPointerRouter(PointerRouter* r) { router_ = r; }
  PointerRouter* GetPointerRouter() const { return router_; }

  void FrameBegin() override;

 private:
  static size_t Index(Key k) { return static_cast<size_t>(k); }
  void Apply(const RawInput& e);
  void Lift(Finger& f);

  std::vector<RawInput> queue_;
  std::map<int, std::unique_ptr<Finger>> fingers_;
  bool held_[static_cast<size_t>(Key::Count)] = {};
  bool pressed_[static_cast<size_t>(Key::Count)] = {};
  bool released_[static_cast<size_t>(Key::Count)] = {};
  Event<Finger&> fingerDown_, fingerSet_, fingerUp_, fingerMove_;
  Event<const RawInput&> rawApplied_;
  PointerRouter* router_ = nullptr;
  float pixelsPerUnit_ = 1.0f;
};

}  // namespace engine
