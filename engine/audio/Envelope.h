#pragma once
// Attack-decay-sustain-release gain over a note of known length (seconds).
#include <algorithm>

namespace engine {

struct Envelope {
  float attack = 0.005f;
  float decay = 0.05f;
  float sustain = 0.7f;   // level held after the decay
  float release = 0.05f;  // fade at the end of the note

  // Gain at time t into a note of the given length (release ends exactly at the length).
  float At(float t, float length) const {
    if (t < 0 || t >= length) return 0.0f;
    float g;
    if (t < attack) {
      g = t / attack;
    } else if (t < attack + decay) {
      g = 1.0f - (1.0f - sustain) * (t - attack) / decay;
    } else {
      g = sustain;
    }
    float releaseStart = std::max(0.0f, length - release);
    if (release > 0 && t > releaseStart) g *= std::max(0.0f, (length - t) / release);
    return g;
  }
  // A pluck: fast attack, exponential-looking fall, no sustain.
  static Envelope Pluck(float decaySeconds) { return {0.003f, decaySeconds, 0.0f, 0.01f}; }
};

}  // namespace engine
