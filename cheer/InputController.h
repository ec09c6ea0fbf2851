#pragma once
// Turns the touch layer's finger events and the Space key into one tap event and one per-frame
// holding flag. A touch that began over the user interface neither taps nor holds. Only the finger
// that held first counts as holding (compared by identity: the input system keeps one record per
// touch index).
#include "corvane/SingletonMono.h"
#include "engine/core/Event.h"

namespace engine {
class Finger;
}

class InputController : public Corvane::SingletonMono<InputController> {
 public:
  // True during a frame in which the tracked finger or the Space key is down.
  bool holding = false;
  // The finger that holds: the first accepted one, never cleared.
  engine::Finger* holdingFinger = nullptr;

  void OnFingerDown(engine::Finger& finger);
  void OnFingerSet(engine::Finger& finger);
  void OnFingerUp(engine::Finger& finger);
  void OnTap();

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  // After every other per-frame step: the hold lasts only while the finger keeps reporting it.
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  void Subscribe();
  void Unsubscribe();
  using Token = engine::Event<engine::Finger&>::Token;
  Token downToken_ = 0, setToken_ = 0, upToken_ = 0;
  bool subscribed_ = false;
};
