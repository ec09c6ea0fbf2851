#pragma once
// Marks where the next cheerleader must land: a flying cheerleader's part entering its trigger in a
// good attitude stacks her there.
#include "engine/core/Component.h"

class StackLocator : public engine::Component {
 public:
  // Activates or deactivates the marker object, and with it its trigger and visuals.
  void Show(bool v);
};
