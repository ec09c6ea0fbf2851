#pragma once
// A simulated (or kinematic) body. Every Collider on this object and on its descendants, down to
// the next Rigidbody, belongs to it and together they form one compound shape; mass is spread
// over them by volume, which fixes the centre of mass and the inertia.
//
// Simulated bodies write their world pose back to the game object after every physics step; moving
// the transform by code (or SetPosition / SetRotation here) teleports the body before the next step.
// Kinematic bodies are placed by code: before each step they read their object's world pose and
// move there over the step with the matching velocity, so they push simulated bodies. A kinematic
// body has zero inverse mass in joints and contacts.
//
// The body follows its object's active state: it leaves the world on disable/destroy and comes back
// on enable with the pose of its transform and zero velocity.
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/physics/ForceMode.h"
#include "engine/physics/RigidbodyConstraints.h"

namespace engine {

class PhysicsWorld;
struct BodyState;

class Rigidbody : public Component {
 public:
  Rigidbody();
  ~Rigidbody() override;

  float Mass() const { return mass_; }
  void SetMass(float m);
  bool IsKinematic() const { return kinematic_; }
  // Switching keeps the current pose; a body that becomes simulated starts at rest (give it a
  // velocity after switching).
  void SetKinematic(bool on);
  bool UseGravity() const { return useGravity_; }
  void SetUseGravity(bool on);
  float Drag() const { return drag_; }
  void SetDrag(float d);
  float AngularDrag() const { return angularDrag_; }
  void SetAngularDrag(float d);
  // Spin speed cap in rad/s (default 50).
  float MaxAngularVelocity() const { return maxAngularVelocity_; }
  void SetMaxAngularVelocity(float w);

  // World pose of the game object that carries the body.
  Vector3 Position() const;
  Quaternion Rotation() const;
  // Teleports the body (and its object's transform) at once; nothing is swept. On a kinematic body
  // this is a jump, not a move (no push velocity); move a kinematic body through its transform or
  // MovePosition / MoveRotation to push others.
  void SetPosition(const Vector3& p);
  void SetRotation(const Quaternion& q);
  // Kinematic bodies: move there during the next step, pushing what is in the way.
  // Simulated bodies: same as SetPosition / SetRotation.
  void MovePosition(const Vector3& p);
  void MoveRotation(const Quaternion& q);

  // Linear velocity of the centre of mass (m/s) and angular velocity (rad/s), world.
  Vector3 Velocity() const;
  void SetVelocity(const Vector3& v);
  Vector3 AngularVelocity() const;
  void SetAngularVelocity(const Vector3& w);
  // World velocity of a world point moving with the body.
  Vector3 GetPointVelocity(const Vector3& worldPoint) const;
  // Centre of mass, world and local to the object.
  Vector3 WorldCenterOfMass() const;
  Vector3 CenterOfMass() const;

  // Forces and Acceleration act during the next physics step; Impulse and VelocityChange change the
  // velocity at once. Ignored on kinematic bodies and while the body's object is inactive.
  void AddForce(const Vector3& v, ForceMode mode = ForceMode::Force);
  void AddRelativeForce(const Vector3& localV, ForceMode mode = ForceMode::Force);
  void AddTorque(const Vector3& v, ForceMode mode = ForceMode::Force);
  void AddForceAtPosition(const Vector3& force, const Vector3& worldPoint, ForceMode mode = ForceMode::Force);

  // RigidbodyConstraints flags (world axes). Frozen velocity components are zeroed at once.
  int Constraints() const { return constraints_; }
  void SetConstraints(int flags);

  bool SleepingAllowed() const { return sleepingAllowed_; }
  void SetSleepingAllowed(bool on);
  bool IsSleeping() const;
  void WakeUp();
  void Sleep();

  // --- engine hooks ---
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class PhysicsWorld;
  friend class Joint;
  friend class ConfigurableJoint;
  friend class SpringJoint;

  // In the world and built (syncs the world once if it was only just added).
  bool Ready();

  PhysicsWorld* world_ = nullptr;
  std::unique_ptr<BodyState> state_;  // Bullet side, owned by the world's bookkeeping
  float mass_ = 1;
  float drag_ = 0;
  float angularDrag_ = 0.05f;
  float maxAngularVelocity_ = 50;
  int constraints_ = RigidbodyConstraints::None;
  bool kinematic_ = false;
  bool useGravity_ = true;
  bool sleepingAllowed_ = true;
  unsigned long long serial_ = 0;  // creation order: a stable sort key
};

}  // namespace engine
