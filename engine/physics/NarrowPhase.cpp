#include "engine/physics/NarrowPhase.h"

#include <BulletCollision/BroadphaseCollision/btDbvt.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>
#include <LinearMath/btPoolAllocator.h>

#include <new>

namespace engine {

namespace {

// A convex shape, or a compound of convex shapes (one level, as the world builds them).
bool ConvexLeaves(const btCollisionShape* s) {
  if (s->isConvex()) return true;
  if (!s->isCompound()) return false;
  auto* c = static_cast<const btCompoundShape*>(s);
  for (int i = 0; i < c->getNumChildShapes(); ++i)
    if (!c->getChildShape(i)->isConvex()) return false;
  return true;
}

struct Leaf {
  const btConvexShape* shape;
  btTransform pose;
  int index;  // child index in a compound, -1 for a shape of its own (as Bullet numbers them)
  btVector3 min, max;
};

// Calls f(leaf) for each convex leaf of the object.
template <class F>
void ForEachLeaf(const btCollisionObjectWrapper* w, F&& f) {
  const btCollisionShape* s = w->getCollisionShape();
  const btTransform& t = w->getWorldTransform();
  auto visit = [&](const btCollisionShape* shape, const btTransform& pose, int index) {
    Leaf leaf{static_cast<const btConvexShape*>(shape), pose, index, {}, {}};
    shape->getAabb(pose, leaf.min, leaf.max);
    f(leaf);
  };
  if (!s->isCompound()) {
    visit(s, t, -1);
    return;
  }
  auto* c = static_cast<const btCompoundShape*>(s);
  for (int i = 0; i < c->getNumChildShapes(); ++i) visit(c->getChildShape(i), t * c->getChildTransform(i), i);
}

struct Touch {
  btVector3 pointOnB;  // world
  btVector3 normalOnB;  // from B towards A
  btScalar distance;   // gap between the surfaces; 0 when the cores overlap
};

// Whether two convex leaves are within `threshold` of each other, margins included.
bool Touching(const Leaf& a, const Leaf& b, btScalar threshold, Touch& out) {
  btGjkEpaSolver2::sResults r;
  const btVector3 guess = b.pose.getOrigin() - a.pose.getOrigin();
  if (btGjkEpaSolver2::Distance(a.shape, a.pose, b.shape, b.pose, guess, r)) {
    const btScalar gap = r.distance - a.shape->getMargin() - b.shape->getMargin();
    if (gap > threshold) return false;
    out.normalOnB = r.normal;
    out.pointOnB = r.witnesses[1] + r.normal * b.shape->getMargin();
    out.distance = gap;
    return true;
  }
  // The cores overlap (or GJK gave up inside the bounds, which only happens when they nearly do).
  btVector3 n = a.pose.getOrigin() - b.pose.getOrigin();
  out.normalOnB = n.fuzzyZero() ? btVector3(0, 1, 0) : n.normalized();
  out.pointOnB = (a.pose.getOrigin() + b.pose.getOrigin()) * btScalar(0.5);
  out.distance = 0;
  return true;
}

class TriggerOverlapAlgorithm : public btCollisionAlgorithm {
 public:
  explicit TriggerOverlapAlgorithm(const btCollisionAlgorithmConstructionInfo& ci) : btCollisionAlgorithm(ci) {}
  ~TriggerOverlapAlgorithm() override {
    for (int i = 0; i < manifolds_.size(); ++i) m_dispatcher->releaseManifold(manifolds_[i]);
  }

