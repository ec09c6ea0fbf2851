/*
 * Runs the game's rigid bodies, colliders and joints on a Bullet world. Components register in
 * lists sorted by serial and changes set dirty marks; Sync turns those marks into Bullet objects,
 * placing colliders first, then rebuilding bodies, then building joints between them. FixedStep
 * syncs, takes over transforms moved by code, runs the substeps while gathering contacts, writes
 * the poses back and then calls the contact hooks. Raycast syncs as well, so it can run between
 * steps. A body whose shape or colliders change leaves the Bullet world at once and returns at the
 * next Sync.
 */
#include "engine/physics/PhysicsWorld.h"

#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/core/GameObject.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Joint.h"
#include "engine/physics/NarrowPhase.h"
#include "engine/physics/PhysicsState.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/RigidbodyConstraints.h"
#include "engine/physics/SoftRowSolver.h"

namespace engine {

namespace {

// Which pairs Bullet should even look at, by the game's rules: solid pairs need a simulated side,
// trigger pairs need a body on either side, and the parts of one body never meet.
struct PairFilter : btOverlapFilterCallback {
  // Objects without user data are refused, and so is a body whose compound is empty, since it has
  // neither a solid nor a trigger. Example: a kinematic body against a static collider fails both
  // halves of the last line, so no pair forms; a trigger riding on that same body does pair with
  // the static collider.
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    auto* o0 = static_cast<btCollisionObject*>(p0->m_clientObject);
    auto* o1 = static_cast<btCollisionObject*>(p1->m_clientObject);
    auto* i0 = static_cast<const ObjectInfo*>(o0->getUserPointer());
    auto* i1 = static_cast<const ObjectInfo*>(o1->getUserPointer());
    if (!i0 || !i1) return false;
    if (!i0->hasSolid && !i0->trigger) return false;
    if (!i1->hasSolid && !i1->trigger) return false;
    if (i0->body && i0->body == i1->body) return false;
    if (i0->trigger || i1->trigger) return i0->body != nullptr || i1->body != nullptr;
    return (i0->body && !i0->kinematic) || (i1->body && !i1->kinematic);
  }
};

// Friction and bounciness of a pair: the average of both colliders.
bool CombineMaterials(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                      const btCollisionObjectWrapper* w1, int, int) {
  // The wrappers carry the child shape that touches, so each collider inside a compound keeps its
  // own material. Friction 0.2 against 0.6 gives 0.4. Bullet calls this only when one of the
  // objects has CF_CUSTOM_MATERIAL_CALLBACK, which is why ApplyBodyFlags and PlaceOwnObject both
  // set it.
  auto* c0 = static_cast<const Collider*>(w0->getCollisionShape()->getUserPointer());
  auto* c1 = static_cast<const Collider*>(w1->getCollisionShape()->getUserPointer());
  float f0 = c0 ? c0->Friction() : 0.6f, f1 = c1 ? c1->Friction() : 0.6f;
  float b0 = c0 ? c0->Bounciness() : 0.0f, b1 = c1 ? c1->Bounciness() : 0.0f;
  cp.m_combinedFriction = 0.5f * (f0 + f1);
  cp.m_combinedRestitution = 0.5f * (b0 + b1);
  return false;
}

// Steps one substep at a time: the engine keeps its own fixed clock, forces and kinematic motion.
class StepWorld : public btDiscreteDynamicsWorld {
 public:
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
  // Going straight to the single step passes by stepSimulation's own clock, gravity and clearing
  // of forces. Forces applied before the first substep therefore still act in the last one, until
  // FixedStep clears them.
  void Substep(btScalar h) { internalSingleStepSimulation(h); }
};

// Change key of a transform chain from `go` up to (not including) `stop`: any local change, or a
// new parent, on the way gives a different key (compared for equality only). Parents are taken by
// InstanceId: a new parent made at a freed one's address is still a new parent.
unsigned long long ChainKey(const GameObject* go, const GameObject* stop) {
  // Multiplying after each xor makes the order along the chain count, not just the set of values.
  // If `go` is `stop`, the loop never runs and the key is this constant: a collider on the body's
  // own object cannot move relative to it.
  unsigned long long k = 1469598103934665603ull;
  for (const GameObject* g = go; g && g != stop; g = g->Parent()) {
    k = (k ^ g->GetTransform().Version()) * 1099511628211ull;
    k = (k ^ (g->Parent() ? g->Parent()->InstanceId() : 0ull)) * 1099511628211ull;
  }
  return k;
}

// Number of ancestors: 0 for a root, 2 for a grandchild. WriteBack sorts bodies by it.
int Depth(const GameObject* go) {
  int d = 0;
  for (const GameObject* g = go->Parent(); g; g = g->Parent()) ++d;
  return d;
}

btTransform ObjectPose(const Transform& t) { return ToBt(t.Position(), t.Rotation()); }

// World frame of a collider's shape (unscaled; sizes carry the scale).
btTransform ShapePose(const Collider& c, const Vector3& offset) {
  // The offset turns with the object: at (5,0,0), turned half a turn about Y, an offset of (1,0,0)
  // puts the shape at (4,0,0).
  const Transform& t = c.GetTransform();
  return ObjectPose(t) * btTransform(btQuaternion::getIdentity(), ToBt(offset));
}

// Volumes serve only as weights for sharing a body's mass among its colliders. A capsule of radius
// 0.5 and half height 0.5 is a cylinder of 0.785 plus a ball of 0.524, so 1.309. Other shape types
// weigh 0.
float ShapeVolume(const btCollisionShape* s) {
  const float pi = 3.14159265f;
  switch (s->getShapeType()) {
    case BOX_SHAPE_PROXYTYPE: {
      btVector3 he = static_cast<const btBoxShape*>(s)->getHalfExtentsWithMargin();
      return 8.0f * he.x() * he.y() * he.z();
    }
    case SPHERE_SHAPE_PROXYTYPE: {
      float r = static_cast<const btSphereShape*>(s)->getRadius();
      return 4.0f / 3.0f * pi * r * r * r;
    }
    case CAPSULE_SHAPE_PROXYTYPE: {
      auto* c = static_cast<const btCapsuleShape*>(s);
      float r = c->getRadius(), h = 2.0f * c->getHalfHeight();
      return pi * r * r * h + 4.0f / 3.0f * pi * r * r * r;
    }
    default: return 0.0f;
  }
}

// Finds the collider behind a Bullet object. A collider with its own object is named directly in
// `single`, whatever the index; in a body's compound the child index picks the shape, whose user
// pointer PlaceCollider set. An index outside the children, such as -1, gives null, and callers
// must check for it.
Collider* Resolve(const btCollisionObject* o, int index) {
  auto* info = static_cast<const ObjectInfo*>(o->getUserPointer());
  if (!info) return nullptr;
  if (info->single) return info->single;
  auto* shape = o->getCollisionShape();
  if (!shape->isCompound()) return static_cast<Collider*>(shape->getUserPointer());
  auto* comp = static_cast<const btCompoundShape*>(shape);
  if (index < 0 || index >= comp->getNumChildShapes()) return nullptr;
  return static_cast<Collider*>(comp->getChildShape(index)->getUserPointer());
}

using PairKey = std::pair<unsigned long long, unsigned long long>;

constexpr int kManifoldPoolSize = 1024;
constexpr int kAlgorithmPoolSize = 1024;

struct ContactRaw {
  btVector3 point;
  btVector3 normalOnA;  // from b towards a
  btScalar distance;
};

// What one pair collects during a step, with `a` the collider of the lower serial. The points are
// those of the last substep in which the pair touched, the impulse is the sum over all substeps,
// and the velocities are from just before the first touch.
struct PairAcc {
  Collider* a = nullptr;
  Collider* b = nullptr;
  bool trigger = false;
  int lastSubstep = -1;
  std::vector<ContactRaw> points;
  btVector3 impulseOnA{0, 0, 0};
  btVector3 velA{0, 0, 0}, velB{0, 0, 0};
};

// Outlives the step, so it holds Refs instead of plain pointers. The hadBody flags tell a collider
// that never had a body from one whose body has since been destroyed, as both leave the Ref empty.
struct PairInfo {
  Ref<Collider> a, b;
  Ref<Rigidbody> bodyA, bodyB;
  bool hadBodyA = false, hadBodyB = false;
  bool trigger = false;
};

// Bullet's pools of contact manifolds and collision algorithms, filled in (and so resident) from the
// start. Its default of 4,096 each costs 3.6 MB; a level's touching pairs number in the hundreds, and
// past a pool's end Bullet allocates one at a time, which changes nothing but speed.
btDefaultCollisionConstructionInfo PoolSizes() {
  btDefaultCollisionConstructionInfo info;
  info.m_defaultMaxPersistentManifoldPoolSize = kManifoldPoolSize;
  info.m_defaultMaxCollisionAlgorithmPoolSize = kAlgorithmPoolSize;
  return info;
}

}  // namespace

