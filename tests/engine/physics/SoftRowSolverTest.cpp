// Our joint-row loop against Bullet's own loop with the same row update: a swinging, driven chain
// must end in the same bits, with the same impulses on every joint.
#include <gtest/gtest.h>

#include <btBulletDynamicsCommon.h>

#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/physics/DriveConstraint.h"
#include "engine/physics/SoftRowSolver.h"

namespace {

using engine::DriveConstraint;
using engine::SoftRowSolver;

constexpr btScalar SolverSubstep = btScalar(1) / 120;
constexpr int ChainLinks = 8;
constexpr btScalar LinkLength = btScalar(0.3);

// What the chain is made of, so that every way a row's body can be is on it.
struct ChainOptions {
  int partFactorLink = -1;    // this link moves and turns with part factors (which skip no product)
  bool kinematicEnd = false;  // the last link hangs from a kinematic body moved every substep
};

// A bare Bullet world holding a chain of capsules: the first hangs from the fixed body, each joint
// has locked linear axes, angular limits and a slerp drive, and the chain swings down onto a box.
class ChainWorld {
 public:
  ChainWorld(SoftRowSolver::JointLoop loop, const ChainOptions& options)
      : solver_(loop), world_(&dispatcher_, &broadphase_, &solver_, &config_) {
    world_.setGravity(btVector3(0, btScalar(-9.81), 0));
    world_.getSolverInfo().m_numIterations = 12;
    auto* ground = new btBoxShape(btVector3(5, btScalar(0.5), 5));
    shapes_.emplace_back(ground);
    Add(0, ground, btVector3(0, btScalar(-2.2), 0));
    auto* capsule = new btCapsuleShape(btScalar(0.05), LinkLength - btScalar(0.1));
    shapes_.emplace_back(capsule);
    btRigidBody* previous = nullptr;
    for (int i = 0; i < ChainLinks; ++i) {
      // Laid out sideways from the anchor, so the chain falls and swings.
      btRigidBody* link = Add(1, capsule, btVector3(LinkLength * (btScalar(i) + btScalar(0.5)), 0, 0),
                              btQuaternion(btVector3(0, 0, 1), SIMD_HALF_PI));
      if (i == options.partFactorLink) {
        link->setLinearFactor(btVector3(1, btScalar(0.5), 1));
        link->setAngularFactor(btVector3(btScalar(0.5), 1, btScalar(0.25)));
      }
      Join(previous, link);
      links_.push_back(link);
      previous = link;
    }
    if (options.kinematicEnd) {
      kinematic_ = Add(0, capsule, btVector3(LinkLength * ChainLinks, 0, 0));
      kinematic_->setCollisionFlags(kinematic_->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
      Join(previous, kinematic_);
    }
  }

  ~ChainWorld() {
    for (auto& c : constraints_) world_.removeConstraint(c.get());
    for (auto& b : bodies_) world_.removeRigidBody(b.get());
  }

  void Run(int substeps) {
    for (int s = 0; s < substeps; ++s) {
      // New drive targets now and then, so the drives pull against the limits and the clamps engage.
      if (s % 30 == 0) {
        const btQuaternion target(btVector3(1, 0, 0), btScalar(0.9) * (s % 60 == 0 ? 1 : -1));
        for (DriveConstraint* d : drives_) d->SetTarget(target, btVector3(0, 0, 0));
      }
      if (kinematic_) {
        btTransform t = kinematic_->getWorldTransform();
        t.setOrigin(t.getOrigin() + btVector3(0, btScalar(-0.004), btScalar(0.002)));
        kinematic_->setWorldTransform(t);
      }
      world_.stepSimulation(SolverSubstep, 0, SolverSubstep);
    }
  }

  // Every float the run leaves behind: poses, velocities, and the impulse on every joint.
  std::vector<btScalar> State() const {
    std::vector<btScalar> out;
    for (const auto& b : bodies_) {
      const btTransform& t = b->getWorldTransform();
      for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) out.push_back(t.getBasis()[r][c]);
      for (int i = 0; i < 3; ++i) {
        out.push_back(t.getOrigin()[i]);
        out.push_back(b->getLinearVelocity()[i]);
        out.push_back(b->getAngularVelocity()[i]);
      }
    }
    for (const auto& c : constraints_) out.push_back(c->getAppliedImpulse());
    return out;
  }

  btVector3 EndPosition() const { return links_.back()->getWorldTransform().getOrigin(); }