  void processCollision(const btCollisionObjectWrapper* w0, const btCollisionObjectWrapper* w1, const btDispatcherInfo&,
                        btManifoldResult*) override {
    const btCollisionObject* o0 = w0->getCollisionObject();
    const btCollisionObject* o1 = w1->getCollisionObject();
    if (manifolds_.size() == 0) manifolds_.push_back(m_dispatcher->getNewManifold(o0, o1));
    for (int i = 0; i < manifolds_.size(); ++i) manifolds_[i]->clearManifold();
    const btScalar threshold = manifolds_[0]->getContactBreakingThreshold();
    int used = 0;
    // Leaves whose bounds (margins included) do not meet are never in touch, as in Bullet's
    // compound pairs, even when closer than the threshold.
    ForEachLeaf(w0, [&](const Leaf& a) {
      ForEachLeaf(w1, [&](const Leaf& b) {
        if (!TestAabbAgainstAabb2(a.min, a.max, b.min, b.max)) return;
        Touch t;
        if (!Touching(a, b, threshold, t)) return;
        if (used == manifolds_.size()) manifolds_.push_back(m_dispatcher->getNewManifold(o0, o1));
        btPersistentManifold* m = manifolds_[used++];
        const btVector3 pointOnA = t.pointOnB + t.normalOnB * t.distance;
        btManifoldPoint p(o0->getWorldTransform().invXform(pointOnA), o1->getWorldTransform().invXform(t.pointOnB),
                          t.normalOnB, t.distance);
        p.m_positionWorldOnA = pointOnA;
        p.m_positionWorldOnB = t.pointOnB;
        p.m_index0 = a.index;
        p.m_index1 = b.index;
        m->addManifoldPoint(p);
      });
    });
  }

  btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&, btManifoldResult*) override {
    return 1;
  }

  void getAllContactManifolds(btManifoldArray& out) override {
    for (int i = 0; i < manifolds_.size(); ++i) out.push_back(manifolds_[i]);
  }

 private:
  btAlignedObjectArray<btPersistentManifold*> manifolds_;
};

bool OneChildCompound(const btCollisionShape* s) {
  return s->isCompound() && static_cast<const btCompoundShape*>(s)->getNumChildShapes() == 1;
}

void Free(btDispatcher* dispatcher, btCollisionAlgorithm*& algorithm) {
  if (!algorithm) return;
  algorithm->~btCollisionAlgorithm();
  dispatcher->freeCollisionAlgorithm(algorithm);
  algorithm = nullptr;
}

// Bullet's compound layers also cull a child pair in a body's frame, against the child bounds its
// tree keeps (looser than the world bounds, but not contained in them): the same test here, so
// the same pairs are looked at.
bool BodyTreesMeet(const btCollisionObjectWrapper& w0, const btCompoundShape& c0, const btTransform& t0,
                   const btCollisionObjectWrapper& w1, const btCompoundShape& c1) {
  const btDbvt* tree0 = c0.getDynamicAabbTree();
  const btDbvt* tree1 = c1.getDynamicAabbTree();
  btVector3 min, max;
  if (tree0 && tree1) {
    const btDbvtVolume& leaf1 = tree1->m_root->volume;
    btTransformAabb(leaf1.Mins(), leaf1.Maxs(), 0, w0.getWorldTransform().inverse() * w1.getWorldTransform(), min, max);
    return Intersect(tree0->m_root->volume, btDbvtVolume::FromMM(min, max));
  }
  if (tree1) {
    c0.getChildShape(0)->getAabb(w1.getWorldTransform().inverse() * t0, min, max);
    return Intersect(tree1->m_root->volume, btDbvtVolume::FromMM(min, max));
  }
  if (tree0) {
    c1.getAabb(w0.getWorldTransform().inverse() * w1.getWorldTransform(), min, max);
    return Intersect(tree0->m_root->volume, btDbvtVolume::FromMM(min, max));
  }
  return true;
}

class LeafPairAlgorithm : public btCollisionAlgorithm {
 public:
  explicit LeafPairAlgorithm(const btCollisionAlgorithmConstructionInfo& ci) : btCollisionAlgorithm(ci) {}
  ~LeafPairAlgorithm() override {
    Free(m_dispatcher, leaves_);
    Free(m_dispatcher, general_);
  }

