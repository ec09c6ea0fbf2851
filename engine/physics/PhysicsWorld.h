#pragma once
// The Bullet world of one Engine (Engine::GetSystem<PhysicsWorld>()).
//
// FixedStep(dt), called by the engine once per fixed step after FixedUpdate:
//   1. sync: bodies/colliders/joints whose structure changed are rebuilt; kinematic bodies and static
//      colliders read their transforms; simulated bodies moved by code are teleported;
//   2. Bullet is stepped in SubSteps() equal substeps of dt / SubSteps() (deterministic);
//   3. simulated bodies write their world pose back to their transforms (parents first);
//   4. contacts are dispatched: Enter / Stay / Exit for collisions and triggers, pairs in a stable
//      order (creation order of the colliders), each callback checked for liveness right before it
//      runs, since callbacks may destroy or disable things.
// The same scene built in the same order gives the same results bit for bit.
//
// Contact rules: a solid pair reports OnCollision* only when at least one side is simulated
// (kinematic/kinematic and kinematic/static pairs never touch); a pair with a trigger reports
// OnTrigger* when either side has a body. Hooks go to active and enabled components only.
// A collider that moves relative to its body (a child object animated under it) makes the world
// rebuild that body's shape, which is slow: give moving parts their own kinematic Rigidbody.
#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/Math.h"
#include "engine/physics/RaycastHit.h"

class btDiscreteDynamicsWorld;

namespace engine {

class Rigidbody;
class Collider;
class Joint;
struct WorldImpl;

class PhysicsWorld : public EngineSystem {
 public:
  PhysicsWorld();
  ~PhysicsWorld() override;

  // After the tweens (order -100), so a tweened kinematic body is seen in the same step.
  int Order() const override { return 100; }
  void FixedStep(float dt) override;

  Vector3 Gravity() const { return gravity_; }
  void SetGravity(const Vector3& g);

  // Internal substeps per fixed step (default 2).
  int SubSteps() const { return subSteps_; }
  void SetSubSteps(int n);
  // Solver iterations per substep (default 12).
  int SolverIterations() const { return solverIterations_; }
  void SetSolverIterations(int n);

  // Nearest hit of a ray from `origin` along `direction` within `maxDistance`.
  bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, RaycastHit& hit,
               bool hitTriggers = false);
  bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance = 1e30f);

  // Number of bodies / static colliders / joints currently in the world (tests, diagnostics).
  int BodyCount() const;
  int StaticColliderCount() const;
  int JointCount() const;
  // Pairs touching after the last step.
  int TouchingPairCount() const;
  // Steps simulated so far.
  unsigned long long StepCount() const { return stepCount_; }

 private:
  friend class Rigidbody;
  friend class Collider;
  friend class Joint;
  friend class ConfigurableJoint;
  friend class SpringJoint;

  // Creation order of physics components: the stable key of every sort.
  static unsigned long long NextSerial();

  void AddBody(Rigidbody* rb);
  void RemoveBody(Rigidbody* rb);
  void BodyMassChanged(Rigidbody* rb);
  void BodyFlagsChanged(Rigidbody* rb);  // kinematic flag, freeze flags, sleeping
  // Puts the Bullet body where its transform is; simulated bodies below keep their world poses.
  void TeleportBody(Rigidbody* rb);
  void AddCollider(Collider* c);
  void RemoveCollider(Collider* c);
  void ColliderChanged(Collider* c);
  void AddJoint(Joint* j);
  void RemoveJoint(Joint* j);
  void StructureChanged() { structureDirty_ = true; }

  // Brings Bullet up to date with the components (also done before every step).
  void Sync();
  btDiscreteDynamicsWorld* BulletWorld();

  // --- internals (PhysicsWorld.cpp) ---
  void PlaceCollider(Collider* c);
  void UnplaceCollider(Collider* c);
  void RebuildBody(Rigidbody* rb);
  void ApplyBodyFlags(Rigidbody* rb);
  void AddBodyToWorld(Rigidbody* rb);
  void RemoveBodyFromWorld(Rigidbody* rb);
  void ReleaseJointsOf(Rigidbody* rb);
  void SyncJoint(Joint* j);
  void PlaceOwnObject(Collider* c);
  void UpdateOwnObjectPose(Collider* c);
  void PrepareStep(float dt);
  void WriteBack();
  void GatherContacts(int substep);
  void DispatchContacts();

  std::unique_ptr<WorldImpl> impl_;
  Vector3 gravity_{0, -9.81f, 0};
  int subSteps_ = 2;
  int solverIterations_ = 12;
  bool structureDirty_ = true;
  unsigned long long stepCount_ = 0;
};

}  // namespace engine
