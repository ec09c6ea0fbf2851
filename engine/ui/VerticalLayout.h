#pragma once
// Children in a column, top to bottom (see LayoutGroup).
#include "engine/ui/LayoutGroup.h"

namespace engine {

class VerticalLayout : public LayoutGroup {
 public:
  VerticalLayout() : LayoutGroup(false) {}
};

}  // namespace engine
