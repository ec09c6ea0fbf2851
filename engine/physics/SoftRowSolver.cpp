#include "engine/physics/SoftRowSolver.h"

#include <algorithm>
#if defined(__SSE2__)
#include <emmintrin.h>
#include <xmmintrin.h>
#endif

namespace engine {

#if defined(__GNUC__)
#define TUMBLORA_ROW_INLINE [[gnu::always_inline]] inline
#else
#define TUMBLORA_ROW_INLINE inline
#endif

namespace {

// What a row gives back to the solver as its residual. Bullet uses it only to stop iterating early
// once every row's squared residual is at or below the solver's threshold; we leave that threshold
// at 0, where all that counts is whether the change was zero. So the change itself is returned, not
// the change over the row's effective mass (that took a division per row and iteration).
inline btScalar RowResidual(btScalar jacDiagABInv, btScalar delta) { return jacDiagABInv != 0 ? delta : btScalar(0); }

// The impulse change of one row from its velocity error dv1 + dv2, with the softness (cfm) in the
// denominator, clamped to the row's limits; the row's impulse so far is updated. (The clamp as bit
// masks instead of branches measured 45 % slower: the masks put the clamp on the chain from one row
// to the next, where a predicted branch leaves it off.) The impulse is the solve's state, and
// mutable in Bullet's row for that reason.
TUMBLORA_ROW_INLINE btScalar SoftDelta(const btSolverConstraint& io_c, btScalar in_dv1, btScalar in_dv2) {
  const btScalar applied = io_c.m_appliedImpulse;
  btScalar delta = io_c.m_rhs - applied * io_c.m_cfm;
  delta -= in_dv1 * io_c.m_jacDiagABInv;
  delta -= in_dv2 * io_c.m_jacDiagABInv;
  if (io_c.m_cfm > 0) delta /= (btScalar(1) + io_c.m_cfm);
  const btScalar sum = applied + delta;
  if (sum < io_c.m_lowerLimit) {
    delta = io_c.m_lowerLimit - applied;
    io_c.m_appliedImpulse = io_c.m_lowerLimit;
  } else if (sum > io_c.m_upperLimit) {
    delta = io_c.m_upperLimit - applied;
    io_c.m_appliedImpulse = io_c.m_upperLimit;
  } else {
    io_c.m_appliedImpulse = sum;
  }
  return delta;
}

// Velocity changes, as the solver updates them: SSE lanes on x86-64, Bullet's vectors elsewhere.
#if defined(__SSE2__)
using Lanes = __m128;
inline Lanes ToLanes(const btVector3& in_v) { return _mm_loadu_ps(&in_v[0]); }
inline void StoreLanes(btVector3& out_v, Lanes in_v) { _mm_storeu_ps(&out_v[0], in_v); }
#else
using Lanes = btVector3;
inline Lanes ToLanes(const btVector3& in_v) { return in_v; }
inline void StoreLanes(btVector3& out_v, const Lanes& in_v) { out_v = in_v; }
#endif

// The velocity changes of a row's two bodies, held in registers while rows between the same two
// bodies are solved one after the other (a joint's rows are): the next row then reads them from a
// register instead of waiting for the last row's store.
struct PairVelocities {
  Lanes v1, w1, v2, w2;

  PairVelocities(const btSolverBody& in_a, const btSolverBody& in_b)
      : v1(ToLanes(in_a.m_deltaLinearVelocity)),
        w1(ToLanes(in_a.m_deltaAngularVelocity)),
        v2(ToLanes(in_b.m_deltaLinearVelocity)),
        w2(ToLanes(in_b.m_deltaAngularVelocity)) {}

