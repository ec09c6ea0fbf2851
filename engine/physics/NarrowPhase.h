#pragma once
// Bullet's narrow phase with two shortcuts for the pairs a level is full of (internal).
//
// Every collider the world builds sits in a compound (a body's, or its own one-child wrapper that
// carries the collider's centre offset), so without help every pair goes through two or three
// layers of Bullet's compound algorithms before two convex shapes meet.
//
// - Trigger pairs (an object without contact response on either side): a trigger only needs to
//   know whether a shape touches it, never how deep, yet Bullet measures a penetration depth (EPA)
//   in every substep a part spends inside one, its most costly query. These pairs get a bounds test
//   and GJK on the shapes' cores per pair of leaf shapes, which stops as soon as the cores overlap.
//   A leaf pair touches when its bounds (margins included) meet and the shapes are no farther apart
//   than the pair's contact breaking threshold, as for a Bullet contact point. Each touching leaf
//   pair is one contact point in a manifold of its own, with the leaves' child indices, rebuilt
//   every substep (nothing is kept from the last one); its separation and normal are approximate
//   while the cores overlap.
// - Solid pairs of two one-child compounds: the two children go straight to Bullet's algorithm for
//   their shapes, with the bookkeeping the compound layers did (kept points refreshed first, the
//   child algorithm dropped while the children's bounds are apart, the child indices on contacts).
//
// Any other pair is left to Bullet as it is.
#include <btBulletCollisionCommon.h>

namespace engine {

class NarrowPhaseDispatcher : public btCollisionDispatcher {
 public:
  explicit NarrowPhaseDispatcher(btCollisionConfiguration* config) : btCollisionDispatcher(config) {}

  btCollisionAlgorithm* findAlgorithm(const btCollisionObjectWrapper* body0Wrap, const btCollisionObjectWrapper* body1Wrap,
                                      btPersistentManifold* sharedManifold, ebtDispatcherQueryType queryType) override;
};

}  // namespace engine
