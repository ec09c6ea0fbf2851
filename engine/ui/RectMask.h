#pragma once
// Clips the element's descendants to its rect, for drawing and for touches (a scroll view's
// viewport). Clipping uses the rect's axis-aligned screen bounds; nested masks intersect.
#include "engine/core/Component.h"

namespace engine {

class RectMask : public Component {};

}  // namespace engine
