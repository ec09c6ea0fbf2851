#pragma once
// Bullet's sequential-impulse solver, with the joint rows solved our way (internal).
//
// - A soft row (cfm > 0: the implicit spring-damper rows of the drives) takes the proper
//   Gauss-Seidel step, with the softness in the denominator. Bullet's own update only converges for
//   cfm below 1, which soft drives exceed; for cfm 0 both are the same update.
// - The joint rows are most of a ragdoll's solve (the bench's 20-part doll: 230 rows, 12 iterations,
//   2 substeps, so 5,500 row updates a step), and each update waits for the last one's velocities.
//   They run in a loop of our own, before Bullet's iteration does the contacts and friction, in
//   Bullet's order and with Bullet's per-row iteration counts, with a body's velocity change per
//   unit impulse worked out once per solve. Rows between the same two bodies (a joint's rows) are
//   solved with those bodies' velocities held in registers, not stored and loaded back.
// - Two such runs that share no moving body are solved side by side, a row of each in turn, so the
//   processor overlaps two chains of updates; each row still reads what it reads in Bullet's order.
//
// The result is the same to the bit as Bullet's update with the soft step: every float operation
// left in the loop is the one Bullet does, in its order, and what is precomputed is computed as
// Bullet computes it; only exact products (with a body's factor of 1) are left out. So the arm64
// build, with the scalar form, replays the same game.
#include <BulletDynamics/ConstraintSolver/btSequentialImpulseConstraintSolver.h>

#include <vector>

namespace engine {

class SoftRowSolver : public btSequentialImpulseConstraintSolver {
 public:
  // Who walks the joint rows. Bullet's own loop takes them row by row through its pool, with the
  // same row update: slower, and what the tests hold our loop to.
  enum class JointLoop { Own, Bullets };

  explicit SoftRowSolver(JointLoop loop = JointLoop::Own);
  ~SoftRowSolver() override;

 protected:
  btScalar solveGroupCacheFriendlyIterations(btCollisionObject** bodies, int numBodies, btPersistentManifold** manifolds,
                                             int numManifolds, btTypedConstraint** constraints, int numConstraints,
                                             const btContactSolverInfo& info, btIDebugDraw* debugDrawer) override;
  btScalar solveSingleIteration(int iteration, btCollisionObject** bodies, int numBodies, btPersistentManifold** manifolds,
                                int numManifolds, btTypedConstraint** constraints, int numConstraints,
                                const btContactSolverInfo& info, btIDebugDraw* debugDrawer) override;

 private:
  struct JointRow;
  struct Run;
  // `count` rows from row x on and, side by side with them, as many from row y (none when y < 0).
  struct Step {
    int x, y, count;
  };
  // How many runs ahead a partner is looked for. Each step costs a look at up to this many runs
  // against those before them; further partners are rare in a ragdoll's order.
  static constexpr size_t LookAhead = 8;

  void PairRuns();

  std::vector<JointRow> rows_;      // the joint rows of the current solve, in Bullet's pool order
  std::vector<int> runEnds_;        // where each run of rows between the same two bodies ends
  std::vector<Step> steps_;         // the runs, in pieces, in the order they are solved
  std::vector<char> unitBodies_;    // per solver body: its linear and angular factors are all 1
  std::vector<Run> runs_;           // scratch of PairRuns
  std::vector<size_t> pending_;     // scratch of PairRuns
  std::vector<int> rowIterations_;  // each joint row's iteration count, set aside from Bullet's loop
  int fewestRowIterations_ = 0;     // the smallest of them
  JointLoop loop_;
  bool ownJointLoop_ = false;       // this solve's joint rows are ours
};

}  // namespace engine
