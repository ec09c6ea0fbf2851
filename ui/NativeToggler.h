#pragma once
// The two switches of the native campaign view.
//
// NativeEventToggler (on the pre-play screen) shows the view while the pre-play screen is up: on
// when the screen's LevelStarted fires or it is enabled, off on LevelEnded. A toggle waits 0.02 s
// of game time; one asked for while another waits is dropped.
//
// NativeToggler (on any element that covers the view) hides the view while the element is shown.
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

class NativeController;

class NativeEventToggler : public engine::Component {
 public:
  static constexpr float ToggleDelaySeconds = 0.02f;

  engine::Ref<NativeController> nativeController;

  void Toggle(bool status);
  void ToggleOn() { Toggle(true); }
  void ToggleOff() { Toggle(false); }
  bool TogglePending() const { return pending_; }

  void Awake() override;
  void OnEnable() override;
  void OnDestroy() override;

 private:
  bool pending_ = false;
  engine::RoutineHandle NativeTimer;
  engine::Event<>::Token startedToken_ = 0, endedToken_ = 0;
};

class NativeToggler : public engine::Component {
 public:
  engine::Ref<NativeController> nativeController;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
};
