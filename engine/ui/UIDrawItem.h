#pragma once
// One graphic to draw, as the UI system hands it to the renderer, already placed on the screen.
#include "engine/core/Math.h"
#include "engine/ui/Rect.h"

namespace engine {

class Graphic;
class Image;
class Text;
class Canvas;

struct UIDrawItem {
  const Graphic* graphic = nullptr;
  const Image* image = nullptr;  // exactly one of image / text is set
  const Text* text = nullptr;
  const Canvas* canvas = nullptr;
  // The element's rect in screen pixels (origin bottom left): bottom left, top left, top right,
  // bottom right. Rotation and scale are in them.
  Vector2 corners[4];
  // The element's LocalRect (its own units), for mapping sprite and fill coordinates.
  Rect localRect;
  // Screen pixels per local unit (x and y; differ under non-uniform scale): font sizes, outline
  // widths and corner radii are in local units.
  Vector2 pixelScale{1, 1};
  // Colour with every CanvasGroup alpha multiplied in (items at alpha 0 are left out).
  Color color;
  // Scissor rect in screen pixels when a RectMask above clips the item.
  bool clipped = false;
  Rect clipRect;
};

}  // namespace engine
