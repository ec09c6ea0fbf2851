#pragma once
// Children in a row, left to right (see LayoutGroup).
#include "engine/ui/LayoutGroup.h"

namespace engine {

class HorizontalLayout : public LayoutGroup {
 public:
  HorizontalLayout() : LayoutGroup(true) {}
};

}  // namespace engine