// Members are built from top to bottom and destroyed in reverse. The world is given pointers to
// the dispatcher, broadphase, solver and configuration, so it must stay declared below them.
struct WorldImpl {
  btDefaultCollisionConfiguration config{PoolSizes()};
  NarrowPhaseDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  SoftRowSolver solver;
  PairFilter filter;
  StepWorld world{&dispatcher, &broadphase, &solver, &config};

  std::vector<Rigidbody*> bodies;    // registered, by serial
  std::vector<Collider*> colliders;  // registered, by serial
  std::vector<Joint*> joints;        // registered, by serial
  // Pairs gathered in the running step, and below them the pairs known from the last dispatch.
  // Sorted keys made of serials let DispatchContacts compare the two in one walk, in an order that
  // does not depend on addresses.
  std::map<PairKey, PairAcc> current;
  std::map<PairKey, PairInfo> touching;
  // Working list of WriteBack, kept here so its memory is reused from step to step.
  std::vector<Rigidbody*> scratch;
  std::vector<Collider*> riders;     // own objects (triggers) riding on a body, for this step
};

namespace {
// Keeps the list sorted by binary search, so walks over it follow the serials and not the order of
// registration. Serials must be unique; adding the same pointer twice leaves one entry, which
// AddJoint relies on since it checks no registered flag.
template <class T>
void InsertBySerial(std::vector<T*>& v, T* x, unsigned long long (*serial)(const T*)) {
  auto it = std::lower_bound(v.begin(), v.end(), x, [&](T* a, T* b) { return serial(a) < serial(b); });
  if (it != v.end() && *it == x) return;
  v.insert(it, x);
}
template <class T>
void EraseFrom(std::vector<T*>& v, T* x) {
  v.erase(std::remove(v.begin(), v.end(), x), v.end());
}
}  // namespace

// One counter for all worlds in the process. The first serial is 1.
unsigned long long PhysicsWorld::NextSerial() {
  static unsigned long long next = 0;
  return ++next;
}

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<WorldImpl>()) {
  // This hook is a global of Bullet, so it serves every Bullet world in the process, not just this
  // one.
  gContactAddedCallback = &CombineMaterials;
  btDiscreteDynamicsWorld& w = impl_->world;
  w.getPairCache()->setOverlapFilterCallback(&impl_->filter);
  w.setGravity(btVector3(0, 0, 0));  // gravity is applied per body as a force
  // Bullet then refreshes bounds of active objects only. Whoever moves a sleeping or static object
  // must call updateSingleAabb, as UpdateOwnObjectPose does.
  w.setForceUpdateAllAabbs(false);
  w.setSynchronizeAllMotionStates(false);
  btContactSolverInfo& si = w.getSolverInfo();
  si.m_numIterations = solverIterations_;
  // Pushing overlapping bodies apart is solved separately, so it adds no speed to them.
  si.m_splitImpulse = 1;
  // With two friction directions the solver fills both lateral impulses, which GatherContacts adds
  // up.
  si.m_solverMode = SOLVER_USE_WARMSTARTING | SOLVER_USE_2_FRICTION_DIRECTIONS | SOLVER_SIMD;
  // Every iteration runs (no early stop); the joint rows' residual relies on this (RowResidual).
  si.m_leastSquaresResidualThreshold = 0;
}

PhysicsWorld::~PhysicsWorld() {
  // Normally every component has left already (objects die before systems).
  btDiscreteDynamicsWorld& w = impl_->world;
  // Constraints refer to bodies, so they go first. Both loops run backwards because each removal
  // shortens the array being walked.
  for (int i = w.getNumConstraints() - 1; i >= 0; --i) w.removeConstraint(w.getConstraint(i));
  for (int i = w.getNumCollisionObjects() - 1; i >= 0; --i) w.removeCollisionObject(w.getCollisionObjectArray()[i]);
  // Components that are still around must not believe they are in a world that is gone. Joints are
  // only marked, without Release, as their constraints were taken out above.
  for (Rigidbody* rb : impl_->bodies) rb->state_->inWorld = false, rb->world_ = nullptr;
  for (Collider* c : impl_->colliders) c->state_->objectInWorld = false, c->world_ = nullptr;
  for (Joint* j : impl_->joints) j->built_ = false, j->world_ = nullptr;
}

btDiscreteDynamicsWorld* PhysicsWorld::BulletWorld() { return &impl_->world; }

void PhysicsWorld::SetGravity(const Vector3& g) {
  gravity_ = g;
  // Bullet does not move sleeping bodies, so without this a resting body would ignore the new
  // gravity.
  for (Rigidbody* rb : impl_->bodies) rb->WakeUp();
}

// At least 1, since FixedStep divides by it. A change alters the substep length, which makes
// FixedStep work out the damping again.
void PhysicsWorld::SetSubSteps(int n) { subSteps_ = std::clamp(n, 1, 16); }

void PhysicsWorld::SetSolverIterations(int n) {
  solverIterations_ = std::clamp(n, 1, 200);
  impl_->world.getSolverInfo().m_numIterations = solverIterations_;
}

int PhysicsWorld::BodyCount() const {
  // Counts what is in Bullet now. A body added since the last Sync, or taken out to be rebuilt, is
  // registered but not counted.
  int n = 0;
  for (Rigidbody* rb : impl_->bodies)
    if (rb->state_->inWorld) ++n;
  return n;
}

int PhysicsWorld::StaticColliderCount() const {
  // Colliders with their own Bullet object and no body above them; static triggers count too.
  int n = 0;
  for (Collider* c : impl_->colliders)
    if (c->state_->objectInWorld && !c->state_->attached) ++n;
  return n;
}

int PhysicsWorld::JointCount() const {
  int n = 0;
  for (Joint* j : impl_->joints)
    if (j->built_) ++n;
  return n;
}

int PhysicsWorld::TouchingPairCount() const { return static_cast<int>(impl_->touching.size()); }

// ---------------------------------------------------------------- registration

void PhysicsWorld::AddBody(Rigidbody* rb) {
  // Only sets marks; the next Sync builds the shape and adds the body. Velocities are cleared so
  // that a body added again does not resume its old motion, and kinTeleport makes a kinematic one
  // start at its transform without a velocity.
  BodyState& s = *rb->state_;
  if (s.registered) return;
  s.registered = true;
  s.shapeDirty = true;
  s.flagsDirty = true;
  s.chainKeyValid = false;
  s.hasWritten = false;
  s.kinTeleport = true;
  s.body->setLinearVelocity(btVector3(0, 0, 0));
  s.body->setAngularVelocity(btVector3(0, 0, 0));
  s.kinLinVel.setZero();
  s.kinAngVel.setZero();
  InsertBySerial<Rigidbody>(impl_->bodies, rb, [](const Rigidbody* r) { return r->serial_; });
  structureDirty_ = true;
}

