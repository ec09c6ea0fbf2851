#pragma once
// Base of the small looping animations (pulses and the like). Enabling the component runs Begin,
// disabling it runs Revert, and every frame while it is enabled DoAnim advances it by the frame time
// (real time with `realtime`, else game time, so a pulse on a paused screen can still run).
#include "engine/anim/Easing.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace Corvane {

class QuickAnimBase : public engine::Component {
 public:
  // The object animated; its own object when empty.
  engine::Ref<engine::GameObject> target;
  bool realtime = false;
  // Eased progress for progress 0..1; linear when empty.
  engine::EaseFunction easeCurve;

  // Enables the animation when it is off (Begin runs as it becomes enabled and active).
  void TurnOn();
  // Disables it when it is on; with revert the target is put back as Begin found it, without it the
  // target keeps its current pose.
  void TurnOff(bool revert);

  void OnEnable() override { Begin(); }
  void OnDisable() override;
  void Update() override;

 protected:
  virtual void Begin() {}
  virtual void Revert() {}
  virtual void DoAnim(float dt) = 0;
  // Forgets what Begin cached without touching the target (TurnOff without revert).
  virtual void Forget() {}

  engine::Transform& Target() const;
  float Curve(float p) const { return easeCurve ? easeCurve(p) : p; }

 private:
  bool skipRevert_ = false;
};

}  // namespace Corvane
