#pragma once
// Forwards the collision events of its own object's colliders to handlers set by the owner (a pool
// hears its ice cover this way). A handler left empty ignores that event.
#include <functional>

#include "engine/core/Component.h"

namespace Corvane {

class EventCatcherCollision : public engine::Component {
 public:
  std::function<void(const engine::Collision&)> onEnter, onStay, onExit;

  void OnCollisionEnter(const engine::Collision& c) override {
    if (onEnter) onEnter(c);
  }
  void OnCollisionStay(const engine::Collision& c) override {
    if (onStay) onStay(c);
  }
  void OnCollisionExit(const engine::Collision& c) override {
    if (onExit) onExit(c);
  }
};

}  // namespace Corvane
