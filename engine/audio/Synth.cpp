/*
 * Renders sound effects as sample buffers from a kind name and a small set of parameters. Make
 * checks the name and wraps the samples in a clip, Generate picks the generator, and DefaultParams
 * supplies a starting set for each kind. A generator sizes its buffer from the duration, fills it
 * through AddTone, a sample loop of its own or both, and ends with Finish, which caps the peak and
 * fades the tail. Noise depends on the seed in the parameters alone, so equal input gives equal
 * samples.
 */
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
    // Xorshift can never leave zero: the output would stay at -1 for good.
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
  // The result is the share of the gap to the input that the filter closes per sample, used as y
  // += a * (x - y). A cutoff of 0 gives 0, which freezes the output; a high cutoff nears 1, which
  // lets the input through.
  float x = std::exp(-static_cast<float>(kTwoPi) * cutoff / AudioClip::SampleRate);
  return 1.0f - x;
}
}  // namespace

size_t Synth::Samples(float seconds) {
  // Rounds to the nearest sample; a negative time counts as zero, which keeps the cast to an
  // unsigned type valid.
  return static_cast<size_t>(std::max(0.0f, seconds) * AudioClip::SampleRate + 0.5f);
}

float Synth::Oscillator(Wave w, double phase) {
  // Phase is counted in cycles, not radians, so callers add frequency / sample rate per sample.
  // Only the fraction matters: 2.25 and 0.25 give the same value.
  double frac = phase - std::floor(phase);
  switch (w) {
    case Wave::Sine: return static_cast<float>(std::sin(kTwoPi * frac));
    case Wave::Square: {
      // Rounded square: fewer harsh partials than a hard edge.
      double s = std::sin(kTwoPi * frac);
      // Dividing by tanh(3) brings the peaks back to exactly 1 and -1.
      return static_cast<float>(std::tanh(3.0 * s) / std::tanh(3.0));
    }
    // Runs from -1 at the start of the cycle through 0 at a quarter to 1 at the half. Unlike the
    // other waves it does not start at zero, so it relies on an envelope that rises from zero to
    // avoid a click.
    case Wave::Triangle: return static_cast<float>(1.0 - 4.0 * std::fabs(frac - 0.5));
    case Wave::Saw: {
      // First six partials: bright but not buzzy. Higher partials by the angle-sum rule: two
      // trigonometric calls a sample instead of six (the long chord stings lean on this).
      const double th = kTwoPi * frac;
      const double s1 = std::sin(th), c1 = std::cos(th);
      double sk = s1, ck = c1, v = s1;
      for (int k = 2; k <= 6; ++k) {
        // Both new values need the old sk and ck, so the sine waits in sn until the cosine has
        // been updated.
        const double sn = sk * c1 + ck * s1;
        ck = ck * c1 - sk * s1;
        sk = sn;
        v += sk / k;
      }
      // The six partials add up to about 1.62 at their highest, so 0.55 leaves a peak near 0.89.
      return static_cast<float>(v * 0.55);
    }
  }
  return 0.0f;
}

