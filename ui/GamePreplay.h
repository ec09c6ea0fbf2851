#pragma once
// The pre-play face of the in-game screen: shown while the cheerleader waits at the start, with the
// daily gift, shop and settings buttons. Its buttons do nothing once the run has begun.
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
class CanvasGroup;
}  // namespace engine

class GamePreplay : public engine::Component {
 public:
  // Raised when the face is shown / leaves (the native campaign view toggles on them).
  static engine::Event<> LevelStarted;
  static engine::Event<> LevelEnded;

  engine::Ref<engine::CanvasGroup> dynamicCanvasGroup;
  engine::Ref<engine::GameObject> questDrawer;

  void Show(bool on);
  void InstantHide();
  bool IsActive() const { return isActive_; }
  // True once the "out" animation has been put at its end.
  bool IsOut() const { return out_; }

  // Buttons.
  void OnObjectivesPressed();
  void OnDailyGiftPressed();
  void OnShopPressed();
  void OnSettingsPressed();

  void Update() override;

 private:
  bool ButtonsLocked() const;
  bool isActive_ = false;
  bool out_ = false;
};
