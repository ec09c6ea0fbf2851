#pragma once
// Base of the joints: ties the Rigidbody on the same object to a connected body, or to the world
// when there is none. Follows the active state of its object and of both bodies: while either body
// is out of the world the joint is too.
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {

class PhysicsWorld;
class Rigidbody;

class Joint : public Component {
 public:
  Joint();
  ~Joint() override;

  // Null: joined to the world.
  Rigidbody* ConnectedBody() const { return connectedBody_.Get(); }
  void SetConnectedBody(Rigidbody* rb);
  // The Rigidbody of this joint's own object (null if it has none).
  Rigidbody* Body() const;

  // Anchor in this object's local space (scaled).
  Vector3 Anchor() const { return anchor_; }
  void SetAnchor(const Vector3& a);
  // In the connected object's local space, or a world point when joined to the world.
  // With auto-configuration on, it is computed from the anchor when the joint is built.
  Vector3 ConnectedAnchor() const { return connectedAnchor_; }
  void SetConnectedAnchor(const Vector3& a);
  bool AutoConfigureConnectedAnchor() const { return autoConfigureConnectedAnchor_; }
  void SetAutoConfigureConnectedAnchor(bool on);
  // Collisions between the two joined bodies (default off).
  bool EnableCollision() const { return enableCollision_; }
  void SetEnableCollision(bool on);
  // Inverse-mass scales the solver would apply to each side. Stored for the game data; Bullet's
  // solver always uses the real masses, so keep the mass ratios of joined bodies moderate.
  float MassScale() const { return massScale_; }
  void SetMassScale(float s);
  float ConnectedMassScale() const { return connectedMassScale_; }
  void SetConnectedMassScale(float s);

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 protected:
  friend class PhysicsWorld;
  // Structure changed: the world rebuilds the constraint before the next step.
  void MarkDirty();
  // Only a value the constraint reads every step changed (drives, targets, anchors of a spring).
  void MarkParamsDirty() { paramsDirty_ = true; }

  // Built by the world once both bodies are in it (builtBody_ / builtConnected_ are set first;
  // builtConnected_ null = the world). Release takes the constraints out of the world.
  virtual void Build(PhysicsWorld& w) = 0;
  virtual void Release(PhysicsWorld& w) = 0;
  // Pushes drives, targets and anchors to the built constraints.
  virtual void ApplyParams(PhysicsWorld& w) = 0;
  // Enables or disables the built constraints (off while neither side can move).
  virtual void SetConstraintsEnabled(bool on) = 0;
  virtual void ConnectedAnchorChanged() { MarkDirty(); }

  PhysicsWorld* world_ = nullptr;
  Ref<Rigidbody> connectedBody_;
  bool hasConnected_ = false;  // a connected body was given (it may since have been destroyed)
  Vector3 anchor_{0, 0, 0};
  Vector3 connectedAnchor_{0, 0, 0};
  bool autoConfigureConnectedAnchor_ = true;
  bool enableCollision_ = false;
  float massScale_ = 1;
  float connectedMassScale_ = 1;
  bool dirty_ = true;
  bool paramsDirty_ = true;
  bool built_ = false;
  unsigned long long serial_ = 0;
  // The body pointers the constraint was built with (to notice a body leaving the world).
  Rigidbody* builtBody_ = nullptr;
  Rigidbody* builtConnected_ = nullptr;
  unsigned builtGenBody_ = 0, builtGenConnected_ = 0;
};

}  // namespace engine
