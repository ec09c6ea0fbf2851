#pragma once
// Forwards the trigger events of its own object's colliders to handlers set by the owner (a pool
// hears its water volume this way). A handler left empty ignores that event.
#include <functional>

#include "engine/core/Component.h"

namespace Corvane {

class EventCatcherTrigger : public engine::Component {
 public:
  std::function<void(engine::Collider&)> onEnter, onStay, onExit;

  void OnTriggerEnter(engine::Collider& other) override {
    if (onEnter) onEnter(other);
  }
  void OnTriggerStay(engine::Collider& other) override {
    if (onStay) onStay(other);
  }
  void OnTriggerExit(engine::Collider& other) override {
    if (onExit) onExit(other);
  }
};

}  // namespace Corvane
