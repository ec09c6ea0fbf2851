#pragma once
// What a see-through plain rect over a whole view (a popup's dim) does to each pixel under it:
// blending colour c with alpha a maps the pixel to p * (1 - a) + c * a. That map is affine, so it
// commutes with every blend drawn before it: drawing all that is under the rect in mapped colours
// gives the same picture without drawing the rect. The mapped colours are uniforms (the sky, the
// mesh bands and fog, a MAD in the billboard and UI shaders), where the rect itself is a blend over
// every pixel: on llvmpipe 1.0-1.8 ms of a popup's 9-12 ms frame, 1.6-2.7 ms for the win screen's two.
#include "engine/core/Math.h"

namespace engine {

struct Veil {
  float keep = 1.0f;
  Color lift{0, 0, 0, 0};  // rgb only

  // A rect of this straight colour.
  static Veil Of(const Color& c) { return {1.0f - c.a, Color(c.r * c.a, c.g * c.a, c.b * c.a, 0)}; }
  // This veil, then `over` drawn after it.
  Veil Then(const Veil& over) const {
    return {keep * over.keep, Color(lift.r * over.keep + over.lift.r, lift.g * over.keep + over.lift.g,
                                    lift.b * over.keep + over.lift.b, 0)};
  }
  // A straight colour seen through the veil (alpha kept).
  Color Apply(const Color& c) const { return {c.r * keep + lift.r, c.g * keep + lift.g, c.b * keep + lift.b, c.a}; }
  bool operator==(const Veil& o) const {
    return keep == o.keep && lift.r == o.lift.r && lift.g == o.lift.g && lift.b == o.lift.b;
  }
};

}  // namespace engine
