#pragma once
// A soft obstacle: a firm contact plays the cushion sound and is recorded by the cheerleader;
// nothing else happens.
#include "track/LevelObject.h"

class HitCushion : public LevelObject {
 public:
  // Squared impulse length from which a contact counts.
  static constexpr float MinImpulseSqr = 0.05f;
  // An impulse of exactly the threshold's length may square to a hair below it in floats
  // (sqrt(0.05)^2 = 0.049999997): such a contact still counts.
  static bool IsFirmContact(float impulseSqrMagnitude) {
    return impulseSqrMagnitude >= MinImpulseSqr * (1.0f - 1e-5f);
  }
};
