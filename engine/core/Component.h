#pragma once
// Behaviour attached to a game object. Hooks, in the order the engine calls them:
//   Awake        once, when the object is (or first becomes) active in the hierarchy
//   OnEnable     each time the component becomes active and enabled
//   Start        once, before its first FixedUpdate or Update
//   FixedUpdate  every physics step;   Update every frame;   LateUpdate after every Update
//   OnDisable    each time it stops being active and enabled (also before OnDestroy)
//   OnDestroy    once, when destroyed (only if it had woken)
// Frame order: input -> fixed steps (physics-step routines, FixedUpdate, simulation, contacts)
//   -> Update -> per-frame routines -> LateUpdate -> end of frame (destruction, scene loads).
#include <cstddef>
#include <string>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {

class GameObject;
class Transform;
class Collider;
struct Collision;

class Component : public Object {
 public:
  Component() = default;
  ~Component() override;

  GameObject& GetGameObject() const { return *gameObject_; }
  Transform& GetTransform() const;
  const std::string& Name() const;

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool on);
  // Enabled and its object active in the hierarchy.
  bool IsActiveAndEnabled() const;

  // Runs `r` now up to its first wait; it belongs to this component from then on.
  // Not started (warning) while the component is not active and enabled.
  RoutineHandle StartRoutine(Routine r);
  void StopRoutine(RoutineHandle& h) { h.Stop(); }
  void StopAllRoutines();

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationFocus(bool /*focus*/) {}
  virtual void OnApplicationQuit() {}
  virtual void OnCollisionEnter(const Collision& /*c*/) {}
  virtual void OnCollisionStay(const Collision& /*c*/) {}
  virtual void OnCollisionExit(const Collision& /*c*/) {}
  virtual void OnTriggerEnter(Collider& /*other*/) {}
  virtual void OnTriggerStay(Collider& /*other*/) {}
  virtual void OnTriggerExit(Collider& /*other*/) {}
  // Whether it overrides any of the six hooks above (true wherever that cannot be told): the physics
  // world builds a contact's details only for an object with a component that hears them.
  bool HearsContacts() const { return hearsContacts_; }

 private:
  friend class GameObject;
  friend class Engine;
  GameObject* gameObject_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool startQueued_ = false;
  bool enabledCalled_ = false;  // OnEnable ran and OnDisable has not yet
  bool destroying_ = false;
  size_t registryIndex_ = 0;
  size_t hookIndex_[3] = {0, 0, 0};  // place in the engine's per-hook lists
  unsigned hooks_ = 0;                // which of them it is in
  bool hearsContacts_ = true;
};

}  // namespace engine