  // Back to the bodies Bullet simulates (the others never change).
  void StoreTo(btSolverBody& out_a, btSolverBody& out_b) const {
    if (out_a.m_originalBody) {
      StoreLanes(out_a.m_deltaLinearVelocity, v1);
      StoreLanes(out_a.m_deltaAngularVelocity, w1);
    }
    if (out_b.m_originalBody) {
      StoreLanes(out_b.m_deltaLinearVelocity, v2);
      StoreLanes(out_b.m_deltaAngularVelocity, w2);
    }
  }
};

// A row's Jacobian: normal and torque axis for each body.
struct RowJacobian {
  const btVector3& normal1;
  const btVector3& torqueAxis1;
  const btVector3& normal2;
  const btVector3& torqueAxis2;
};

#if defined(__SSE2__)
// The row's velocity error dv1 = normal1 . v1 + torqueAxis1 . w1, and dv2 the same for body 2, each
// dot product summed as x + y + z: the four products in lanes, transposed so each lane sums one
// dot product, and the pairs summed in lanes 0 and 2 without leaving the registers.
TUMBLORA_ROW_INLINE void VelocityError(const RowJacobian& in_j, const PairVelocities& in_vel, btScalar& out_dv1,
                                       btScalar& out_dv2) {
  __m128 p0 = _mm_mul_ps(ToLanes(in_j.normal1), in_vel.v1);
  __m128 p1 = _mm_mul_ps(ToLanes(in_j.torqueAxis1), in_vel.w1);
  __m128 p2 = _mm_mul_ps(ToLanes(in_j.normal2), in_vel.v2);
  __m128 p3 = _mm_mul_ps(ToLanes(in_j.torqueAxis2), in_vel.w2);
  _MM_TRANSPOSE4_PS(p0, p1, p2, p3);
  const __m128 dots = _mm_add_ps(_mm_add_ps(p0, p1), p2);
  const __m128 pairs = _mm_add_ps(dots, _mm_shuffle_ps(dots, dots, _MM_SHUFFLE(2, 3, 0, 1)));
  out_dv1 = _mm_cvtss_f32(pairs);
  out_dv2 = _mm_cvtss_f32(_mm_movehl_ps(pairs, pairs));
}

// Bullet's impulse on one body: v += (linear * delta) * linearFactor and w += angular * (delta *
// angularFactor), per lane, where linear is the normal times the inverse mass. With factors of 1
// the products are exact and left out. The increment's w lane is cleared (it holds whatever the
// inputs' w lanes held); w of a solver body's velocities is never read.
TUMBLORA_ROW_INLINE void Push(Lanes& io_v, Lanes& io_w, Lanes in_linear, const btVector3& in_angular, btScalar in_delta,
                              const btSolverBody& in_body, bool in_unitFactors) {
  const __m128 xyz = _mm_castsi128_ps(_mm_set_epi32(0, -1, -1, -1));
  const __m128 d = _mm_set1_ps(in_delta);
  __m128 lin = _mm_mul_ps(in_linear, d);
  __m128 ang;
  if (in_unitFactors) {
    ang = _mm_mul_ps(ToLanes(in_angular), d);
  } else {
    lin = _mm_mul_ps(lin, ToLanes(in_body.m_linearFactor));
    ang = _mm_mul_ps(ToLanes(in_angular), _mm_mul_ps(d, ToLanes(in_body.m_angularFactor)));
  }
  io_v = _mm_add_ps(io_v, _mm_and_ps(xyz, lin));
  io_w = _mm_add_ps(io_w, _mm_and_ps(xyz, ang));
}

inline Lanes LaneProduct(const btVector3& in_a, const btVector3& in_b) { return _mm_mul_ps(ToLanes(in_a), ToLanes(in_b)); }
#else
TUMBLORA_ROW_INLINE void VelocityError(const RowJacobian& in_j, const PairVelocities& in_vel, btScalar& out_dv1,
                                       btScalar& out_dv2) {
  out_dv1 = in_j.normal1.dot(in_vel.v1) + in_j.torqueAxis1.dot(in_vel.w1);
  out_dv2 = in_j.normal2.dot(in_vel.v2) + in_j.torqueAxis2.dot(in_vel.w2);
}

TUMBLORA_ROW_INLINE void Push(Lanes& io_v, Lanes& io_w, const Lanes& in_linear, const btVector3& in_angular, btScalar in_delta,
                              const btSolverBody& in_body, bool) {
  io_v += in_linear * in_delta * in_body.m_linearFactor;
  io_w += in_angular * (in_delta * in_body.m_angularFactor);
}

inline Lanes LaneProduct(const btVector3& in_a, const btVector3& in_b) { return in_a * in_b; }
#endif

// Bullet's row update with the soft step, on a row of Bullet's pool.
TUMBLORA_ROW_INLINE btScalar SoftRowUpdate(btSolverBody& io_a, btSolverBody& io_b, const btSolverConstraint& io_c) {
  PairVelocities vel(io_a, io_b);
  btScalar dv1, dv2;
  VelocityError({io_c.m_contactNormal1, io_c.m_relpos1CrossNormal, io_c.m_contactNormal2, io_c.m_relpos2CrossNormal},
                vel, dv1, dv2);
  const btScalar delta = SoftDelta(io_c, dv1, dv2);
  if (io_a.m_originalBody)
    Push(vel.v1, vel.w1, LaneProduct(io_c.m_contactNormal1, io_a.internalGetInvMass()), io_c.m_angularComponentA, delta, io_a,
         false);
  if (io_b.m_originalBody)
    Push(vel.v2, vel.w2, LaneProduct(io_c.m_contactNormal2, io_b.internalGetInvMass()), io_c.m_angularComponentB, delta, io_b,
         false);
  vel.StoreTo(io_a, io_b);
  return RowResidual(io_c.m_jacDiagABInv, delta);
}

// For Bullet's own calls of its generic row function (friction rows).
btScalar SolveSoftRow(btSolverBody& io_a, btSolverBody& io_b, const btSolverConstraint& io_c) {
  return SoftRowUpdate(io_a, io_b, io_c);
}

bool AllOnes(const btVector3& v) { return v.x() == 1 && v.y() == 1 && v.z() == 1; }

}  // namespace

// A joint row as our loop reads it: Bullet's row, with each body's velocity change per unit impulse
// along the normal kept ready (normal * inverse mass, as Bullet computes it in every update).
struct alignas(16) SoftRowSolver::JointRow {
  btVector3 linear1, linear2;
  const btSolverConstraint* row;
  btSolverBody* body1;
  btSolverBody* body2;
  bool moves1, moves2;  // Bullet changes only the bodies it simulates
  bool unitFactors;     // both bodies' linear and angular factors are 1