 private:
  btRigidBody* Add(btScalar mass, btCollisionShape* shape, const btVector3& at,
                   const btQuaternion& turn = btQuaternion::getIdentity()) {
    btVector3 inertia(0, 0, 0);
    if (mass > 0) shape->calculateLocalInertia(mass, inertia);
    auto* rb = new btRigidBody(mass, nullptr, shape, inertia);
    bodies_.emplace_back(rb);
    rb->setWorldTransform(btTransform(turn, at));
    rb->setActivationState(DISABLE_DEACTIVATION);
    world_.addRigidBody(rb);
    return rb;
  }

  // A joint at the top end of `below` (the fixed body's anchor at the origin for the first link).
  void Join(btRigidBody* above, btRigidBody* below) {
    btRigidBody& a = above ? *above : btTypedConstraint::getFixedBody();
    const btTransform inB(btQuaternion::getIdentity(), btVector3(0, LinkLength / 2, 0));
    const btTransform inA = above ? btTransform(btQuaternion::getIdentity(), btVector3(0, -LinkLength / 2, 0))
                                  : btTransform(btQuaternion(btVector3(0, 0, 1), SIMD_HALF_PI), btVector3(0, 0, 0));
    auto* limits = new btGeneric6DofSpring2Constraint(a, *below, inA, inB, RO_XYZ);
    limits->setLinearLowerLimit(btVector3(0, 0, 0));
    limits->setLinearUpperLimit(btVector3(0, 0, 0));
    limits->setAngularLowerLimit(btVector3(btScalar(-0.7), btScalar(-0.5), btScalar(-0.5)));
    limits->setAngularUpperLimit(btVector3(btScalar(0.7), btScalar(0.5), btScalar(0.5)));
    constraints_.emplace_back(limits);
    world_.addConstraint(limits, true);
    auto* drive = new DriveConstraint(a, *below, inA.getRotation(), inB.getRotation());
    DriveConstraint::Axis axis;
    axis.spring = 100;
    axis.damper = 5;
    axis.maxForce = 40;  // low enough to saturate: the drive rows clamp too
    drive->SetAxes(axis, axis, axis, true);
    constraints_.emplace_back(drive);
    drives_.push_back(drive);
    world_.addConstraint(drive, true);
  }

  btDefaultCollisionConfiguration config_;
  btCollisionDispatcher dispatcher_{&config_};
  btDbvtBroadphase broadphase_;
  SoftRowSolver solver_;
  btDiscreteDynamicsWorld world_;
  std::vector<std::unique_ptr<btCollisionShape>> shapes_;
  std::vector<std::unique_ptr<btRigidBody>> bodies_;
  std::vector<std::unique_ptr<btTypedConstraint>> constraints_;
  std::vector<DriveConstraint*> drives_;
  std::vector<btRigidBody*> links_;
  btRigidBody* kinematic_ = nullptr;
};

struct ChainCase {
  const char* name;
  ChainOptions options;
};

void PrintTo(const ChainCase& c, std::ostream* os) { *os << c.name; }

class SoftRowSolverLoops : public testing::TestWithParam<ChainCase> {};

TEST_P(SoftRowSolverLoops, OurJointLoopEndsInTheBitsOfBulletsOwnLoop) {
  ChainWorld own(SoftRowSolver::JointLoop::Own, GetParam().options);
  ChainWorld bullets(SoftRowSolver::JointLoop::Bullets, GetParam().options);
  const btVector3 start = own.EndPosition();
  own.Run(360);
  bullets.Run(360);
  // The chain really swung and hit the box: the loops had rows, limits and contacts to solve.
  EXPECT_GT((own.EndPosition() - start).length(), btScalar(0.5));
  const std::vector<btScalar> a = own.State(), b = bullets.State();
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i)
    EXPECT_EQ(0, std::memcmp(&a[i], &b[i], sizeof(btScalar))) << "value " << i << ": " << a[i] << " against " << b[i];
}

INSTANTIATE_TEST_SUITE_P(Chains, SoftRowSolverLoops,
                         testing::Values(ChainCase{"AllLinksFree", {}},
                                         ChainCase{"OneLinkHasPartFactors", {3, false}},
                                         ChainCase{"EndHangsFromAKinematicBody", {-1, true}}),
                         [](const testing::TestParamInfo<ChainCase>& info) { return std::string(info.param.name); });

}  // namespace
