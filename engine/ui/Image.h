#pragma once
// A filled rect drawn with a procedural sprite, tinted by the colour.
//
// Sprite names the renderer draws (anything else, or empty, is a plain rectangle):
//   "" / "rect"        plain rectangle
//   "panel_rounded"    rectangle with rounded corners (radius = cornerRadius canvas units)
//   "circle"           disc filling the rect (an ellipse in a non-square rect)
//   "coin"             gold coin;   "key"  key;   "lock"  padlock;   "video"  play-video badge
//   "medal_bronze", "medal_silver", "medal_gold", "medal_none"
//   "arrow"            arrow pointing right (rotate the Transform for other directions)
//   "star", "trophy"
// Game code may add names of its own; the renderer draws the ones it does not know as rectangles.
//
// Fill (bars and countdown rings): with a fill method other than None only the fraction fillAmount
// of the sprite is drawn: Horizontal from the left (fillOrigin 0) or right (1), Vertical from the
// bottom (0) or top (1), Radial360 from the top, clockwise unless fillClockwise is false.
#include <string>

#include "engine/ui/Graphic.h"

namespace engine {

class Image : public Graphic {
 public:
  enum class FillMethod { None, Horizontal, Vertical, Radial360 };

  Kind GetKind() const override { return Kind::Image; }

  std::string sprite;
  FillMethod fillMethod = FillMethod::None;
  float fillAmount = 1.0f;  // 0..1
  int fillOrigin = 0;
  bool fillClockwise = true;
  // Keep the sprite square (its natural aspect) inside the rect, centred.
  bool preserveAspect = false;
  float cornerRadius = 24.0f;  // for "panel_rounded"

  float FillAmount() const { return fillAmount; }
  void SetFillAmount(float f) { fillAmount = Mathf::Clamp01(f); }
};

}  // namespace engine