  void processCollision(const btCollisionObjectWrapper* w0, const btCollisionObjectWrapper* w1, const btDispatcherInfo& info,
                        btManifoldResult* out) override {
    if (general_ || !OneChildCompound(w0->getCollisionShape()) || !OneChildCompound(w1->getCollisionShape())) {
      // The shapes changed under the pair (the world rebuilds them out of it, so not expected).
      Free(m_dispatcher, leaves_);
      if (!general_)
        general_ = static_cast<btCollisionDispatcher*>(m_dispatcher)->btCollisionDispatcher::findAlgorithm(
            w0, w1, nullptr, BT_CONTACT_POINT_ALGORITHMS);
      general_->processCollision(w0, w1, info, out);
      return;
    }
    // Kept points are checked against this substep's poses before anything new is added.
    if (leaves_) {
      btManifoldArray kept;
      leaves_->getAllContactManifolds(kept);
      for (int i = 0; i < kept.size(); ++i) {
        if (kept[i]->getNumContacts() == 0) continue;
        out->setPersistentManifold(kept[i]);
        out->refreshContactPoints();
        out->setPersistentManifold(nullptr);
      }
    }
    auto* c0 = static_cast<const btCompoundShape*>(w0->getCollisionShape());
    auto* c1 = static_cast<const btCompoundShape*>(w1->getCollisionShape());
    const btCollisionShape* s0 = c0->getChildShape(0);
    const btCollisionShape* s1 = c1->getChildShape(0);
    // Most pairs the broadphase hands on are near misses: the children's bounding spheres (margins
    // included) rule them out for a fraction of the cost of their poses and bounds.
    const bool near = Bounds(c0, c1).Meet(w0->getWorldTransform(), w1->getWorldTransform());
    if (!near && !leaves_) return;
    const btTransform t0 = w0->getWorldTransform() * c0->getChildTransform(0);
    const btTransform t1 = w1->getWorldTransform() * c1->getChildTransform(0);
    btVector3 min0, max0, min1, max1;
    s0->getAabb(t0, min0, max0);
    s1->getAabb(t1, min1, max1);
    // Bullet keeps a child pair's algorithm (and its manifold) while the children's bounds meet.
    if (!TestAabbAgainstAabb2(min0, max0, min1, max1)) {
      Free(m_dispatcher, leaves_);
      return;
    }
    if (!near || !BodyTreesMeet(*w0, *c0, t0, *w1, *c1)) return;
    btCollisionObjectWrapper leaf0(w0, s0, w0->getCollisionObject(), t0, -1, 0);
    btCollisionObjectWrapper leaf1(w1, s1, w1->getCollisionObject(), t1, -1, 0);
    // The children in the order Bullet's compound layers hand them on: two bodies' trees meet child
    // by child, any other pair reaches its second child first (the same manifold and normals).
    const bool trees = c0->getDynamicAabbTree() && c1->getDynamicAabbTree();
    const btCollisionObjectWrapper* first = trees ? &leaf0 : &leaf1;
    const btCollisionObjectWrapper* second = trees ? &leaf1 : &leaf0;
    if (!leaves_) leaves_ = m_dispatcher->findAlgorithm(first, second, nullptr, BT_CONTACT_POINT_ALGORITHMS);
    const bool straight = out->getBody0Internal() == w0->getCollisionObject();
    const btCollisionObjectWrapper* keep0 = out->getBody0Wrap();
    const btCollisionObjectWrapper* keep1 = out->getBody1Wrap();
    out->setBody0Wrap(straight ? &leaf0 : &leaf1);
    out->setBody1Wrap(straight ? &leaf1 : &leaf0);
    out->setShapeIdentifiersA(-1, 0);
    out->setShapeIdentifiersB(-1, 0);
    leaves_->processCollision(first, second, info, out);
    out->setBody0Wrap(keep0);
    out->setBody1Wrap(keep1);
  }

  btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&, btManifoldResult*) override {
    return 1;
  }

