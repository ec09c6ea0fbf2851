#include "engine/audio/MusicLoop.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/audio/Synth.h"

namespace engine {

namespace {
float Semitones(float f, int n) { return f * std::pow(2.0f, static_cast<float>(n) / 12.0f); }

// Drum hits mixed straight into the loop (wrapping past the end).
void AddKick(std::vector<float>& buf, size_t at, float gain) {
  size_t len = Synth::Samples(0.25f);
  double phase = 0;
  for (size_t i = 0; i < len; ++i) {
    float t = static_cast<float>(i) / AudioClip::SampleRate;
    float f = 45.0f + 110.0f * std::exp(-t * 35.0f);
    phase += static_cast<double>(f) / AudioClip::SampleRate;
    buf[(at + i) % buf.size()] += gain * std::exp(-t * 14.0f) * static_cast<float>(std::sin(6.283185307179586 * phase));
  }
}

void AddNoiseHit(std::vector<float>& buf, size_t at, float gain, float seconds, float decay, bool highPass,
                 uint32_t& state) {
  size_t len = Synth::Samples(seconds);
  float low = 0;
  for (size_t i = 0; i < len; ++i) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    float n = static_cast<float>(state) / 2147483648.0f - 1.0f;
    low += 0.15f * (n - low);
    float v = highPass ? n - low : low * 2.5f;
    float t = static_cast<float>(i) / AudioClip::SampleRate;
    buf[(at + i) % buf.size()] += gain * v * std::exp(-t * decay);
  }
}
}  // namespace

std::shared_ptr<AudioClip> MusicLoop::Generate(const std::string& name, const Params& p) {
  float beat = 60.0f / p.bpm;
  int bars = p.bars > 0 ? p.bars : 1;
  std::vector<float> buf(Synth::Samples(beat * 4.0f * static_cast<float>(bars)), 0.0f);
  if (buf.empty()) return AudioClip::Make(name, {});

  // I - V - vi - IV, voiced close to the root so no chord jumps far from the last.
  struct Chord {
    int root;  // semitones from the key's root
    bool minor;
  };
  const Chord progression[] = {{0, false}, {-5, false}, {-3, true}, {5, false}};
  uint32_t noise = p.seed ? p.seed * 2654435761u : 12345u;
  if (noise == 0) noise = 12345u;
  auto at = [&](float seconds) { return Synth::Samples(seconds); };

  for (int bar = 0; bar < bars; ++bar) {
    const Chord& c = progression[bar % 4];
    float barStart = static_cast<float>(bar) * beat * 4.0f;
    float root = Semitones(p.rootFrequency, c.root);
    int third = c.minor ? 3 : 4;
    float tones[] = {root, Semitones(root, third), Semitones(root, 7)};

    // Soft pad under the whole bar.
    Envelope pad{0.25f, 0.3f, 0.8f, 0.35f};
    for (float f : tones) Synth::AddTone(buf, at(barStart), beat * 4.2f, f, 0.06f, Synth::Wave::Triangle, pad, true);
    // Off-beat chord plucks give the bounce.
    for (int b = 0; b < 4; ++b) {
      float t = barStart + (static_cast<float>(b) + 0.5f) * beat;
      for (float f : tones)
        Synth::AddTone(buf, at(t), beat * 0.45f, f * 2.0f, 0.05f, Synth::Wave::Square, Envelope::Pluck(beat * 0.3f), true);
    }
    // Bass: root, root, fifth, octave.
    float bass = root * 0.25f;
    float bassNotes[] = {bass, bass, Semitones(bass, 7), bass * 2.0f};
    for (int b = 0; b < 4; ++b)
      Synth::AddTone(buf, at(barStart + static_cast<float>(b) * beat), beat * 0.9f, bassNotes[b], 0.22f,
                     Synth::Wave::Saw, Envelope{0.005f, beat * 0.4f, 0.5f, beat * 0.2f}, true);
    // Second half: a quiet bell arpeggio on top.
    if (bar >= bars / 2) {
      for (int e = 0; e < 8; ++e) {
        float f = tones[e % 3] * (e >= 3 ? 4.0f : 2.0f);
        Synth::AddTone(buf, at(barStart + static_cast<float>(e) * beat * 0.5f), beat * 0.6f, f, 0.035f,
                       Synth::Wave::Sine, Envelope::Pluck(beat * 0.5f), true);
      }
    }
    // Drums: kick on 1 and 3, clap on 2 and 4, hats on the eighths.
    for (int b = 0; b < 4; ++b) {
      float t = barStart + static_cast<float>(b) * beat;
      if (b % 2 == 0) AddKick(buf, at(t), 0.5f);
      else AddNoiseHit(buf, at(t), 0.18f, 0.15f, 22.0f, false, noise);
      AddNoiseHit(buf, at(t), 0.05f, 0.04f, 90.0f, true, noise);
      AddNoiseHit(buf, at(t + beat * 0.5f), 0.035f, 0.04f, 90.0f, true, noise);
    }
  }

  // Scale to the peak; no end ramp: the loop's end runs into its own start.
  float peak = 0;
  for (float s : buf) peak = std::max(peak, std::fabs(s));
  if (peak > 0) {
    float k = p.volume / peak;
    for (float& s : buf) s *= k;
  }
  return AudioClip::Make(name, std::move(buf));
}

}  // namespace engine
