// The narrow phase's shortcuts against Bullet's own compound algorithms, on the same small scenes:
// solid pairs must move the same, trigger pairs must touch in the same substeps.
#include <gtest/gtest.h>

#include <btBulletDynamicsCommon.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/physics/NarrowPhase.h"

namespace {

constexpr btScalar Substep = btScalar(1) / 240;

// A bare Bullet world where, as the engine builds them, every shape sits in a one-child compound:
// bodies' compounds keep a bounds tree, static objects' wrappers do not.
class World {
 public:
  explicit World(bool shortcuts)
      : dispatcher_(shortcuts ? std::make_unique<engine::NarrowPhaseDispatcher>(&config_)
                              : std::make_unique<btCollisionDispatcher>(&config_)),
        world_(dispatcher_.get(), &broadphase_, &solver_, &config_) {
    world_.setGravity(btVector3(0, btScalar(-9.81), 0));
  }
  ~World() {
    for (int i = world_.getNumCollisionObjects() - 1; i >= 0; --i) {
      btCollisionObject* o = world_.getCollisionObjectArray()[i];
      if (auto* rb = btRigidBody::upcast(o)) world_.removeRigidBody(rb);
      else world_.removeCollisionObject(o);
    }
  }

  btRigidBody* Body(btCollisionShape* leaf, const btTransform& offset, const btVector3& at) {
    auto* compound = Own(new btCompoundShape(true, 1));
    compound->addChildShape(offset, leaf);
    btVector3 inertia;
    compound->calculateLocalInertia(1, inertia);
    auto* rb = new btRigidBody(1, nullptr, compound, inertia);
    bodies_.emplace_back(rb);
    rb->setWorldTransform(btTransform(btQuaternion::getIdentity(), at));
    rb->setActivationState(DISABLE_DEACTIVATION);
    world_.addRigidBody(rb);
    return rb;
  }

