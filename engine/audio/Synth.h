#pragma once
// Short game sounds made from oscillators, noise and envelopes, at start-up instead of sample files.
// Every generator is deterministic (noise comes from its own seeded source, never the game's), keeps
// its samples within [-0.9, 0.9] and ends at silence.
//
// Sounds by name (Make): "blip", "sweep_up", "sweep_down", "noise_burst", "drum_roll", "chord_sting",
// "chord_sting_minor", "coin_ding", "whoosh", "thump", "firework", "arpeggio_up", "arpeggio_down",
// "boing", "tick_run", "shatter", "boom", "chime", "silence". Parameters a sound ignores are left at
// their defaults.
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/Envelope.h"

namespace engine {

class Synth {
 public:
  enum class Wave { Sine, Square, Triangle, Saw };

  struct Params {
    float frequency = 880.0f;   // Hz: the note, the sweep's start, the chord's root
    float frequency2 = 0.0f;    // Hz: the sweep's end (0: an octave away)
    float duration = 0.12f;     // seconds
    float volume = 0.6f;        // peak gain
    Wave wave = Wave::Sine;
    unsigned seed = 1;          // noise
  };

  // Known sound names (for content checks).
  static const std::vector<std::string>& Names();
  static bool IsKnown(const std::string& kind);
  // Parameters that make the named sound pleasant as it stands.
  static Params DefaultParams(const std::string& kind);
  // The named sound; an unknown name gives a short blip (and logs a warning).
  static std::shared_ptr<AudioClip> Make(const std::string& clipName, const std::string& kind, const Params& p);
  // The named sound's samples (an unknown name gives a blip, as Make).
  static std::vector<float> Generate(const std::string& kind, const Params& p);

  static std::vector<float> Blip(const Params& p);
  static std::vector<float> Sweep(const Params& p, bool up);
  static std::vector<float> NoiseBurst(const Params& p);
  static std::vector<float> DrumRoll(const Params& p);
  static std::vector<float> ChordSting(const Params& p, bool minor);
  static std::vector<float> CoinDing(const Params& p);
  static std::vector<float> Whoosh(const Params& p);
  static std::vector<float> Thump(const Params& p);
  static std::vector<float> FireworkCrackle(const Params& p);
  static std::vector<float> Arpeggio(const Params& p, bool up);
  // A spring: the pitch glides from frequency to frequency2 with a wobble that dies away.
  static std::vector<float> Boing(const Params& p);
  // Coins counted up: quick ticks (about 16 a second) climbing from frequency to frequency2.
  static std::vector<float> TickRun(const Params& p);
  // Glass breaking: a bright hiss and scattered high pings from frequency up.
  static std::vector<float> Shatter(const Params& p);
  // A cannon shot: a deep drop from frequency to frequency2 under a rumble of low noise.
  static std::vector<float> Boom(const Params& p);
  // A treasure sparkle: bell tones rising through a major arpeggio from frequency.
  static std::vector<float> Chime(const Params& p);

  // Helpers shared with the music generator.
  static float Oscillator(Wave w, double phase);  // phase in cycles
  static void AddTone(std::vector<float>& buf, size_t start, float seconds, float freq, float gain, Wave w,
                      const Envelope& env, bool wrap = false);
  // Scales the buffer so its peak is at most `peak` (never louder), and ramps the last 2 ms to zero.
  static void Finish(std::vector<float>& buf, float peak);
  // Multiplies the sound by an extra gain envelope over its whole length (a gentler attack, a
  // shorter tail). A neutral envelope (no attack, decay or release, sustain 1) changes nothing.
  static void Shape(std::vector<float>& buf, const Envelope& env);
  static size_t Samples(float seconds);
};

}  // namespace engine