void PhysicsWorld::RemoveBody(Rigidbody* rb) {
  BodyState& s = *rb->state_;
  if (!s.registered) return;
  // Joints go before the body, while the body their constraints refer to is still in the world.
  ReleaseJointsOf(rb);
  RemoveBodyFromWorld(rb);
  s.registered = false;
  EraseFrom(impl_->bodies, rb);
  // Its colliders find their new owner (an ancestor's body, or none) at the next sync.
  for (Collider* c : impl_->colliders) {
    ColliderState& cs = *c->state_;
    if (cs.attached != rb) continue;
    // A trigger's object names this body in its ObjectInfo and takes its pose from it, so it
    // cannot stay in the world until the next sync.
    if (cs.objectInWorld) {
      impl_->world.removeCollisionObject(cs.object.get());
      cs.objectInWorld = false;
    }
    cs.attached = nullptr;
    cs.placed = false;
  }
  // The compound only borrows the colliders' shapes; start afresh next time.
  while (s.compound->getNumChildShapes() > 0) s.compound->removeChildShapeByIndex(s.compound->getNumChildShapes() - 1);
  s.solids.clear();
  structureDirty_ = true;
}

void PhysicsWorld::BodyMassChanged(Rigidbody* rb) {
  // localInertia is stored per unit of mass, so a new mass needs no rebuild: going from 2 to 6
  // simply triples the inertia. A kinematic body keeps mass 0 in Bullet and gets the new value
  // from ApplyBodyFlags when it is released.
  BodyState& s = *rb->state_;
  if (rb->kinematic_) return;
  s.body->setMassProps(rb->mass_, s.localInertia * rb->mass_);
  s.body->updateInertiaTensor();
  s.body->activate(true);
}

void PhysicsWorld::BodyFlagsChanged(Rigidbody* rb) {
  // PairFilter is asked when a pair forms, not again while the pair lasts. Body and trigger
  // objects are therefore taken out and put back, so that their pairs are judged by the new
  // kinematic flag.
  BodyState& s = *rb->state_;
  bool wasIn = s.inWorld;
  bool wasKinematic = s.info.kinematic;
  if (wasIn) RemoveBodyFromWorld(rb);
  if (wasKinematic != rb->kinematic_) {
    if (rb->kinematic_) {
      // Start the kinematic path from where the body is now.
      s.kinFrom = s.kinTo = s.body->getCenterOfMassTransform();
      s.kinBetweenValid = false;
      s.kinTeleport = false;
    } else {
      // A released body starts at its transform, at rest.
      if (wasIn) {
        btTransform com = ObjectPose(rb->GetTransform()) * s.principal;
        s.body->setWorldTransform(com);
        s.body->setInterpolationWorldTransform(com);
      }
      s.body->setLinearVelocity(btVector3(0, 0, 0));
      s.body->setAngularVelocity(btVector3(0, 0, 0));
      // Marks the transform as already taken over, or PrepareStep would see a change and place the
      // body a second time.
      s.chainKey = rb->GetTransform().WorldVersion();
      s.chainKeyValid = true;
      s.hasWritten = false;
    }
  }
  ApplyBodyFlags(rb);
  // Its trigger objects carry the kinematic flag for the pair filter.
  for (Collider* c : impl_->colliders) {
    ColliderState& cs = *c->state_;
    if (cs.attached == rb && cs.objectInWorld) {
      impl_->world.removeCollisionObject(cs.object.get());
      cs.info.kinematic = rb->kinematic_;
      impl_->world.addCollisionObject(cs.object.get(), 1, -1);
    }
  }
  if (wasIn) AddBodyToWorld(rb);
  structureDirty_ = true;  // joints re-check whether they can move
}

void PhysicsWorld::TeleportBody(Rigidbody* rb) {
  // Jumps the Bullet body to its transform at once, without waiting for a step. A simulated body
  // keeps its velocity and is woken; a kinematic one is marked so that the next step gives it no
  // velocity for the jump.
  BodyState& s = *rb->state_;
  btTransform com = ObjectPose(rb->GetTransform()) * s.principal;
  s.body->setWorldTransform(com);
  s.body->setInterpolationWorldTransform(com);
  if (rb->kinematic_) {
    s.kinFrom = s.kinTo = com;
    s.kinTeleport = true;
    s.kinBetweenValid = false;
    return;
  }
  s.body->activate(true);
  s.chainKey = rb->GetTransform().WorldVersion();
  s.chainKeyValid = true;
  s.hasWritten = false;
  // Simulated bodies below keep their own world poses (only this body jumps).
  std::vector<GameObject*> stack;
  // Pushed in reverse so that the stack yields children in their own order, each object before its
  // descendants. A body further down is then set under ancestors that already have their final
  // pose.
  for (auto it = rb->GetGameObject().Children().rbegin(); it != rb->GetGameObject().Children().rend(); ++it)
    stack.push_back(it->get());
  std::vector<Rigidbody*> moved;
  while (!stack.empty()) {
    GameObject* g = stack.back();
    stack.pop_back();
    if (Rigidbody* child = g->GetComponent<Rigidbody>()) {
      BodyState& cs = *child->state_;
      // Kinematic bodies are left out: they follow the hierarchy, and PrepareStep picks up their
      // new pose.
      if (cs.inWorld && !child->kinematic_) {
        btTransform pose = cs.body->getCenterOfMassTransform() * cs.principalInv;
        g->GetTransform().SetPositionAndRotation(FromBt(pose.getOrigin()), FromBt(pose.getRotation()));
        moved.push_back(child);
      }
    }
    for (auto it = g->Children().rbegin(); it != g->Children().rend(); ++it) stack.push_back(it->get());
  }
  for (Rigidbody* child : moved) {
    // The transforms now match Bullet again. Without new keys PrepareStep would take these writes
    // for moves made by game code.
    child->state_->chainKey = child->GetTransform().WorldVersion();
    child->state_->chainKeyValid = true;
  }
}

void PhysicsWorld::AddCollider(Collider* c) {
  ColliderState& s = *c->state_;
  if (s.registered) return;
  s.registered = true;
  s.placed = false;
  InsertBySerial<Collider>(impl_->colliders, c, [](const Collider* x) { return x->serial_; });
  structureDirty_ = true;
}

void PhysicsWorld::RemoveCollider(Collider* c) {
  ColliderState& s = *c->state_;
  if (!s.registered) return;
  // With one collider less the body's mass split and centre of mass change, so it stays out of the
  // world until Sync has rebuilt it from the remaining ones.
  if (s.placed && s.inCompound && s.attached) {
    // Out of the body's compound now: the shape may be gone before the next sync.
    Rigidbody* rb = s.attached;
    BodyState& bs = *rb->state_;
    if (bs.inWorld) {
      ReleaseJointsOf(rb);
      RemoveBodyFromWorld(rb);
    }
    if (s.shape) bs.compound->removeChildShape(s.shape.get());
    bs.solids.erase(std::remove(bs.solids.begin(), bs.solids.end(), c), bs.solids.end());
    bs.shapeDirty = true;
  }
  if (s.objectInWorld) {
    impl_->world.removeCollisionObject(s.object.get());
    s.objectInWorld = false;
  }
  s.placed = false;
  s.attached = nullptr;
  s.registered = false;
  EraseFrom(impl_->colliders, c);
  structureDirty_ = true;
}

void PhysicsWorld::ColliderChanged(Collider* c) {
  ColliderState& s = *c->state_;
  s.placed = s.placed && !s.shapeDirty;  // a new shape means a new placement
  // The body must leave the world here: with `placed` cleared, UnplaceCollider returns early and
  // will not do it. PlaceCollider then frees the old shape while the old compound still points to
  // it, which is harmless only as long as no step or query uses that compound.
  if (s.registered && s.inCompound && s.attached && (s.shapeDirty || !s.placed)) {
    Rigidbody* rb = s.attached;
    BodyState& bs = *rb->state_;
    if (bs.inWorld) {
      ReleaseJointsOf(rb);
      RemoveBodyFromWorld(rb);
    }
    bs.shapeDirty = true;
  }
  structureDirty_ = true;
}