  JointRow(const btSolverConstraint& in_c, btSolverBody* in_body1, btSolverBody* in_body2, bool in_unitFactors)
      : linear1(in_c.m_contactNormal1 * in_body1->internalGetInvMass()),
        linear2(in_c.m_contactNormal2 * in_body2->internalGetInvMass()),
        row(&in_c),
        body1(in_body1),
        body2(in_body2),
        moves1(in_body1->m_originalBody != nullptr),
        moves2(in_body2->m_originalBody != nullptr),
        unitFactors(in_unitFactors) {}

  bool SamePair(const JointRow& in_other) const { return body1 == in_other.body1 && body2 == in_other.body2; }

  // One update, with the pair's velocity changes in `io_vel`.
  TUMBLORA_ROW_INLINE btScalar SolveHeld(PairVelocities& io_vel) {
    const btSolverConstraint& c = *row;
    btScalar dv1, dv2;
    VelocityError({c.m_contactNormal1, c.m_relpos1CrossNormal, c.m_contactNormal2, c.m_relpos2CrossNormal}, io_vel, dv1,
                  dv2);
    const btScalar delta = SoftDelta(c, dv1, dv2);
    if (moves1) Push(io_vel.v1, io_vel.w1, ToLanes(linear1), c.m_angularComponentA, delta, *body1, unitFactors);
    if (moves2) Push(io_vel.v2, io_vel.w2, ToLanes(linear2), c.m_angularComponentB, delta, *body2, unitFactors);
    return RowResidual(c.m_jacDiagABInv, delta);
  }

