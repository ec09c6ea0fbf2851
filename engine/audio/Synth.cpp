#include "engine/audio/Synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/core/Log.h"

namespace engine {

namespace {
constexpr double kTwoPi = 6.283185307179586;

// Small deterministic noise source (xorshift32), independent of the game's random source.
class Noise {
 public:
  explicit Noise(unsigned seed) : s_(seed ? seed * 2654435761u : 0x9E3779B9u) {
    if (s_ == 0) s_ = 0x9E3779B9u;
  }
  float Next() {
    s_ ^= s_ << 13;
    s_ ^= s_ >> 17;
    s_ ^= s_ << 5;
    return static_cast<float>(s_) / 2147483648.0f - 1.0f;  // [-1, 1)
  }
  float Uniform() { return (Next() + 1.0f) * 0.5f; }  // [0, 1)

 private:
  uint32_t s_;
};

float T(size_t i) { return static_cast<float>(i) / AudioClip::SampleRate; }

// One-pole low-pass coefficient for a cutoff in Hz.
float LowpassCoef(float cutoff) {
  float x = std::exp(-static_cast<float>(kTwoPi) * cutoff / AudioClip::SampleRate);
  return 1.0f - x;
}
}  // namespace

size_t Synth::Samples(float seconds) {
  return static_cast<size_t>(std::max(0.0f, seconds) * AudioClip::SampleRate + 0.5f);
}

float Synth::Oscillator(Wave w, double phase) {
  double frac = phase - std::floor(phase);
  switch (w) {
    case Wave::Sine: return static_cast<float>(std::sin(kTwoPi * frac));
    case Wave::Square: {
      // Rounded square: fewer harsh partials than a hard edge.
      double s = std::sin(kTwoPi * frac);
      return static_cast<float>(std::tanh(3.0 * s) / std::tanh(3.0));
    }
    case Wave::Triangle: return static_cast<float>(1.0 - 4.0 * std::fabs(frac - 0.5));
    case Wave::Saw: {
      // First six partials: bright but not buzzy.
      double v = 0;
      for (int k = 1; k <= 6; ++k) v += std::sin(kTwoPi * frac * k) / k;
      return static_cast<float>(v * 0.55);
    }
  }
  return 0.0f;
}

void Synth::AddTone(std::vector<float>& buf, size_t start, float seconds, float freq, float gain, Wave w,
                    const Envelope& env, bool wrap) {
  size_t n = Samples(seconds);
  if (buf.empty()) return;
  for (size_t i = 0; i < n; ++i) {
    size_t idx = start + i;
    if (idx >= buf.size()) {
      if (!wrap) break;
      idx %= buf.size();
    }
    float t = T(i);
    buf[idx] += gain * env.At(t, seconds) * Oscillator(w, static_cast<double>(freq) * t);
  }
}

void Synth::Finish(std::vector<float>& buf, float peak) {
  float p = 0;
  for (float s : buf) p = std::max(p, std::fabs(s));
  if (p > peak && p > 0) {
    float k = peak / p;
    for (float& s : buf) s *= k;
  }
  size_t ramp = std::min(buf.size(), Samples(0.002f));
  for (size_t i = 0; i < ramp; ++i) buf[buf.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(ramp);
}

// ------------------------------------------------------------------ generators

std::vector<float> Synth::Blip(const Params& p) {
  std::vector<float> buf(Samples(p.duration));
  Envelope env{0.003f, p.duration * 0.3f, 0.35f, p.duration * 0.5f};
  AddTone(buf, 0, p.duration, p.frequency, p.volume, p.wave, env);
  AddTone(buf, 0, p.duration, p.frequency * 2.0f, p.volume * 0.2f, Wave::Sine, env);
  Finish(buf, 0.9f);
  return buf;
}

std::vector<float> Synth::Sweep(const Params& p, bool up) {
  std::vector<float> buf(Samples(p.duration));
  float f0 = p.frequency;
  float f1 = p.frequency2 > 0 ? p.frequency2 : (up ? f0 * 2.0f : f0 * 0.5f);
  Envelope env{0.005f, p.duration * 0.2f, 0.8f, p.duration * 0.4f};
  double phase = 0;
  for (size_t i = 0; i < buf.size(); ++i) {
    float u = static_cast<float>(i) / static_cast<float>(buf.size());
    float f = f0 * std::pow(f1 / f0, u);  // exponential glide sounds even to the ear
    phase += static_cast<double>(f) / AudioClip::SampleRate;
    buf[i] = p.volume * env.At(T(i), p.duration) * Oscillator(p.wave, phase);
  }
  Finish(buf, 0.9f);
  return buf;
}

std::vector<float> Synth::NoiseBurst(const Params& p) {
  std::vector<float> buf(Samples(p.duration));
  Noise noise(p.seed);
  float a = LowpassCoef(std::max(50.0f, p.frequency * 4.0f));
  float y = 0;
  for (size_t i = 0; i < buf.size(); ++i) {
    y += a * (noise.Next() - y);
    float t = T(i);
    float env = std::exp(-t * 6.0f / std::max(0.01f, p.duration)) * std::min(1.0f, t / 0.002f);
    buf[i] = p.volume * 2.0f * y * env;
  }
  Finish(buf, 0.9f);
  return buf;
}

std::vector<float> Synth::DrumRoll(const Params& p) {
  std::vector<float> buf(Samples(p.duration));
  Noise noise(p.seed);
  // Hits speed up from 8 to 22 a second and grow louder towards the end.
  float t = 0;
  float a = LowpassCoef(3500.0f);
  while (t < p.duration - 0.05f) {
    float u = t / p.duration;
    float rate = 8.0f + 14.0f * u;
    float gain = p.volume * (0.35f + 0.65f * u * u);
    size_t start = Samples(t);
    size_t len = Samples(0.07f);
    float y = 0;
    for (size_t i = 0; i < len && start + i < buf.size(); ++i) {
      float ti = T(i);
      y += a * (noise.Next() - y);
      float env = std::exp(-ti * 45.0f);
      float body = static_cast<float>(std::sin(kTwoPi * 190.0 * ti)) * std::exp(-ti * 60.0f);
      buf[start + i] += gain * env * (1.6f * y + 0.5f * body);
    }
    t += 1.0f / rate;
  }
  Finish(buf, 0.9f);
  return buf;
}

std::vector<float> Synth::ChordSting(const Params& p, bool minor) {
  std::vector<float> buf(Samples(p.duration));
  float third = minor ? 1.189207f : 1.259921f;
  float ratios[] = {1.0f, third, 1.498307f, 2.0f};
  Envelope env{0.01f, p.duration * 0.25f, 0.55f, p.duration * 0.45f};
  for (int k = 0; k < 4; ++k) {
    // A touch of detune and a staggered start make it sound played rather than switched on.
    size_t start = Samples(0.012f * static_cast<float>(k));
    float len = p.duration - 0.012f * static_cast<float>(k);
    AddTone(buf, start, len, p.frequency * ratios[k], p.volume * 0.3f, Wave::Triangle, env);
    AddTone(buf, start, len, p.frequency * ratios[k] * 1.003f, p.volume * 0.15f, Wave::Saw, env);
  }
  Finish(buf, 0.9f);
  return buf;
}

std::vector<float> Synth::CoinDing(const Params& p) {
  std::vector<float> buf(Samples(p.duration));
  // The classic two-step pickup: a short note, then a fourth above ringing out.
  float f1 = p.frequency, f2 = p.frequency * 1.334840f;
  float firstLen = std::min(0.07f, p.duration * 0.3f);
  AddTone(buf, 0, firstLen, f1, p.volume * 0.7f, Wave::Square, Envelope{0.002f, 0.02f, 0.8f, 0.01f});
  size_t s2 = Samples(firstLen);
  float rest = p.duration - firstLen;
  Envelope ring{0.002f, rest * 0.9f, 0.0f, 0.01f};
  AddTone(buf, s2, rest, f2, p.volume * 0.7f, Wave::Square, ring);
  AddTone(buf, s2, rest, f2 * 2.0f, p.volume * 0.25f, Wave::Sine, ring);
  Finish(buf, 0.9f);
  return buf;
}

std::vector<float> Synth::Whoosh(const Params& p) {
  std::vector<float> buf(Samples(p.duration));
  Noise noise(p.seed);
  // Noise through a band-pass whose centre rises and falls, under a swelling envelope.
  float low = 0, band = 0;
  float lo = std::max(100.0f, p.frequency * 0.4f), hi = std::max(lo * 2.0f, p.frequency2 > 0 ? p.frequency2 : p.frequency * 3.0f);
  for (size_t i = 0; i < buf.size(); ++i) {
    float u = static_cast<float>(i) / static_cast<float>(buf.size());
    float centre = lo + (hi - lo) * std::sin(3.14159265f * u);
    float f = 2.0f * std::sin(3.14159265f * centre / AudioClip::SampleRate);
    float q = 0.6f;
    float in = noise.Next();
    low += f * band;
    float high = in - low - q * band;
    band += f * high;
    float env = std::sin(3.14159265f * std::pow(u, 0.7f));
    buf[i] = p.volume * 1.5f * band * env;
  }
  Finish(buf, 0.9f);
  return buf;
}

std::vector<float> Synth::Thump(const Params& p) {
  std::vector<float> buf(Samples(p.duration));
  Noise noise(p.seed);
  float f0 = p.frequency, f1 = p.frequency2 > 0 ? p.frequency2 : p.frequency * 0.35f;
  double phase = 0;
  for (size_t i = 0; i < buf.size(); ++i) {
    float t = T(i);
    float f = f1 + (f0 - f1) * std::exp(-t * 30.0f);
    phase += static_cast<double>(f) / AudioClip::SampleRate;
    float env = std::exp(-t * 5.0f / std::max(0.02f, p.duration)) * std::min(1.0f, t / 0.001f);
    float click = noise.Next() * std::exp(-t * 400.0f) * 0.4f;
    buf[i] = p.volume * (env * static_cast<float>(std::sin(kTwoPi * phase)) + click);
  }
  Finish(buf, 0.9f);
  return buf;
}

std::vector<float> Synth::FireworkCrackle(const Params& p) {
  std::vector<float> buf(Samples(p.duration));
  Noise noise(p.seed);
  // A low boom, then sparkling crackles that thin out.
  float a = LowpassCoef(300.0f);
  float y = 0;
  size_t boomLen = std::min(buf.size(), Samples(0.35f));
  for (size_t i = 0; i < boomLen; ++i) {
    float t = T(i);
    y += a * (noise.Next() - y);
    buf[i] += p.volume * 3.0f * y * std::exp(-t * 10.0f);
  }
  float t = 0.08f;
  while (t < p.duration - 0.02f) {
    float u = t / p.duration;
    size_t start = Samples(t);
    size_t len = Samples(0.002f + 0.004f * noise.Uniform());
    float gain = p.volume * (0.4f + 0.6f * noise.Uniform()) * (1.0f - u);
    for (size_t i = 0; i < len && start + i < buf.size(); ++i)
      buf[start + i] += gain * noise.Next() * (1.0f - static_cast<float>(i) / static_cast<float>(len));
    t += 0.004f + 0.05f * u + 0.02f * noise.Uniform();
  }
  Finish(buf, 0.9f);
  return buf;
}

std::vector<float> Synth::Arpeggio(const Params& p, bool up) {
  std::vector<float> buf(Samples(p.duration));
  // Up: major, rising (a success); down: minor, falling (a miss).
  float upRatios[] = {1.0f, 1.259921f, 1.498307f, 2.0f};
  float downRatios[] = {1.498307f, 1.189207f, 1.0f, 0.749154f};
  const float* r = up ? upRatios : downRatios;
  float step = p.duration / 5.0f;
  for (int k = 0; k < 4; ++k) {
    size_t start = Samples(step * static_cast<float>(k));
    float len = p.duration - step * static_cast<float>(k);
    AddTone(buf, start, len, p.frequency * r[k], p.volume * 0.45f, p.wave, Envelope::Pluck(len * 0.8f));
  }
  Finish(buf, 0.9f);
  return buf;
}

// ------------------------------------------------------------------ by name

const std::vector<std::string>& Synth::Names() {
  static const std::vector<std::string> names = {
      "blip",      "sweep_up", "sweep_down", "noise_burst", "drum_roll",   "chord_sting",   "chord_sting_minor",
      "coin_ding", "whoosh",   "thump",      "firework",    "arpeggio_up", "arpeggio_down", "silence"};
  return names;
}

bool Synth::IsKnown(const std::string& kind) {
  const auto& n = Names();
  return std::find(n.begin(), n.end(), kind) != n.end();
}

Synth::Params Synth::DefaultParams(const std::string& kind) {
  Params p;
  if (kind == "blip") p = {880, 0, 0.08f, 0.6f, Wave::Square, 1};
  else if (kind == "sweep_up") p = {400, 1200, 0.25f, 0.5f, Wave::Triangle, 1};
  else if (kind == "sweep_down") p = {900, 300, 0.3f, 0.5f, Wave::Triangle, 1};
  else if (kind == "noise_burst") p = {900, 0, 0.2f, 0.6f, Wave::Sine, 3};
  else if (kind == "drum_roll") p = {0, 0, 1.6f, 0.7f, Wave::Sine, 5};
  else if (kind == "chord_sting" || kind == "chord_sting_minor") p = {392, 0, 0.9f, 0.6f, Wave::Triangle, 1};
  else if (kind == "coin_ding") p = {987.77f, 0, 0.35f, 0.5f, Wave::Square, 1};
  else if (kind == "whoosh") p = {500, 2400, 0.35f, 0.6f, Wave::Sine, 9};
  else if (kind == "thump") p = {160, 48, 0.3f, 0.8f, Wave::Sine, 11};
  else if (kind == "firework") p = {0, 0, 1.2f, 0.6f, Wave::Sine, 13};
  else if (kind == "arpeggio_up") p = {523.25f, 0, 0.45f, 0.6f, Wave::Triangle, 1};
  else if (kind == "arpeggio_down") p = {392, 0, 0.5f, 0.6f, Wave::Triangle, 1};
  else if (kind == "silence") p = {0, 0, 0.05f, 0, Wave::Sine, 1};
  return p;
}

std::shared_ptr<AudioClip> Synth::Make(const std::string& clipName, const std::string& kind, const Params& p) {
  std::vector<float> s;
  if (kind == "blip") s = Blip(p);
  else if (kind == "sweep_up") s = Sweep(p, true);
  else if (kind == "sweep_down") s = Sweep(p, false);
  else if (kind == "noise_burst") s = NoiseBurst(p);
  else if (kind == "drum_roll") s = DrumRoll(p);
  else if (kind == "chord_sting") s = ChordSting(p, false);
  else if (kind == "chord_sting_minor") s = ChordSting(p, true);
  else if (kind == "coin_ding") s = CoinDing(p);
  else if (kind == "whoosh") s = Whoosh(p);
  else if (kind == "thump") s = Thump(p);
  else if (kind == "firework") s = FireworkCrackle(p);
  else if (kind == "arpeggio_up") s = Arpeggio(p, true);
  else if (kind == "arpeggio_down") s = Arpeggio(p, false);
  else if (kind == "silence") s.assign(Samples(p.duration), 0.0f);
  else {
    Log::Warning("Unknown sound kind '" + kind + "' for clip " + clipName + "; using a blip");
    s = Blip(DefaultParams("blip"));
  }
  return AudioClip::Make(clipName, std::move(s));
}

}  // namespace engine