void PhysicsWorld::AddJoint(Joint* j) {
  // The joint is built by SyncJoint, once the bodies it needs are in the world.
  InsertBySerial<Joint>(impl_->joints, j, [](const Joint* x) { return x->serial_; });
  j->dirty_ = true;
  structureDirty_ = true;
}

void PhysicsWorld::RemoveJoint(Joint* j) {
  if (j->built_) {
    j->Release(*this);
    j->built_ = false;
  }
  EraseFrom(impl_->joints, j);
}

// ---------------------------------------------------------------- Bullet bookkeeping

void PhysicsWorld::ReleaseJointsOf(Rigidbody* rb) {
  // Compares with the bodies the joint was built on, not the ones it names now, because the
  // constraint refers to the former. Clearing built_ makes the next Sync build it again if its
  // bodies are back.
  for (Joint* j : impl_->joints)
    if (j->built_ && (j->builtBody_ == rb || j->builtConnected_ == rb)) {
      j->Release(*this);
      j->built_ = false;
    }
}

void PhysicsWorld::AddBodyToWorld(Rigidbody* rb) {
  BodyState& s = *rb->state_;
  if (s.inWorld) return;
  // Group 1 with a full mask excludes nothing: PairFilter decides about pairs, and Bullet's
  // default ray filter matches this group.
  impl_->world.addRigidBody(s.body.get(), 1, -1);
  s.inWorld = true;
}

void PhysicsWorld::RemoveBodyFromWorld(Rigidbody* rb) {
  BodyState& s = *rb->state_;
  if (!s.inWorld) return;
  impl_->world.removeRigidBody(s.body.get());
  s.inWorld = false;
}

void PhysicsWorld::ApplyBodyFlags(Rigidbody* rb) {
  // Sets everything Bullet keeps about the body from the Rigidbody's fields and localInertia, so
  // it can be repeated after any change to them. RebuildBody must have computed localInertia first
  // for a new body.
  BodyState& s = *rb->state_;
  btRigidBody& b = *s.body;
  bool kin = rb->kinematic_;
  int flags = b.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
  flags |= btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
  if (kin) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  b.setCollisionFlags(flags);
  b.setFlags(BT_DISABLE_WORLD_GRAVITY);  // no gyroscopic term, gravity is ours
  b.setGravity(btVector3(0, 0, 0));
  if (kin) {
    // Zero mass is Bullet's mark for a body that contacts and forces cannot move.
    b.setMassProps(0, btVector3(0, 0, 0));
  } else {
    b.setMassProps(rb->mass_, s.localInertia * rb->mass_);
  }
  b.updateInertiaTensor();
  int c = rb->constraints_;
  // Each frozen axis gets factor 0. With only FreezePositionY set, the linear factor is (1, 0, 1).
  b.setLinearFactor(btVector3((c & FreezePositionX) ? 0 : 1, (c & FreezePositionY) ? 0 : 1, (c & FreezePositionZ) ? 0 : 1));
  b.setAngularFactor(btVector3((c & FreezeRotationX) ? 0 : 1, (c & FreezeRotationY) ? 0 : 1, (c & FreezeRotationZ) ? 0 : 1));
  // The factors hold back new pushes, not speed the body already has. Freezing Y at velocity (2,
  // 3, 0) must leave (2, 0, 0), or the body would keep rising.
  if (!kin) {
    b.setLinearVelocity(b.getLinearVelocity() * b.getLinearFactor());
    b.setAngularVelocity(b.getAngularVelocity() * b.getAngularFactor());
  }
  b.setSleepingThresholds(0.1f, 0.1f);
  // Placeholders for Bullet's own mixing; CombineMaterials replaces the result at each contact.
  b.setFriction(0.6f);
  b.setRestitution(0);
  // Must agree with the activation state set below, since SetKinematicAsleep does nothing when
  // this flag already has the wanted value.
  s.kinAsleep = false;
  if (kin || !rb->sleepingAllowed_) {
    b.forceActivationState(DISABLE_DEACTIVATION);
  } else {
    b.forceActivationState(ACTIVE_TAG);
  }
  b.setDeactivationTime(0);
  s.info.kinematic = kin;
  // No substep has a negative length, so FixedStep will compute the damping anew.
  s.dampingStep = -1;
  s.flagsDirty = false;
}

void PhysicsWorld::RebuildBody(Rigidbody* rb) {
  // Bullet wants a body's origin at its centre of mass with its axes along the principal ones. The
  // shapes are therefore added in the object's frame first, then shifted by the inverse of
  // `principal`. From then on body pose = object pose * principal, and object pose = body pose *
  // principalInv. The body is left out of the world for Sync to add.
  BodyState& s = *rb->state_;
  ReleaseJointsOf(rb);
  RemoveBodyFromWorld(rb);

  std::vector<Collider*> solids;
  for (Collider* c : impl_->colliders) {
    ColliderState& cs = *c->state_;
    if (cs.placed && cs.inCompound && cs.attached == rb && cs.shape) solids.push_back(c);
  }
  auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(solids.size()));
  btTransform objPose = ObjectPose(rb->GetTransform());
  btTransform objInv = objPose.inverse();
  std::vector<btTransform> rel;
  std::vector<btScalar> masses;
  float totalVolume = 0;
  for (Collider* c : solids) totalVolume += c->state_->volume;
  for (Collider* c : solids) {
    ColliderState& cs = *c->state_;
    btTransform r = objInv * ShapePose(*c, cs.offset);
    rel.push_back(r);
    compound->addChildShape(r, cs.shape.get());
    // Mass goes by volume: with mass 8 and volumes 1 and 3 the shares are 2 and 6. If no shape has
    // a volume, all get the same.
    float share = totalVolume > 0 ? cs.volume / totalVolume : 1.0f / static_cast<float>(solids.size());
    masses.push_back(rb->mass_ * share);
  }
  btTransform principal = btTransform::getIdentity();
  btVector3 inertia;
  if (!solids.empty()) {
    compound->calculatePrincipalAxisTransform(masses.data(), principal, inertia);
    btTransform pInv = principal.inverse();
    for (int i = 0; i < static_cast<int>(solids.size()); ++i) compound->updateChildTransform(i, pInv * rel[i], false);
    compound->recalculateLocalAabb();
  } else {
    inertia = btVector3(1, 1, 1) * btScalar(0.4 * 0.25 * 0.25) * rb->mass_;  // a small ball's
  }
  // Kept per unit of mass for BodyMassChanged and ApplyBodyFlags. The floor matters because Bullet
  // reads an inertia of 0 as an axis that cannot turn; the negated test also catches NaN.
  s.localInertia = inertia / rb->mass_;
  for (int i = 0; i < 3; ++i)
    if (!(s.localInertia[i] > 1e-9f)) s.localInertia[i] = 1e-9f;
  s.principal = principal;
  s.principalInv = principal.inverse();
  // The body must point to the new compound before the assignment below frees the old one.
  s.body->setCollisionShape(compound.get());
  s.compound = std::move(compound);
  s.solids = std::move(solids);
  s.info.hasSolid = !s.solids.empty();

  btTransform com = objPose * principal;
  s.body->setWorldTransform(com);
  s.body->setInterpolationWorldTransform(com);
  if (rb->kinematic_ && s.kinTeleport) s.kinFrom = s.kinTo = com;
  ApplyBodyFlags(rb);
  s.kinStill = false;  // the centre-of-mass frame may have moved
  s.kinBetweenValid = false;
  s.chainKey = rb->GetTransform().WorldVersion();
  s.chainKeyValid = true;
  s.depth = Depth(&rb->GetGameObject());
  // Joint frames are tied to the centre of mass. SyncJoint compares this count with the one noted
  // at build time and rebuilds a joint that is behind.
  ++s.generation;
  s.shapeDirty = false;
}