  btScalar Solve() {
    PairVelocities vel(*body1, *body2);
    const btScalar r = SolveHeld(vel);
    vel.StoreTo(*body1, *body2);
    return r;
  }
};

SoftRowSolver::SoftRowSolver(JointLoop loop) : loop_(loop) {}
SoftRowSolver::~SoftRowSolver() = default;

// Rows [begin, end) between the same two bodies.
struct SoftRowSolver::Run {
  int begin, end;
  const btSolverBody* moving[2];  // the run's bodies Bullet moves (nullptr for one that it does not)
};

// Orders the runs into steps. A run may go alongside the first run still to do if it shares no body
// that moves with that run or with any run before it: then every row reads the velocities it reads
// in Bullet's order, and the result is the same to the bit. Bodies that do not move (the fixed
// body) never change, so they are no reason to wait. Runs are split where their partner ends, so
// that the rest of the longer one can find a partner of its own.
void SoftRowSolver::PairRuns() {
  std::vector<Run>& runs = runs_;
  runs.clear();
  int begin = 0;
  for (const int end : runEnds_) {
    const JointRow& r = rows_[static_cast<size_t>(begin)];
    runs.push_back({begin, end, {r.moves1 ? r.body1 : nullptr, r.moves2 ? r.body2 : nullptr}});
    begin = end;
  }
  auto meet = [](const Run& a, const Run& b) {
    for (const btSolverBody* p : a.moving)
      for (const btSolverBody* q : b.moving)
        if (p && p == q) return true;
    return false;
  };
  steps_.clear();
  std::vector<size_t>& pending = pending_;
  pending.resize(runs.size());
  for (size_t i = 0; i < runs.size(); ++i) pending[i] = i;
  size_t first = 0;
  while (first < pending.size()) {
    Run& x = runs[pending[first]];
    Step step{x.begin, -1, x.end - x.begin};
    // Only a few runs ahead: the partner is near in a ragdoll's order, and the search stays short.
    const size_t last = std::min(pending.size(), first + 1 + LookAhead);
    for (size_t j = first + 1; j < last; ++j) {
      Run& y = runs[pending[j]];
      bool free = true;
      for (size_t i = first; i < j && free; ++i) free = !meet(runs[pending[i]], y);
      if (!free) continue;
      // Side by side for as long as both last; the longer one's rest stays where it was, to be
      // paired again or solved alone.
      step = {x.begin, y.begin, std::min(x.end - x.begin, y.end - y.begin)};
      y.begin += step.count;
      if (y.begin == y.end) pending.erase(pending.begin() + static_cast<std::ptrdiff_t>(j));
      break;
    }
    x.begin += step.count;  // all of it when there is no partner
    steps_.push_back(step);
    if (x.begin == x.end) ++first;
  }
}

// Bullet picks its row functions when a solve starts; ours replaces the generic one after that.
// Bullet's own joint loop is left nothing to do: each row's iteration count is kept aside and set
// to zero there.
btScalar SoftRowSolver::solveGroupCacheFriendlyIterations(btCollisionObject** bodies, int numBodies,
                                                          btPersistentManifold** manifolds, int numManifolds,
                                                          btTypedConstraint** constraints, int numConstraints,
                                                          const btContactSolverInfo& info, btIDebugDraw* debugDrawer) {
  m_resolveSingleConstraintRowGeneric = &SolveSoftRow;
  // A shuffled order is drawn inside Bullet's iteration, before its joint loop: leave it all to Bullet.
  ownJointLoop_ = loop_ == JointLoop::Own && !(info.m_solverMode & SOLVER_RANDMIZE_ORDER);
  const int n = ownJointLoop_ ? m_tmpSolverNonContactConstraintPool.size() : 0;
  rows_.clear();
  rows_.reserve(static_cast<size_t>(n));
  runEnds_.clear();
  unitBodies_.resize(static_cast<size_t>(n > 0 ? m_tmpSolverBodyPool.size() : 0));
  for (size_t b = 0; b < unitBodies_.size(); ++b) {
    const btSolverBody& body = m_tmpSolverBodyPool[static_cast<int>(b)];
    unitBodies_[b] = AllOnes(body.m_linearFactor) && AllOnes(body.m_angularFactor);
  }
  rowIterations_.resize(static_cast<size_t>(n));
  fewestRowIterations_ = n > 0 ? m_tmpSolverNonContactConstraintPool[0].m_overrideNumSolverIterations : 0;
  for (int i = 0; i < n; ++i) {
    btSolverConstraint& c = m_tmpSolverNonContactConstraintPool[i];
    rows_.emplace_back(c, &m_tmpSolverBodyPool[c.m_solverBodyIdA], &m_tmpSolverBodyPool[c.m_solverBodyIdB],
                       unitBodies_[static_cast<size_t>(c.m_solverBodyIdA)] && unitBodies_[static_cast<size_t>(c.m_solverBodyIdB)]);
    if (i > 0 && !rows_[static_cast<size_t>(i)].SamePair(rows_[static_cast<size_t>(i - 1)])) runEnds_.push_back(i);
    rowIterations_[static_cast<size_t>(i)] = c.m_overrideNumSolverIterations;
    fewestRowIterations_ = std::min(fewestRowIterations_, c.m_overrideNumSolverIterations);
    c.m_overrideNumSolverIterations = 0;
    if (m_orderNonContactConstraintPool[i] != i) fewestRowIterations_ = 0;  // not in pool order: the general loop
  }
  if (n > 0) runEnds_.push_back(n);
  PairRuns();
  return btSequentialImpulseConstraintSolver::solveGroupCacheFriendlyIterations(
      bodies, numBodies, manifolds, numManifolds, constraints, numConstraints, info, debugDrawer);
}

btScalar SoftRowSolver::solveSingleIteration(int iteration, btCollisionObject** bodies, int numBodies,
                                             btPersistentManifold** manifolds, int numManifolds,
                                             btTypedConstraint** constraints, int numConstraints,
                                             const btContactSolverInfo& info, btIDebugDraw* debugDrawer) {
  // Bullet keeps the largest squared change of any row (only its early stop reads it).
  btScalar largest = 0;
  const int n = static_cast<int>(rows_.size());
  if (iteration < fewestRowIterations_) {
    // Every row still has iterations to go (the usual case) and Bullet's order is the pool's own.
    // Run by run of rows between the same two bodies, their velocity changes held throughout, and
    // two runs side by side where they share no body: two chains of updates the processor
    // overlaps, each in its own order.
    for (const Step& step : steps_) {
      JointRow* x = &rows_[static_cast<size_t>(step.x)];
      JointRow* const xEnd = x + step.count;
      PairVelocities xVel(*x->body1, *x->body2);
      if (step.y >= 0) {
        JointRow* y = &rows_[static_cast<size_t>(step.y)];
        PairVelocities yVel(*y->body1, *y->body2);
        for (; x < xEnd; ++x, ++y) {
          const btScalar rx = x->SolveHeld(xVel);
          const btScalar ry = y->SolveHeld(yVel);
          largest = btMax(largest, btMax(rx * rx, ry * ry));
        }
        yVel.StoreTo(*rows_[static_cast<size_t>(step.y)].body1, *rows_[static_cast<size_t>(step.y)].body2);
      } else {
        for (; x < xEnd; ++x) {
          const btScalar r = x->SolveHeld(xVel);
          largest = btMax(largest, r * r);
        }
      }
      xVel.StoreTo(*rows_[static_cast<size_t>(step.x)].body1, *rows_[static_cast<size_t>(step.x)].body2);
    }
  } else {
    for (int j = 0; j < n; ++j) {
      const int k = m_orderNonContactConstraintPool[j];
      if (iteration >= rowIterations_[static_cast<size_t>(k)]) continue;
      const btScalar r = rows_[static_cast<size_t>(k)].Solve();
      largest = btMax(largest, r * r);
    }
  }
  // Bullet's iteration then walks every joint row again only to find it has none left, and every
  // constraint for its obsolete per-constraint solve, which none of the world's constraint types
  // (six-axis joints, drives, springs) implement. Both are hidden from it: same result, less work.
  if (n > 0) m_tmpSolverNonContactConstraintPool.resizeNoInitialize(0);
  const btScalar rest = btSequentialImpulseConstraintSolver::solveSingleIteration(
      iteration, bodies, numBodies, manifolds, numManifolds, constraints, ownJointLoop_ ? 0 : numConstraints, info,
      debugDrawer);
  if (n > 0) m_tmpSolverNonContactConstraintPool.resizeNoInitialize(n);
  return btMax(largest, rest);
}

}  // namespace engine
