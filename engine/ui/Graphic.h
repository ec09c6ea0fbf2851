#pragma once
// Base of the visible UI elements (Image, Text): a colour and whether it takes touches.
// A graphic draws its object's RectTransform rect; the object needs a RectTransform.
// Disabled graphics are neither drawn nor hit.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class RectTransform;

class Graphic : public Component {
 public:
  enum class Kind { Image, Text };
  virtual Kind GetKind() const = 0;

  Color color = Color::White();
  // Hit by touches: makes the element "over the user interface" and lets a Button above it take
  // the tap.
  bool raycastTarget = true;

  float Alpha() const { return color.a; }
  void SetAlpha(float a) { color.a = a; }
  // The colour with the alpha of every CanvasGroup above (and on) the object multiplied in.
  Color EffectiveColor() const;
  RectTransform* GetRectTransform() const;
};

}  // namespace engine