void PhysicsWorld::UnplaceCollider(Collider* c) {
  // Takes the body or the collider's own object out of the world. `attached` and `inCompound` keep
  // their old values until PlaceCollider sets the new ones.
  ColliderState& s = *c->state_;
  if (!s.placed) return;
  if (s.inCompound && s.attached) {
    BodyState& bs = *s.attached->state_;
    bs.shapeDirty = true;
    if (bs.inWorld) {
      ReleaseJointsOf(s.attached);
      RemoveBodyFromWorld(s.attached);
    }
  }
  if (s.objectInWorld) {
    impl_->world.removeCollisionObject(s.object.get());
    s.objectInWorld = false;
  }
  s.placed = false;
}

void PhysicsWorld::PlaceCollider(Collider* c) {
  // A solid collider under a body goes into that body's compound; a trigger, or a collider with no
  // body above it, gets a Bullet object of its own. The work grows with what changed: nothing, the
  // pose only, or a full new placement.
  ColliderState& s = *c->state_;
  if (!structureDirty_ && s.placed && !s.shapeDirty && s.relKeyValid) {
    // Nothing was added or removed: only a moved (or re-parented) transform can matter.
    const GameObject* stop = s.attached ? &s.attached->GetGameObject() : nullptr;
    if (ChainKey(&c->GetGameObject(), stop) == s.relKey) return;
  }
  // Nearest body on the object or above it, and the change key of the way there.
  Rigidbody* found = nullptr;
  const GameObject* stop = nullptr;
  for (const GameObject* g = &c->GetGameObject(); g; g = g->Parent()) {
    // A body that is not registered is passed over, so its colliders go to the next body up, or
    // become static if there is none.
    if (Rigidbody* rb = g->GetComponent<Rigidbody>())
      if (rb->state_->registered) {
        found = rb;
        stop = g;
        break;
      }
  }
  unsigned long long key = ChainKey(&c->GetGameObject(), stop);
  bool wantCompound = found && !c->isTrigger_;
  Vector3 scale = c->GetTransform().LossyScale();
  bool scaleChanged = !(scale == s.builtScale);

  // Same owner, kind and shape, so only the pose can differ. A trigger or static object is simply
  // moved, but a solid shifted within its body changes the centre of mass and forces a rebuild.
  if (s.placed && found == s.attached && wantCompound == s.inCompound && !s.shapeDirty && !scaleChanged) {
    if (s.relKeyValid && key == s.relKey) return;
    s.relKey = key;
    s.relKeyValid = true;
    if (s.inCompound) {
      BodyState& bs = *found->state_;
      if (!bs.shapeDirty) {
        bs.shapeDirty = true;
        if (bs.inWorld) {
          ReleaseJointsOf(found);
          RemoveBodyFromWorld(found);
        }
      }
    } else {
      UpdateOwnObjectPose(c);
    }
    return;
  }

  UnplaceCollider(c);
  if (s.shapeDirty || scaleChanged || !s.shape) {
    Vector3 offset;
    btCollisionShape* shape = c->CreateShape(scale, offset);
    // Resolve and CombineMaterials find the collider through this pointer.
    shape->setUserPointer(c);
    if (s.wrapper) {
      // The old shape may still sit in the wrapper; the wrapper is rebuilt with the object.
      s.object.reset();
      s.wrapper.reset();
    }
    s.shape.reset(shape);
    s.offset = offset;
    s.builtScale = scale;
    s.volume = ShapeVolume(shape);
    s.shapeDirty = false;
  }
  s.attached = found;
  s.relKey = key;
  s.relKeyValid = true;
  s.inCompound = wantCompound;
  s.placed = true;
  // Marking is enough: Sync goes through the bodies after all colliders, so the rebuild happens in
  // the same pass, once for a body however many of its colliders moved.
  if (wantCompound) {
    BodyState& bs = *found->state_;
    bs.shapeDirty = true;
    if (bs.inWorld) {
      ReleaseJointsOf(found);
      RemoveBodyFromWorld(found);
    }
  } else {
    PlaceOwnObject(c);
  }
}

void PhysicsWorld::PlaceOwnObject(Collider* c) {
  // The wrapper holds the offset, so the object's own transform stays the plain pose of the
  // GameObject. An attached collider arriving here is a trigger, as attached solids go into the
  // compound.
  ColliderState& s = *c->state_;
  s.wrapper = std::make_unique<btCompoundShape>(false, 1);
  s.wrapper->addChildShape(btTransform(btQuaternion::getIdentity(), ToBt(s.offset)), s.shape.get());
  s.object = std::make_unique<btCollisionObject>();
  s.object->setCollisionShape(s.wrapper.get());
  s.info = ObjectInfo{};
  s.info.body = s.attached;
  s.info.single = c;
  s.info.trigger = c->isTrigger_;
  // For a static collider the value does not matter, since PairFilter looks at it only when there
  // is a body.
  s.info.kinematic = s.attached ? s.attached->kinematic_ : true;
  s.info.hasSolid = !c->isTrigger_;
  // Bullet keeps a pointer into the collider's state, so the state must stay in place as long as
  // the object is in the world.
  s.object->setUserPointer(&s.info);
  int flags = btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
  if (c->isTrigger_) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  flags |= s.attached ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
  s.object->setCollisionFlags(flags);
  s.object->setFriction(c->friction_);
  if (s.attached) {
    // A trigger riding on a body: placed from the body before every substep.
    s.object->forceActivationState(DISABLE_DEACTIVATION);
  } else {
    s.object->forceActivationState(ISLAND_SLEEPING);
  }
  // The pose comes before the object is added, so that its first bounds are right.
  UpdateOwnObjectPose(c);
  impl_->world.addCollisionObject(s.object.get(), 1, -1);
  s.objectInWorld = true;
}

void PhysicsWorld::UpdateOwnObjectPose(Collider* c) {
  // The offset from the body comes from the transforms, but it is applied to Bullet's pose, which
  // can differ once code has moved the body's transform. Unrotated example: transforms at x = 5
  // and x = 7 give an offset of 2; with the Bullet body at x = 6 the trigger goes to 8.
  ColliderState& s = *c->state_;
  if (!s.object) return;
  const Transform& t = c->GetTransform();
  if (s.attached) {
    const Transform& bt = s.attached->GetTransform();
    s.relToBody = ObjectPose(bt).inverse() * ObjectPose(t);
    BodyState& bs = *s.attached->state_;
    btTransform pose = (bs.inWorld ? bs.body->getCenterOfMassTransform() * bs.principalInv : ObjectPose(bt)) * s.relToBody;
    s.object->setWorldTransform(pose);
  } else {
    s.object->setWorldTransform(ObjectPose(t));
  }
  if (s.objectInWorld) impl_->world.updateSingleAabb(s.object.get());
}