  void getAllContactManifolds(btManifoldArray& out) override {
    if (leaves_) leaves_->getAllContactManifolds(out);
    if (general_) general_->getAllContactManifolds(out);
  }

 private:
  // Each child's bounding sphere, its centre in its object's frame.
  struct SphereBounds {
    const btCollisionShape* shape0 = nullptr;
    const btCollisionShape* shape1 = nullptr;
    btVector3 centre0, centre1;
    btScalar reach = 0;  // the sum of both radii

    bool Meet(const btTransform& pose0, const btTransform& pose1) const {
      return (pose0 * centre0).distance2(pose1 * centre1) <= reach * reach;
    }
  };

  const SphereBounds& Bounds(const btCompoundShape* c0, const btCompoundShape* c1) {
    const btCollisionShape* s0 = c0->getChildShape(0);
    const btCollisionShape* s1 = c1->getChildShape(0);
    if (bounds_.shape0 != s0 || bounds_.shape1 != s1) {
      btVector3 centre;
      btScalar r0, r1;
      s0->getBoundingSphere(centre, r0);
      bounds_.centre0 = c0->getChildTransform(0) * centre;
      s1->getBoundingSphere(centre, r1);
      bounds_.centre1 = c1->getChildTransform(0) * centre;
      bounds_.reach = r0 + r1;
      bounds_.shape0 = s0;
      bounds_.shape1 = s1;
    }
    return bounds_;
  }

  SphereBounds bounds_;
  btCollisionAlgorithm* leaves_ = nullptr;   // Bullet's algorithm for the two children
  btCollisionAlgorithm* general_ = nullptr;  // Bullet's own, should the shapes stop fitting
};

template <class Algorithm>
btCollisionAlgorithm* Make(btCollisionDispatcher* dispatcher, btPersistentManifold* sharedManifold) {
  btCollisionAlgorithmConstructionInfo ci;
  ci.m_dispatcher1 = dispatcher;
  ci.m_manifold = sharedManifold;
  // The pool's blocks are sized for Bullet's own algorithms and it does not check a larger request
  // in a release build; one that does not fit comes from the heap (the dispatcher frees either).
  const int size = static_cast<int>(sizeof(Algorithm));
  const bool fits = size <= dispatcher->getCollisionConfiguration()->getCollisionAlgorithmPool()->getElementSize();
  void* memory = fits ? dispatcher->allocateCollisionAlgorithm(size) : btAlignedAlloc(sizeof(Algorithm), 16);
  return new (memory) Algorithm(ci);
}

}  // namespace

btCollisionAlgorithm* NarrowPhaseDispatcher::findAlgorithm(const btCollisionObjectWrapper* body0Wrap,
                                                           const btCollisionObjectWrapper* body1Wrap,
                                                           btPersistentManifold* sharedManifold,
                                                           ebtDispatcherQueryType queryType) {
  const bool trigger = !body0Wrap->getCollisionObject()->hasContactResponse() ||
                       !body1Wrap->getCollisionObject()->hasContactResponse();
  const btCollisionShape* s0 = body0Wrap->getCollisionShape();
  const btCollisionShape* s1 = body1Wrap->getCollisionShape();
  if (queryType == BT_CONTACT_POINT_ALGORITHMS) {
    if (trigger && ConvexLeaves(s0) && ConvexLeaves(s1)) return Make<TriggerOverlapAlgorithm>(this, sharedManifold);
    if (!trigger && !sharedManifold && OneChildCompound(s0) && OneChildCompound(s1) &&
        static_cast<const btCompoundShape*>(s0)->getChildShape(0)->isConvex() &&
        static_cast<const btCompoundShape*>(s1)->getChildShape(0)->isConvex())
      return Make<LeafPairAlgorithm>(this, sharedManifold);
  }
  return btCollisionDispatcher::findAlgorithm(body0Wrap, body1Wrap, sharedManifold, queryType);
}

}  // namespace engine
