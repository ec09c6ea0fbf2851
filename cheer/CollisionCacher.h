#pragma once
// Remembers the colliders currently touching this object (added on contact start, dropped on contact
// end), for track objects that ask what they are in contact with.
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/physics/Collider.h"

class CollisionCacher : public engine::Component {
 public:
  using Condition = std::function<bool(engine::Collider&)>;

  // Any touching collider satisfies the condition.
  bool IsCollidingWith(const Condition& condition);
  // Every touching collider satisfies it (true when touching nothing).
  bool IsCollidingWithAll(const Condition& condition);
  // Any touching collider has a T on its object or a parent.
  template <class T>
  bool IsCollidingWith() {
    return IsCollidingWith([](engine::Collider& c) { return c.GetGameObject().GetComponentInParent<T>() != nullptr; });
  }

  // The colliders touching now (destroyed ones dropped).
  std::vector<engine::Collider*> Touching();
  int Count();

  void OnCollisionEnter(const engine::Collision& collision) override;
  void OnCollisionExit(const engine::Collision& collision) override;
  void OnDisable() override;

 private:
  void Prune();
  std::vector<engine::Ref<engine::Collider>> touching_;
};