void PhysicsWorld::SyncJoint(Joint* j) {
  if (!structureDirty_ && j->built_ && !j->dirty_ && !j->paramsDirty_ &&
      j->builtGenBody_ == j->builtBody_->state_->generation &&
      (!j->builtConnected_ || j->builtGenConnected_ == j->builtConnected_->state_->generation))
    return;  // unchanged since the last sync (bodies leaving the world release it at once)
  Rigidbody* body = j->Body();
  bool bodyOk = body && body->state_->registered && body->state_->inWorld;
  Rigidbody* conn = j->connectedBody_.Get();
  // A joint that names a connected body waits for it and is released while it is absent. Only a
  // joint that names none is built with a null `conn`.
  bool connOk = !j->hasConnected_ || (conn && conn->state_->registered && conn->state_->inWorld);
  if (!j->hasConnected_) conn = nullptr;
  if (!bodyOk || !connOk || conn == body) {
    if (j->built_) {
      j->Release(*this);
      j->built_ = false;
    }
    return;
  }
  // A rebuild of either body shows as a higher generation, which makes a constraint built on the
  // earlier frame useless.
  bool stale = j->dirty_ || j->builtBody_ != body || j->builtConnected_ != conn ||
               j->builtGenBody_ != body->state_->generation ||
               (conn && j->builtGenConnected_ != conn->state_->generation);
  if (j->built_ && stale) {
    j->Release(*this);
    j->built_ = false;
  }
  if (!j->built_) {
    j->builtBody_ = body;
    j->builtConnected_ = conn;
    j->builtGenBody_ = body->state_->generation;
    j->builtGenConnected_ = conn ? conn->state_->generation : 0;
    j->Build(*this);
    j->built_ = true;
    j->dirty_ = false;
    j->paramsDirty_ = false;
  } else if (j->paramsDirty_) {
    j->ApplyParams(*this);
    j->paramsDirty_ = false;
    // A sleeping body would not react to the changed parameters.
    body->state_->body->activate(true);
    if (conn) conn->state_->body->activate(true);
  }
  // Between two bodies that cannot move, or one of them and nothing, there is nothing to solve, so
  // the constraints are switched off.
  bool canMove = !body->kinematic_ || (conn && !conn->kinematic_);
  j->SetConstraintsEnabled(canMove);
}

void PhysicsWorld::Sync() {
  // The order matters. Placing colliders can mark bodies and take them out; the body loop rebuilds
  // them and puts them back; joints need both bodies in the world. structureDirty_ is cleared last
  // because the shortcuts in PlaceCollider and SyncJoint read it.
  WorldImpl& w = *impl_;
  for (Collider* c : w.colliders) PlaceCollider(c);
  for (Rigidbody* rb : w.bodies) {
    BodyState& s = *rb->state_;
    if (s.shapeDirty) RebuildBody(rb);
    // Skipped after a rebuild, which has already applied the flags and cleared this mark.
    if (s.flagsDirty) ApplyBodyFlags(rb);
    if (!s.inWorld) AddBodyToWorld(rb);
  }
  for (Joint* j : w.joints) SyncJoint(j);
  structureDirty_ = false;
}

// ---------------------------------------------------------------- stepping

namespace {
// A kinematic body that did not move this step sleeps: Bullet then skips its bounds and its pairs with
// sleeping bodies, and it does not keep the bodies resting on it awake. It wakes when it moves.
void SetKinematicAsleep(BodyState& s, bool asleep) {
  if (s.kinAsleep == asleep) return;
  s.body->forceActivationState(asleep ? ISLAND_SLEEPING : DISABLE_DEACTIVATION);
  s.kinAsleep = asleep;
}
}  // namespace

void PhysicsWorld::PrepareStep(float dt) {
  for (Rigidbody* rb : impl_->bodies) {
    BodyState& s = *rb->state_;
    if (!s.inWorld) continue;
    btRigidBody& b = *s.body;
    const Transform& t = rb->GetTransform();
    const unsigned long long worldVersion = t.WorldVersion();
    if (rb->kinematic_) {
      // Still since the last step and its pose untouched: the motion of this step is the last one's.
      if (!s.kinTeleport && s.kinStill && s.kinWorldVersion == worldVersion && s.kinStep == dt) {
        SetKinematicAsleep(s, true);
        continue;
      }
      // Placed by code: move to the transform's pose over this step.
      s.kinFrom = s.kinTeleport ? ObjectPose(t) * s.principal : s.kinTo;
      s.kinTo = ObjectPose(t) * s.principal;
      if (s.kinTeleport) {
        s.kinFrom = s.kinTo;
        s.kinLinVel.setZero();
        s.kinAngVel.setZero();
      } else {
        // Moving 0.1 in a step of 0.02 gives a speed of 5. Bullet needs it to carry and push the
        // bodies touching this one.
        btTransformUtil::calculateVelocity(s.kinFrom, s.kinTo, dt, s.kinLinVel, s.kinAngVel);
      }
      // After a move, one step without motion is needed first: it sets the velocity to zero, and
      // only then may the body sleep.
      s.kinStill = !s.kinTeleport && s.kinFrom == s.kinTo;
      s.kinBetweenValid = false;
      s.kinTeleport = false;
      s.kinWorldVersion = worldVersion;
      s.kinStep = dt;
      SetKinematicAsleep(s, s.kinStill);
      continue;
    }
    // Simulated: a transform moved by code since our last write wins.
    if (!s.chainKeyValid || worldVersion != s.chainKey) {
      btTransform com = ObjectPose(t) * s.principal;
      b.setWorldTransform(com);
      b.setInterpolationWorldTransform(com);
      b.activate(true);
      s.chainKey = worldVersion;
      s.chainKeyValid = true;
      s.hasWritten = false;
    }
    // Taken each step, since a new parent changes it without a rebuild.
    s.depth = Depth(&rb->GetGameObject());
  }
}