// Adds a tone to what the buffer already holds, so layers and overlapping notes mix. The envelope
// follows the full length asked for, even where the buffer ends sooner: without wrap the rest of
// the note is dropped before its release, with wrap it continues from the start of the buffer.
void Synth::AddTone(std::vector<float>& buf, size_t start, float seconds, float freq, float gain, Wave w,
                    const Envelope& env, bool wrap) {
  size_t n = Samples(seconds);
  // Also protects the modulo below from a zero size.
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

// Scales down only: a peak of 1.8 with a limit of 0.9 halves every sample, while a quieter buffer
// keeps its level, so the volume parameter still counts.
void Synth::Finish(std::vector<float>& buf, float peak) {
  float p = 0;
  for (float s : buf) p = std::max(p, std::fabs(s));
  if (p > peak && p > 0) {
    float k = peak / p;
    for (float& s : buf) s *= k;
  }
  // Fades out the last 2 ms so the clip does not end on a click. The ramp is walked backwards from
  // the end: with 4 samples the factors are 0, 0.25, 0.5 and 0.75, so the final sample is exactly
  // zero. A shorter buffer is faded over its whole length.
  size_t ramp = std::min(buf.size(), Samples(0.002f));
  for (size_t i = 0; i < ramp; ++i) buf[buf.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(ramp);
}

// ------------------------------------------------------------------ generators

std::vector<float> Synth::Blip(const Params& p) {
  std::vector<float> buf(Samples(p.duration));
  Envelope env{0.003f, p.duration * 0.3f, 0.35f, p.duration * 0.5f};
  AddTone(buf, 0, p.duration, p.frequency, p.volume, p.wave, env);
  // An octave above at a fifth of the volume, under the same envelope, to brighten the note.
  AddTone(buf, 0, p.duration, p.frequency * 2.0f, p.volume * 0.2f, Wave::Sine, env);
  Finish(buf, 0.9f);
  return buf;
}

std::vector<float> Synth::Sweep(const Params& p, bool up) {
  std::vector<float> buf(Samples(p.duration));
  float f0 = p.frequency;
  // A given second frequency decides the direction by itself; the up flag matters only when there
  // is none, and then picks an octave up or down.
  float f1 = p.frequency2 > 0 ? p.frequency2 : (up ? f0 * 2.0f : f0 * 0.5f);
  Envelope env{0.005f, p.duration * 0.2f, 0.8f, p.duration * 0.4f};
  double phase = 0;
  for (size_t i = 0; i < buf.size(); ++i) {
    float u = static_cast<float>(i) / static_cast<float>(buf.size());
    // From 400 to 1200 Hz the halfway point is about 693 Hz, not 800. The start frequency must be
    // above zero, since the ratio divides by it.
    float f = f0 * std::pow(f1 / f0, u);  // exponential glide sounds even to the ear
    // The phase is summed sample by sample because the pitch moves; frequency times time would
    // bend the pitch away from f.
    phase += static_cast<double>(f) / AudioClip::SampleRate;
    buf[i] = p.volume * env.At(T(i), p.duration) * Oscillator(p.wave, phase);
  }
  Finish(buf, 0.9f);
  return buf;
}

std::vector<float> Synth::NoiseBurst(const Params& p) {
  std::vector<float> buf(Samples(p.duration));
  Noise noise(p.seed);
  // The frequency parameter sets brightness rather than pitch: 900 gives a cutoff of 3600 Hz.
  float a = LowpassCoef(std::max(50.0f, p.frequency * 4.0f));
  float y = 0;
  for (size_t i = 0; i < buf.size(); ++i) {
    y += a * (noise.Next() - y);
    float t = T(i);
    // Falls to e^-6, about 0.25%, at the end of any duration above 10 ms, after a 2 ms rise that
    // softens the start. The floor of 0.01 avoids dividing by zero.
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
  // Leaves room for the last hit to sound. A duration of 0.05 s or less gets no hits and stays
  // silent, which also keeps the division by the duration away from zero.
  while (t < p.duration - 0.05f) {
    float u = t / p.duration;
    float rate = 8.0f + 14.0f * u;
    float gain = p.volume * (0.35f + 0.65f * u * u);
    size_t start = Samples(t);
    size_t len = Samples(0.07f);
    // The filter restarts for each hit but the noise runs on, so no two hits repeat the same
    // samples. Hits last 70 ms while gaps shrink towards 45 ms, so late ones overlap and are added
    // together.
    float y = 0;
    for (size_t i = 0; i < len && start + i < buf.size(); ++i) {
      float ti = T(i);
      y += a * (noise.Next() - y);
      float env = std::exp(-ti * 45.0f);
      float body = static_cast<float>(std::sin(kTwoPi * 190.0 * ti)) * std::exp(-ti * 60.0f);
      buf[start + i] += gain * env * (1.6f * y + 0.5f * body);
    }
    // The gap comes from the rate at this hit: 1/8 s after the first, 1/15 s halfway through.
    t += 1.0f / rate;
  }
  Finish(buf, 0.9f);
  return buf;
}

std::vector<float> Synth::ChordSting(const Params& p, bool minor) {
  std::vector<float> buf(Samples(p.duration));
  // Equal-tempered steps: three semitones up for minor, four for major; the other ratios are the
  // fifth and the octave.
  float third = minor ? 1.189207f : 1.259921f;
  float ratios[] = {1.0f, third, 1.498307f, 2.0f};
  Envelope env{0.01f, p.duration * 0.25f, 0.55f, p.duration * 0.45f};
  for (int k = 0; k < 4; ++k) {
    // A touch of detune and a staggered start make it sound played rather than switched on.
    size_t start = Samples(0.012f * static_cast<float>(k));
    // Each later note is shorter by its delay, so all four release together at the end of the
    // buffer.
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
  // The first note takes at most 30% of a short sound: 0.35 s gives 0.07 and 0.28 s, while 0.1 s
  // gives 0.03 and 0.07 s.
  float firstLen = std::min(0.07f, p.duration * 0.3f);
  AddTone(buf, 0, firstLen, f1, p.volume * 0.7f, Wave::Square, Envelope{0.002f, 0.02f, 0.8f, 0.01f});
  size_t s2 = Samples(firstLen);
  float rest = p.duration - firstLen;
  // The decay falls to zero over 90% of the remaining time, so the ring dies away by itself before
  // the release begins.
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
  // The top is kept at least an octave above the bottom so there is always a sweep to hear. With
  // 500 and 2400 the centre runs from 200 up to 2400 Hz and back.
  float lo = std::max(100.0f, p.frequency * 0.4f), hi = std::max(lo * 2.0f, p.frequency2 > 0 ? p.frequency2 : p.frequency * 3.0f);
  for (size_t i = 0; i < buf.size(); ++i) {
    float u = static_cast<float>(i) / static_cast<float>(buf.size());
    float centre = lo + (hi - lo) * std::sin(3.14159265f * u);
    float f = 2.0f * std::sin(3.14159265f * centre / AudioClip::SampleRate);
    float q = 0.6f;
    float in = noise.Next();
    // A state-variable filter: low, high and band must be updated in this order, since each step
    // uses the result just computed. A larger q damps the resonance and widens the band.
    low += f * band;
    float high = in - low - q * band;
    band += f * high;
    // The power moves the loudest point forward to about 37% of the duration, ahead of the highest
    // pitch at 50%.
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
    // The pitch drops quickly and then settles: from 160 towards 48 Hz it is already near 54 Hz
    // after 0.1 s.
    float f = f1 + (f0 - f1) * std::exp(-t * 30.0f);
    phase += static_cast<double>(f) / AudioClip::SampleRate;
    float env = std::exp(-t * 5.0f / std::max(0.02f, p.duration)) * std::min(1.0f, t / 0.001f);
    // The click stays outside the envelope, so it sounds from the first sample while the body is
    // still rising; after 10 ms it is down to about 2% of its start.
    float click = noise.Next() * std::exp(-t * 400.0f) * 0.4f;
    buf[i] = p.volume * (env * static_cast<float>(std::sin(kTwoPi * phase)) + click);
  }
  Finish(buf, 0.9f);
  return buf;
}

std::vector<float> Synth::FireworkCrackle(const Params& p) {
  std::vector<float> buf(Samples(p.duration));
  // The boom and the crackles draw from this one sequence, so adding or removing a draw changes
  // everything after it for the same seed.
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
    // Loudness is random between 40% and 100% of the volume, then reduced as the sound runs out.
    float gain = p.volume * (0.4f + 0.6f * noise.Uniform()) * (1.0f - u);
    for (size_t i = 0; i < len && start + i < buf.size(); ++i)
      buf[start + i] += gain * noise.Next() * (1.0f - static_cast<float>(i) / static_cast<float>(len));
    // Gaps grow from roughly 4 to 24 ms early on to 54 to 74 ms near the end. The fixed 4 ms
    // guarantees that the loop moves forward.
    t += 0.004f + 0.05f * u + 0.02f * noise.Uniform();
  }
  Finish(buf, 0.9f);
  return buf;
}

std::vector<float> Synth::Arpeggio(const Params& p, bool up) {
  std::vector<float> buf(Samples(p.duration));
  // Up: major, rising (a success); down: minor, falling (a miss).
  float upRatios[] = {1.0f, 1.259921f, 1.498307f, 2.0f};
  // Falls from the fifth through the minor third and the root to the fifth below.
  float downRatios[] = {1.498307f, 1.189207f, 1.0f, 0.749154f};
  const float* r = up ? upRatios : downRatios;
  // Four notes over five steps leave the last one double time to ring: 0.45 s starts them at 0,
  // 0.09, 0.18 and 0.27 s. Earlier notes keep sounding beneath.
  float step = p.duration / 5.0f;
  for (int k = 0; k < 4; ++k) {
    size_t start = Samples(step * static_cast<float>(k));
    float len = p.duration - step * static_cast<float>(k);
    AddTone(buf, start, len, p.frequency * r[k], p.volume * 0.45f, p.wave, Envelope::Pluck(len * 0.8f));
  }
  Finish(buf, 0.9f);
  return buf;
}

std::vector<float> Synth::Boing(const Params& p) {
  std::vector<float> buf(Samples(p.duration));
  // The floor keeps the ratio in the glide from dividing by zero.
  float f0 = std::max(20.0f, p.frequency);
  float f1 = p.frequency2 > 0 ? p.frequency2 : f0 * 2.0f;
  float len = std::max(0.02f, p.duration);
  double phase = 0;
  for (size_t i = 0; i < buf.size(); ++i) {
    float t = T(i);
    float u = std::min(1.0f, t / (len * 0.4f));  // reaches the top early and rings there
    float glide = f0 * std::pow(f1 / f0, u);
    // A 13 Hz vibrato, 12% deep at first and fading, is applied to the pitch, so it has to go
    // through the phase sum as well.
    float wobble = 1.0f + 0.12f * std::exp(-t * 7.0f) * static_cast<float>(std::sin(kTwoPi * 13.0 * t));
    phase += static_cast<double>(glide * wobble) / AudioClip::SampleRate;
    float env = std::min(1.0f, t / 0.004f) * std::exp(-t * 3.5f / len);
    buf[i] = p.volume * env * Oscillator(p.wave, phase);
  }
  // The soft knock of the mat under the spring.
  AddTone(buf, 0, std::min(len, 0.07f), 85.0f, p.volume * 0.5f, Wave::Sine, Envelope::Pluck(0.05f));
  Finish(buf, 0.9f);
  return buf;
}

std::vector<float> Synth::TickRun(const Params& p) {
  std::vector<float> buf(Samples(p.duration));
  float f0 = std::max(20.0f, p.frequency);
  float f1 = p.frequency2 > 0 ? p.frequency2 : f0 * 2.0f;
  const float step = 0.06f;
  // Counts the ticks that fit with their full 50 ms: 0.6 s gives 9 whole steps plus the first, so
  // 10. At least one is tried however short the duration.
  int n = std::max(1, static_cast<int>((p.duration - 0.05f) / step) + 1);
  for (int k = 0; k < n; ++k) {
    float start = step * static_cast<float>(k);
    float len = std::min(0.05f, p.duration - start);
    if (len <= 0.005f) break;
    // Spreads the ticks so the first is at f0 and the last at f1; a lone tick stays at f0 instead
    // of dividing by zero.
    float u = n > 1 ? static_cast<float>(k) / static_cast<float>(n - 1) : 0.0f;
    // Rises in semitone-ish steps, every other tick a little louder, like coins dropping in pairs.
    float f = f0 * std::pow(f1 / f0, u);
    float gain = p.volume * (k % 2 == 0 ? 0.7f : 0.5f);
    AddTone(buf, Samples(start), len, f, gain, p.wave, Envelope::Pluck(len * 0.6f));
    AddTone(buf, Samples(start), len, f * 2.0f, gain * 0.25f, Wave::Sine, Envelope::Pluck(len * 0.4f));
  }
  Finish(buf, 0.9f);
  return buf;
}

std::vector<float> Synth::Shatter(const Params& p) {
  std::vector<float> buf(Samples(p.duration));
  Noise noise(p.seed);
  // The crack: noise with its lows taken out, gone within a tenth of a second.
  float a = LowpassCoef(2500.0f);
  float low = 0;
  for (size_t i = 0; i < buf.size(); ++i) {
    float t = T(i);
    float n = noise.Next();
    // Subtracting the low-passed signal from the noise leaves the highs.
    low += a * (n - low);
    buf[i] += p.volume * 1.2f * (n - low) * std::exp(-t * 30.0f) * std::min(1.0f, t / 0.001f);
  }
  // The pieces: glassy pings scattered over the first two thirds, thicker at the start.
  float f0 = std::max(200.0f, p.frequency);
  const int pieces = 14;
  for (int k = 0; k < pieces; ++k) {
    float u = static_cast<float>(k) / pieces;
    // Squaring u crowds the early pieces: at 0.5 s the eighth of 14 starts at 0.084 s and the last
    // at 0.283 s.
    float start = 0.003f + p.duration * 0.65f * u * u;
    float len = std::min(0.04f + 0.08f * noise.Uniform(), p.duration - start);
    if (len <= 0.005f) continue;
    float f = f0 * (1.0f + 2.0f * noise.Uniform());
    float gain = p.volume * 0.35f * (1.0f - 0.7f * u);
    AddTone(buf, Samples(start), len, f, gain, Wave::Sine, Envelope::Pluck(len * 0.5f));
    // An overtone that is not a whole multiple sounds like glass rather than a note; it fades in
    // half the time.
    AddTone(buf, Samples(start), len, f * 2.41f, gain * 0.3f, Wave::Sine, Envelope::Pluck(len * 0.25f));
  }
  Finish(buf, 0.9f);
  return buf;
}

std::vector<float> Synth::Boom(const Params& p) {
  std::vector<float> buf(Samples(p.duration));
  Noise noise(p.seed);
  float f0 = std::max(20.0f, p.frequency), f1 = p.frequency2 > 0 ? p.frequency2 : f0 * 0.4f;
  float len = std::max(0.05f, p.duration);
  // Two low-pass stages for the rumble: one alone lets too much hiss through for a boom.
  float a = LowpassCoef(200.0f);
  float aCrack = LowpassCoef(1800.0f);
  float pre = 0, rumble = 0, crack = 0;
  double phase = 0;
  for (size_t i = 0; i < buf.size(); ++i) {
    float t = T(i);
    // Drops more slowly than in Thump: from 110 towards 40 Hz it is still near 61 Hz after 0.1 s.
    float f = f1 + (f0 - f1) * std::exp(-t * 12.0f);
    phase += static_cast<double>(f) / AudioClip::SampleRate;
    float attack = std::min(1.0f, t / 0.002f);
    float body = static_cast<float>(std::sin(kTwoPi * phase)) * std::exp(-t * 4.0f / len);
    float n = noise.Next();
    // The second stage filters the first one's fresh output, so the order matters. The rumble and
    // the crack share the same noise sample, and the large factor on the rumble makes up for the
    // level lost in two filters.
    pre += a * (n - pre);
    rumble += a * (pre - rumble);
    crack += aCrack * (n - crack);
    buf[i] = p.volume * attack *
             (0.8f * body + 6.0f * rumble * std::exp(-t * 5.0f / len) + 0.5f * crack * std::exp(-t * 60.0f));
  }
  Finish(buf, 0.9f);
  return buf;
}

std::vector<float> Synth::Chime(const Params& p) {
  std::vector<float> buf(Samples(p.duration));
  // Bell tones: the note and its bell partial (2.76 times up), which fades first.
  const float ratios[] = {1.0f, 1.259921f, 1.498307f, 2.0f, 2.519842f};
  // Short sounds squeeze the steps so that the fifth note still gets half the duration: 0.2 s
  // starts it at 0.1 s, while 0.7 s keeps the 60 ms step and starts it at 0.24 s.
  float step = std::min(0.06f, p.duration / 8.0f);
  for (int k = 0; k < 5; ++k) {
    float start = step * static_cast<float>(k);
    float len = p.duration - start;
    if (len <= 0.01f) break;
    float f = p.frequency * ratios[k];
    AddTone(buf, Samples(start), len, f, p.volume * 0.4f, Wave::Sine, Envelope::Pluck(len * 0.7f));
    AddTone(buf, Samples(start), len, f * 2.756f, p.volume * 0.12f, Wave::Sine, Envelope::Pluck(len * 0.25f));
  }
  Finish(buf, 0.9f);
  return buf;
}

// Lays an envelope over finished samples. The length is taken from the buffer itself, so a release
// ends exactly with the last of them.
void Synth::Shape(std::vector<float>& buf, const Envelope& env) {
  float len = static_cast<float>(buf.size()) / AudioClip::SampleRate;
  // Gains never exceed 1, so the peak limit still holds; a release ends at zero by itself.
  for (size_t i = 0; i < buf.size(); ++i) buf[i] *= env.At(T(i), len);
}

// ------------------------------------------------------------------ by name

const std::vector<std::string>& Synth::Names() {
  // Keep this list in step with Generate and DefaultParams. Make refuses a kind that is missing
  // here even if Generate handles it, and one listed only here ends up as a blip with a warning.
  static const std::vector<std::string> names = {
      "blip",      "sweep_up", "sweep_down", "noise_burst", "drum_roll",   "chord_sting",   "chord_sting_minor",
      "coin_ding", "whoosh",   "thump",      "firework",    "arpeggio_up", "arpeggio_down", "boing",
      "tick_run",  "shatter",  "boom",       "chime",       "silence"};
  return names;
}

bool Synth::IsKnown(const std::string& kind) {
  const auto& n = Names();
  return std::find(n.begin(), n.end(), kind) != n.end();
}

// The values are filled in by position, so the field order of Params matters. A zero second
// frequency lets generators that use one derive their own; drum_roll and firework have no
// frequency at all because their generators never read it. An unknown kind returns plain Params
// without a warning.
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
  else if (kind == "boing") p = {180, 440, 0.45f, 0.6f, Wave::Sine, 1};
  else if (kind == "tick_run") p = {1318.5f, 2637, 0.6f, 0.45f, Wave::Square, 1};
  else if (kind == "shatter") p = {2400, 0, 0.5f, 0.6f, Wave::Sine, 17};
  else if (kind == "boom") p = {110, 40, 0.8f, 0.8f, Wave::Sine, 19};
  else if (kind == "chime") p = {1046.5f, 0, 0.7f, 0.55f, Wave::Sine, 1};
  else if (kind == "silence") p = {0, 0, 0.05f, 0, Wave::Sine, 1};
  return p;
}

std::vector<float> Synth::Generate(const std::string& kind, const Params& p) {
  if (kind == "blip") return Blip(p);
  if (kind == "sweep_up") return Sweep(p, true);
  if (kind == "sweep_down") return Sweep(p, false);
  if (kind == "noise_burst") return NoiseBurst(p);
  if (kind == "drum_roll") return DrumRoll(p);
  if (kind == "chord_sting") return ChordSting(p, false);
  if (kind == "chord_sting_minor") return ChordSting(p, true);
  if (kind == "coin_ding") return CoinDing(p);
  if (kind == "whoosh") return Whoosh(p);
  if (kind == "thump") return Thump(p);
  if (kind == "firework") return FireworkCrackle(p);
  if (kind == "arpeggio_up") return Arpeggio(p, true);
  if (kind == "arpeggio_down") return Arpeggio(p, false);
  if (kind == "boing") return Boing(p);
  if (kind == "tick_run") return TickRun(p);
  if (kind == "shatter") return Shatter(p);
  if (kind == "boom") return Boom(p);
  if (kind == "chime") return Chime(p);
  // Skips Finish, as there is nothing to scale or fade.
  if (kind == "silence") return std::vector<float>(Samples(p.duration), 0.0f);
  Log::Warning("Unknown sound kind '" + kind + "'; using a blip");
  // The caller's parameters are dropped as well, since they were meant for another sound.
  return Blip(DefaultParams("blip"));
}

std::shared_ptr<AudioClip> Synth::Make(const std::string& clipName, const std::string& kind, const Params& p) {
  // Checked before Generate so that the warning can name the clip and is logged only once.
  if (!IsKnown(kind)) {
    Log::Warning("Unknown sound kind '" + kind + "' for clip " + clipName + "; using a blip");
    return AudioClip::Make(clipName, Blip(DefaultParams("blip")));
  }
  return AudioClip::Make(clipName, Generate(kind, p));
}

}  // namespace engine
