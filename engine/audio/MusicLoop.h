#pragma once
// A light background music loop: bass, chords and a simple drum pattern over a four-chord
// progression. Notes that ring past the end wrap round to the start, so the clip loops seamlessly.
#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"

namespace engine {

class MusicLoop {
 public:
  struct Params {
    float bpm = 128.0f;
    int bars = 8;                  // 4/4 bars, one chord each: two passes over the progression (15 s)
    float rootFrequency = 196.0f;  // G3: the key
    float volume = 0.5f;           // peak of the mix
    unsigned seed = 7;             // hi-hat noise
  };
  static std::shared_ptr<AudioClip> Generate(const std::string& name, const Params& p);
  static std::shared_ptr<AudioClip> Generate(const std::string& name) { return Generate(name, Params{}); }
};

}  // namespace engine