void PhysicsWorld::FixedStep(float dt) {
  // Also turns away NaN, which fails every comparison.
  if (!(dt > 0)) return;
  WorldImpl& w = *impl_;
  Sync();
  PrepareStep(dt);

  const int n = subSteps_;
  const btScalar h = dt / n;
  w.current.clear();
  // Nothing joins or leaves the world until the contacts are dispatched at the end of the step.
  w.riders.clear();
  for (Collider* c : w.colliders)
    if (c->state_->objectInWorld && c->state_->attached) w.riders.push_back(c);

  // Continuous forces of this step, held over every substep like Bullet's own stepping.
  btVector3 g = ToBt(gravity_);
  for (Rigidbody* rb : w.bodies) {
    BodyState& s = *rb->state_;
    if (!s.inWorld || rb->kinematic_) continue;
    btRigidBody& b = *s.body;
    b.clearForces();
    // Accelerations and gravity are multiplied by mass so that heavy and light bodies respond
    // alike. Along Y, with mass 2, force 6, acceleration 1 and gravity -9.81, this gives 6 + 2 -
    // 19.62 = -11.62.
    btVector3 f = s.force + s.accel * rb->mass_;
    if (rb->useGravity_) f += g * rb->mass_;
    b.applyCentralForce(f);
    btVector3 t = s.torque;
    // Torque is inertia times angular acceleration. Bullet stores the inverse world tensor, so it
    // is inverted back, at the orientation the body has when the step starts.
    if (!s.angAccel.isZero()) t += b.getInvInertiaTensorWorld().inverse() * s.angAccel;
    b.applyTorque(t);
    if (s.dampingStep != h) {
      // Drag as v' = v / (1 + drag * h) per substep, in Bullet's (1 - d)^h form.
      auto toBullet = [&](float drag) {
        // Solves (1 - d)^h = 1 / (1 + drag * h) for d. Drag 1 with h = 0.01 gives a d of about
        // 0.630, and Bullet's 0.370^0.01 is then the wanted 0.990 per substep. Drag 0 gives 0.
        return btScalar(1) - std::pow(btScalar(1) / (btScalar(1) + drag * h), btScalar(1) / h);
      };
      b.setDamping(toBullet(rb->drag_), toBullet(rb->angularDrag_));
      s.dampingStep = h;
    }
  }

  for (int sub = 0; sub < n; ++sub) {
    // Share of the path done at the end of this substep: with 4 substeps 0.25, 0.5, 0.75 and 1.
    const btScalar t = btScalar(sub + 1) / btScalar(n);
    for (Rigidbody* rb : w.bodies) {
      BodyState& s = *rb->state_;
      if (!s.inWorld) continue;
      if (rb->kinematic_) {
        btTransform pose;
        // The last substep takes the target itself, free of rounding from the interpolation.
        if (sub == n - 1) {
          pose = s.kinTo;
        } else if (s.kinStill && s.kinBetweenValid) {
          pose = s.kinBetween;  // from == to, so the same for every t
        } else {
          pose.setOrigin(s.kinFrom.getOrigin().lerp(s.kinTo.getOrigin(), t));
          pose.setRotation(s.kinFrom.getRotation().slerp(s.kinTo.getRotation(), t));
          s.kinBetween = pose;
          s.kinBetweenValid = s.kinStill;
        }
        s.body->setWorldTransform(pose);
        s.body->setInterpolationWorldTransform(pose);
        s.body->setLinearVelocity(s.kinLinVel);
        s.body->setAngularVelocity(s.kinAngVel);
        s.body->setInterpolationLinearVelocity(s.kinLinVel);
        s.body->setInterpolationAngularVelocity(s.kinAngVel);
        s.preVel = s.kinLinVel;
      } else {
        // Taken before the solver acts. A ball arriving at speed 5 may be at rest after the
        // substep, yet the contact should report the 5.
        s.preVel = s.body->getLinearVelocity();
      }
    }
    for (Collider* c : w.riders) {
      // Triggers get the pose their body has at the start of the substep, before Bullet looks for
      // overlaps.
      ColliderState& cs = *c->state_;
      BodyState& bs = *cs.attached->state_;
      cs.object->setWorldTransform(bs.body->getCenterOfMassTransform() * bs.principalInv * cs.relToBody);
    }
    w.world.Substep(h);
    for (Rigidbody* rb : w.bodies) {
      BodyState& s = *rb->state_;
      if (!s.inWorld || rb->kinematic_) continue;
      btVector3 av = s.body->getAngularVelocity();
      btScalar len = av.length();
      // Shortens the spin without turning its axis: a length of 20 with a limit of 7 is scaled by
      // 0.35. Bullet has already turned the body in this substep, so the limit acts on the next
      // one.
      if (len > rb->maxAngularVelocity_) s.body->setAngularVelocity(av * (rb->maxAngularVelocity_ / len));
    }
    // Must follow each substep, as the next one overwrites the impulses held in the contact
    // points.
    GatherContacts(sub);
  }

  for (Rigidbody* rb : w.bodies) {
    BodyState& s = *rb->state_;
    if (s.inWorld && !rb->kinematic_) s.body->clearForces();
    // These sums are good for one step. They are cleared for kinematic bodies and those outside
    // the world too, so nothing builds up to be released later.
    s.force.setZero();
    s.torque.setZero();
    s.accel.setZero();
    s.angAccel.setZero();
  }
  // The bodies have moved in the last substep. Without this, triggers would lag behind them for
  // raycasts made before the next step.
  for (Collider* c : w.riders) {
    ColliderState& cs = *c->state_;
    BodyState& bs = *cs.attached->state_;
    cs.object->setWorldTransform(bs.body->getCenterOfMassTransform() * bs.principalInv * cs.relToBody);
    w.world.updateSingleAabb(cs.object.get());
  }
  // Transforms are written before the hooks run, so callbacks see the poses at the end of the
  // step.
  WriteBack();
  ++stepCount_;
  DispatchContacts();
}

void PhysicsWorld::WriteBack() {
  std::vector<Rigidbody*>& order = impl_->scratch;
  order.clear();
  for (Rigidbody* rb : impl_->bodies)
    if (rb->state_->inWorld && !rb->kinematic_) order.push_back(rb);
  // Parents first, so a child's world pose is set under its parent's final pose.
  std::stable_sort(order.begin(), order.end(),
                   [](const Rigidbody* a, const Rigidbody* b) { return a->state_->depth < b->state_->depth; });
  for (Rigidbody* rb : order) {
    BodyState& s = *rb->state_;
    btTransform pose = s.body->getCenterOfMassTransform() * s.principalInv;
    // The comparison is exact, so a body that has not moved since its last write is not written
    // again. PrepareStep clears hasWritten after a move by code, which forces a write even if the
    // body ends up at the old pose.
    if (s.hasWritten && pose.getOrigin() == s.lastWritten.getOrigin() &&
        pose.getRotation() == s.lastWritten.getRotation())
      continue;
    rb->GetTransform().SetPositionAndRotation(FromBt(pose.getOrigin()), FromBt(pose.getRotation()));
    s.lastWritten = pose;
    s.hasWritten = true;
  }
  // The versions are read after all writes, for skipped bodies too, so that PrepareStep reacts
  // only to later changes.
  for (Rigidbody* rb : order) {
    BodyState& s = *rb->state_;
    s.chainKey = rb->GetTransform().WorldVersion();
    s.chainKeyValid = true;
  }
}

// ---------------------------------------------------------------- contacts