  btCollisionObject* Static(btCollisionShape* leaf, const btTransform& offset, const btTransform& pose, bool trigger) {
    auto* wrapper = Own(new btCompoundShape(false, 1));
    wrapper->addChildShape(offset, leaf);
    auto* o = new btCollisionObject();
    objects_.emplace_back(o);
    o->setCollisionShape(wrapper);
    o->setWorldTransform(pose);
    o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                         (trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
    world_.addCollisionObject(o);
    return o;
  }

  template <class Shape>
  Shape* Own(Shape* s) {
    shapes_.emplace_back(s);
    return s;
  }

  void Step() { world_.stepSimulation(Substep, 0, Substep); }

  // Whether any manifold between the two objects holds a point.
  bool Touching(const btCollisionObject* a, const btCollisionObject* b) {
    for (int i = 0; i < dispatcher_->getNumManifolds(); ++i) {
      const btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
      const bool pair = (m->getBody0() == a && m->getBody1() == b) || (m->getBody0() == b && m->getBody1() == a);
      if (pair && m->getNumContacts() > 0) return true;
    }
    return false;
  }

 private:
  btDefaultCollisionConfiguration config_;
  btDbvtBroadphase broadphase_;
  btSequentialImpulseConstraintSolver solver_;
  std::unique_ptr<btCollisionDispatcher> dispatcher_;
  btDiscreteDynamicsWorld world_;
  std::vector<std::unique_ptr<btCollisionShape>> shapes_;
  std::vector<std::unique_ptr<btRigidBody>> bodies_;
  std::vector<std::unique_ptr<btCollisionObject>> objects_;
};

btTransform Offset(const btVector3& at, const btQuaternion& turn = btQuaternion::getIdentity()) {
  return btTransform(turn, at);
}

// A pile on a tilted static box: a capsule with its centre off the body's origin, a sphere and a
// turned box, dropped so that they hit the ground, each other and roll off.
std::vector<btTransform> Pile(bool shortcuts, int substeps) {
  World w(shortcuts);
  const btQuaternion tilt(btVector3(0, 0, 1), btScalar(0.2));
  w.Static(w.Own(new btBoxShape(btVector3(4, btScalar(0.5), 4))), Offset({0, 0, 0}), btTransform(tilt, {0, -1, 0}), false);
  std::vector<btRigidBody*> bodies;
  bodies.push_back(w.Body(w.Own(new btCapsuleShape(btScalar(0.2), btScalar(0.6))),
                          Offset({0, btScalar(-0.3), 0}, btQuaternion(btVector3(1, 0, 0), btScalar(1.2))), {0, 1, 0}));
  bodies.push_back(w.Body(w.Own(new btSphereShape(btScalar(0.25))), Offset({0, 0, 0}), {btScalar(0.1), 2, btScalar(0.05)}));
  bodies.push_back(w.Body(w.Own(new btBoxShape(btVector3(btScalar(0.3), btScalar(0.2), btScalar(0.25)))),
                          Offset({btScalar(0.1), 0, 0}, btQuaternion(btVector3(0, 1, 1).normalized(), btScalar(0.7))),
                          {btScalar(-0.1), 3, 0}));
  for (int i = 0; i < substeps; ++i) w.Step();
  std::vector<btTransform> poses;
  for (btRigidBody* rb : bodies) poses.push_back(rb->getWorldTransform());
  return poses;
}

TEST(NarrowPhase, SolidPairsMoveAsBulletsOwnCompoundAlgorithmsMoveThem) {
  // Two seconds: the bodies fall, land on each other and the slope, and slide.
  const std::vector<btTransform> bullet = Pile(false, 480);
  const std::vector<btTransform> ours = Pile(true, 480);
  ASSERT_EQ(bullet.size(), ours.size());
  for (size_t i = 0; i < bullet.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_LT(bullet[i].getOrigin().distance(ours[i].getOrigin()), btScalar(1e-3));
    EXPECT_GT(bullet[i].getRotation().dot(ours[i].getRotation()) * bullet[i].getRotation().dot(ours[i].getRotation()),
              btScalar(1 - 1e-5));
  }
  // They did meet the ground: nothing fell through it.
  for (const btTransform& t : ours) EXPECT_GT(t.getOrigin().y(), btScalar(-3));
}

// The substeps in which a body falling through a static trigger touches it.
std::vector<int> TouchingSubsteps(bool shortcuts, btCollisionShape* (*make)(), const btVector3& start) {
  World w(shortcuts);
  btCollisionObject* zone = w.Static(w.Own(new btBoxShape(btVector3(1, btScalar(0.5), 1))), Offset({0, btScalar(0.2), 0}),
                                     btTransform(btQuaternion(btVector3(0, 1, 0), btScalar(0.4)), {0, 1, 0}), true);
  btRigidBody* body = w.Body(w.Own(make()), Offset({0, btScalar(0.1), 0}), start);
  std::vector<int> touching;
  for (int i = 0; i < 480; ++i) {
    w.Step();
    if (w.Touching(zone, body)) touching.push_back(i);
  }
  return touching;
}

TEST(NarrowPhase, TriggerPairsTouchInTheSubstepsBulletFindsContacts) {
  struct Case {
    const char* name;
    btCollisionShape* (*make)();
    btVector3 start;
  };
  const Case cases[] = {
      {"sphere through the middle", [] { return static_cast<btCollisionShape*>(new btSphereShape(btScalar(0.2))); }, {0, 4, 0}},
      {"capsule through an edge",
       [] { return static_cast<btCollisionShape*>(new btCapsuleShape(btScalar(0.1), btScalar(0.5))); }, {btScalar(1.05), 4, 0}},
      {"box through a corner",
       [] { return static_cast<btCollisionShape*>(new btBoxShape(btVector3(btScalar(0.2), btScalar(0.2), btScalar(0.2)))); },
       {btScalar(0.9), 4, btScalar(0.9)}},
      {"sphere just missing the side", [] { return static_cast<btCollisionShape*>(new btSphereShape(btScalar(0.2))); },
       {btScalar(1.56), 4, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<int> bullet = TouchingSubsteps(false, c.make, c.start);
    const std::vector<int> ours = TouchingSubsteps(true, c.make, c.start);
    // A trigger does not stop the body, so both fall the same way; only a substep at either end may
    // differ, where the gap is within the contact threshold.
    ASSERT_EQ(bullet.empty(), ours.empty());
    if (bullet.empty()) continue;
    EXPECT_LE(std::abs(bullet.front() - ours.front()), 1);
    EXPECT_LE(std::abs(bullet.back() - ours.back()), 1);
    EXPECT_EQ(ours.back() - ours.front() + 1, static_cast<int>(ours.size())) << "one unbroken stay";
    EXPECT_GT(ours.size(), 20u) << "she spends a while inside";
  }
}

}  // namespace
