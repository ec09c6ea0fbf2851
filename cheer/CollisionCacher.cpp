/*
 * Keeps a list of weak entries for touching colliders, fed by the contact callbacks and cleaned of
 * destroyed ones before it is read or added to.
 */
#include "cheer/CollisionCacher.h"

#include <algorithm>

#include "engine/physics/Collision.h"

void CollisionCacher::Prune() {
  touching_.erase(std::remove_if(touching_.begin(), touching_.end(), [](const auto& r) { return !r; }),
                  touching_.end());
}

void CollisionCacher::OnCollisionEnter(const engine::Collision& collision) {
  if (!collision.collider) return;
  Prune();
  // A collider is listed once however often its contact starts, so Count counts colliders, not
  // contacts.
  for (const auto& r : touching_)
    if (r == collision.collider) return;
  touching_.emplace_back(collision.collider);
}

void CollisionCacher::OnCollisionExit(const engine::Collision& collision) {
  touching_.erase(std::remove_if(touching_.begin(), touching_.end(),
                                 [&](const auto& r) { return !r || r == collision.collider; }),
                  touching_.end());
}

// A disabled component hears no contact ends, so it starts afresh when enabled again.
void CollisionCacher::OnDisable() { touching_.clear(); }

bool CollisionCacher::IsCollidingWith(const Condition& condition) {
  Prune();
  // The condition is the caller's code and may change touching_, for instance by disabling this
  // component, which clears it. Looping over a copy keeps the iterators valid.
  auto copy = touching_;
  for (const auto& r : copy)
    if (r && condition(*r)) return true;
  return false;
}

bool CollisionCacher::IsCollidingWithAll(const Condition& condition) {
  Prune();
  auto copy = touching_;
  // Entries that die during the loop are passed over, so they cannot fail the test.
  for (const auto& r : copy)
    if (r && !condition(*r)) return false;
  return true;
}

std::vector<engine::Collider*> CollisionCacher::Touching() {
  Prune();
  std::vector<engine::Collider*> out;
  for (const auto& r : touching_) out.push_back(r.Get());
  return out;
}

int CollisionCacher::Count() {
  Prune();
  return static_cast<int>(touching_.size());
}