void PhysicsWorld::GatherContacts(int substep) {
  WorldImpl& w = *impl_;
  int nm = w.dispatcher.getNumManifolds();
  for (int i = 0; i < nm; ++i) {
    btPersistentManifold* m = w.dispatcher.getManifoldByIndexInternal(i);
    int np = m->getNumContacts();
    // Bullet can keep a manifold for two objects that are near each other without touching. There
    // is no test on distance below, so a point held across a small gap still counts as contact.
    if (np == 0) continue;
    const btCollisionObject* o0 = m->getBody0();
    const btCollisionObject* o1 = m->getBody1();
    auto* i0 = static_cast<const ObjectInfo*>(o0->getUserPointer());
    auto* i1 = static_cast<const ObjectInfo*>(o1->getUserPointer());
    if (!i0 || !i1) continue;
    bool trigger = i0->trigger || i1->trigger;
    for (int p = 0; p < np; ++p) {
      const btManifoldPoint& pt = m->getContactPoint(p);
      Collider* c0 = Resolve(o0, pt.m_index0);
      Collider* c1 = Resolve(o1, pt.m_index1);
      if (!c0 || !c1 || c0 == c1) continue;
      // Bullet may list the two objects in either order, so the lower serial goes first to give
      // the pair one key. Serials 9 and 4 give (4, 9), and the normal and impulse are turned round
      // to match.
      bool swap = c0->serial_ > c1->serial_;
      Collider* a = swap ? c1 : c0;
      Collider* b = swap ? c0 : c1;
      PairAcc& acc = w.current[PairKey(a->serial_, b->serial_)];
      // A null `a` means the map has just made this entry. The speeds are set only here, so they
      // stay those of the first contact in the step.
      if (!acc.a) {
        acc.a = a;
        acc.b = b;
        acc.trigger = trigger || a->isTrigger_ || b->isTrigger_;
        Rigidbody* ra = a->state_->attached;
        Rigidbody* rb = b->state_->attached;
        acc.velA = ra ? ra->state_->preVel : btVector3(0, 0, 0);
        acc.velB = rb ? rb->state_->preVel : btVector3(0, 0, 0);
      }
      // Drops the points of earlier substeps, while further manifolds of the same pair in this
      // substep still add theirs.
      if (acc.lastSubstep != substep) {
        acc.points.clear();
        acc.lastSubstep = substep;
      }
      // Bullet's normal points from body 1 towards body 0.
      btVector3 n0 = pt.m_normalWorldOnB;
      btVector3 imp0 = n0 * pt.m_appliedImpulse + pt.m_lateralFrictionDir1 * pt.m_appliedImpulseLateral1 +
                       pt.m_lateralFrictionDir2 * pt.m_appliedImpulseLateral2;
      if (acc.trigger) imp0.setZero();
      ContactRaw raw;
      raw.point = (pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * btScalar(0.5);
      raw.normalOnA = swap ? -n0 : n0;
      raw.distance = pt.getDistance();
      acc.points.push_back(raw);
      // Summed over the step: four substeps with an impulse of 2 each report 8.
      acc.impulseOnA += swap ? -imp0 : imp0;
    }
  }
}

namespace {

enum class Phase { Enter, Stay, Exit };

bool Alive(const PairInfo& p) {
  if (!p.a || !p.b) return false;
  if (p.hadBodyA && !p.bodyA) return false;
  if (p.hadBodyB && !p.bodyB) return false;
  return true;
}

// Calls the hook on every live, active component of `self`'s object, re-checking the pair before
// each call: a callback may destroy either side.
template <class F>
void DeliverTo(const PairInfo& pair, Collider* self, F&& call) {
  // Refs to the components are collected first, because a callback may add or remove components
  // and so change the list being walked. A component added meanwhile is not called this time.
  GameObject& go = self->GetGameObject();
  std::vector<Ref<Component>> comps;
  comps.reserve(go.Components().size());
  for (auto& c : go.Components()) comps.emplace_back(c.get());
  for (auto& ref : comps) {
    if (!Alive(pair)) return;
    Component* c = ref.Get();
    if (!c || !c->IsActiveAndEnabled()) continue;
    call(*c);
  }
}

bool HearsContacts(const GameObject& go) {
  for (const auto& c : go.Components())
    if (c->HearsContacts()) return true;
  return false;
}

void Deliver(Phase phase, const PairInfo& pair, const PairAcc* acc, bool sideA) {
  // Tells one side of the pair, so callers run it twice. The second run checks the pair anew, as
  // the first may have destroyed something.
  if (!Alive(pair)) return;
  Collider* self = sideA ? pair.a.Get() : pair.b.Get();
  Collider* other = sideA ? pair.b.Get() : pair.a.Get();
  // Most parts (a doll's limbs, the ground) have nothing that listens: no details to build.
  if (!HearsContacts(self->GetGameObject())) return;
  if (pair.trigger) {
    DeliverTo(pair, self, [&](Component& c) {
      Collider& o = *(sideA ? pair.b.Get() : pair.a.Get());
      switch (phase) {
        case Phase::Enter: c.OnTriggerEnter(o); break;
        case Phase::Stay: c.OnTriggerStay(o); break;
        case Phase::Exit: c.OnTriggerExit(o); break;
      }
    });
    return;
  }
  Collision col;
  col.collider = other;
  col.rigidbody = sideA ? pair.bodyB.Get() : pair.bodyA.Get();
  // Exit comes without gathered data, so its contacts, impulse and relative velocity keep their
  // defaults.
  if (acc) {
    col.contacts.reserve(acc->points.size());
    for (const ContactRaw& r : acc->points) {
      ContactPoint cp;
      cp.point = FromBt(r.point);
      cp.normal = FromBt(sideA ? r.normalOnA : -r.normalOnA);
      cp.thisCollider = self;
      cp.otherCollider = other;
      cp.separation = r.distance;
      col.contacts.push_back(cp);
    }
    col.impulse = FromBt(sideA ? acc->impulseOnA : -acc->impulseOnA);
    // The other side's velocity minus one's own. With A at rest and B moving at -5, A is told -5
    // and B is told 5.
    col.relativeVelocity = FromBt(sideA ? acc->velB - acc->velA : acc->velA - acc->velB);
  }
  DeliverTo(pair, self, [&](Component& c) {
    switch (phase) {
      case Phase::Enter: c.OnCollisionEnter(col); break;
      case Phase::Stay: c.OnCollisionStay(col); break;
      case Phase::Exit: c.OnCollisionExit(col); break;
    }
  });
}

}  // namespace

void PhysicsWorld::DispatchContacts() {
  // Refs for all pairs are made before the first hook runs. A hook may destroy a collider of a
  // later pair, and the plain pointers in w.current could not show that.
  WorldImpl& w = *impl_;
  std::map<PairKey, PairInfo> now;
  for (auto& [key, acc] : w.current) {
    PairInfo info;
    info.a.Reset(acc.a);
    info.b.Reset(acc.b);
    Rigidbody* ra = acc.a->state_->attached;
    Rigidbody* rb = acc.b->state_->attached;
    info.bodyA.Reset(ra);
    info.bodyB.Reset(rb);
    info.hadBodyA = ra != nullptr;
    info.hadBodyB = rb != nullptr;
    info.trigger = acc.trigger;
    now.emplace(key, std::move(info));
  }
  std::map<PairKey, PairInfo> before = std::move(w.touching);
  // Stored before the hooks, so TouchingPairCount already gives this step's pairs inside a
  // callback.
  w.touching = now;

  // One sorted walk over both sets: Enter and Stay from now, Exit from before.
  auto itNow = now.begin();
  auto itBefore = before.begin();
  // Example: before holds (1,2) and (3,4), now holds (3,4) and (5,6). The walk sends Exit for
  // (1,2), Stay for (3,4) and Enter for (5,6). It reads w.current throughout, so that map must
  // stay untouched until the loop ends; FixedStep clears it.
  while (itNow != now.end() || itBefore != before.end()) {
    if (itBefore == before.end() || (itNow != now.end() && itNow->first < itBefore->first)) {
      const PairAcc& acc = w.current.at(itNow->first);
      Deliver(Phase::Enter, itNow->second, &acc, true);
      Deliver(Phase::Enter, itNow->second, &acc, false);
      ++itNow;
    } else if (itNow == now.end() || itBefore->first < itNow->first) {
      Deliver(Phase::Exit, itBefore->second, nullptr, true);
      Deliver(Phase::Exit, itBefore->second, nullptr, false);
      ++itBefore;
    } else {
      const PairAcc& acc = w.current.at(itNow->first);
      Deliver(Phase::Stay, itNow->second, &acc, true);
      Deliver(Phase::Stay, itNow->second, &acc, false);
      ++itNow;
      ++itBefore;
    }
  }
}

// ---------------------------------------------------------------- queries

namespace {
// Keeps the child index of the closest hit along with what the base class stores, because Resolve
// needs it to pick the collider inside a compound.
struct RayCallback : btCollisionWorld::ClosestRayResultCallback {
  bool hitTriggers;
  int childIndex = -1;
  RayCallback(const btVector3& from, const btVector3& to, bool triggers)
      : ClosestRayResultCallback(from, to), hitTriggers(triggers) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
    // Triggers carry CF_NO_CONTACT_RESPONSE, which is how they are told from solids here.
    if (!hitTriggers && !o->hasContactResponse()) return false;
    return ClosestRayResultCallback::needsCollision(proxy);
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    // Must come before the base call, which lowers m_closestHitFraction to this hit. For a
    // compound, Bullet passes the child's index in m_triangleIndex.
    if (r.m_hitFraction < m_closestHitFraction)
      childIndex = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
  }
};
}  // namespace

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, RaycastHit& hit,
                           bool hitTriggers) {
  // The direction may have any length except zero. On every false return `hit` is left as it was.
  Vector3 dir = direction.Normalized();
  if (dir == Vector3::Zero() || !(maxDistance > 0)) return false;
  // Brings in colliders and bodies added or changed since the last step.
  Sync();
  // Keeps the end point finite, so an infinite maxDistance can be passed.
  float dist = std::min(maxDistance, 1e6f);
  btVector3 from = ToBt(origin), to = ToBt(origin + dir * dist);
  RayCallback cb(from, to, hitTriggers);
  impl_->world.rayTest(from, to, cb);
  if (!cb.hasHit()) return false;
  Collider* c = Resolve(cb.m_collisionObject, cb.childIndex);
  if (!c) return false;
  hit.point = FromBt(cb.m_hitPointWorld);
  hit.normal = FromBt(cb.m_hitNormalWorld.normalized());
  // The fraction is of the shortened ray: 0.2 of a length of 50 is a distance of 10.
  hit.distance = cb.m_closestHitFraction * dist;
  hit.collider = c;
  // Null when the collider has no body above it.
  hit.rigidbody = c->state_->attached;
  return true;
}

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance) {
  RaycastHit hit;
  return Raycast(origin, direction, maxDistance, hit);
}

}  // namespace engine
