// The game-sound voices of the synthesizer: each has the shape its name promises.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/audio/Synth.h"

using namespace engine;

namespace {

// Zero crossings a second over [a, b) seconds: twice the pitch of a plain tone.
double CrossRate(const std::vector<float>& s, float a, float b) {
  size_t i0 = Synth::Samples(a), i1 = std::min(s.size(), Synth::Samples(b));
  int n = 0;
  for (size_t i = i0 + 1; i < i1; ++i)
    if ((s[i - 1] < 0) != (s[i] < 0)) ++n;
  return n / (b - a);
}

double Rms(const std::vector<float>& s, float a, float b) {
  size_t i0 = Synth::Samples(a), i1 = std::min(s.size(), Synth::Samples(b));
  double sum = 0;
  for (size_t i = i0; i < i1; ++i) sum += static_cast<double>(s[i]) * s[i];
  return i1 > i0 ? std::sqrt(sum / static_cast<double>(i1 - i0)) : 0.0;
}

// Level of one frequency over [a, b) seconds (Goertzel), as the amplitude of a sine there.
double ToneLevel(const std::vector<float>& s, float freq, float a, float b) {
  size_t i0 = Synth::Samples(a), i1 = std::min(s.size(), Synth::Samples(b));
  double w = 2.0 * 3.141592653589793 * freq / AudioClip::SampleRate, k = 2.0 * std::cos(w);
  double s1 = 0, s2 = 0;
  for (size_t i = i0; i < i1; ++i) {
    double s0 = s[i] + k * s1 - s2;
    s2 = s1;
    s1 = s0;
  }
  double power = s1 * s1 + s2 * s2 - k * s1 * s2;
  return 2.0 * std::sqrt(std::max(0.0, power)) / static_cast<double>(i1 - i0);
}

TEST(SynthVoicesTest, TheBoingRisesAndWobbles) {
  Synth::Params p = Synth::DefaultParams("boing");
  p.wave = Synth::Wave::Sine;
  auto s = Synth::Boing(p);
  double start = CrossRate(s, 0.0f, 0.03f) / 2, top = CrossRate(s, 0.3f, 0.4f) / 2;
  EXPECT_NEAR(start, p.frequency, p.frequency * 0.25);
  EXPECT_NEAR(top, p.frequency2, p.frequency2 * 0.15);
  // The wobble: the pitch over short slices early on swings more than it does late.
  auto spread = [&](float a, float b) {
    double lo = 1e9, hi = 0;
    for (float t = a; t < b; t += 0.02f) {
      double r = CrossRate(s, t, t + 0.02f);
      lo = std::min(lo, r);
      hi = std::max(hi, r);
    }
    return hi / lo;
  };
  EXPECT_GT(spread(0.2f, 0.3f), spread(0.38f, 0.44f));
}

TEST(SynthVoicesTest, TheTickRunIsASeriesOfClimbingTicks) {
  Synth::Params p = Synth::DefaultParams("tick_run");
  p.wave = Synth::Wave::Sine;
  auto s = Synth::TickRun(p);
  const float step = 0.06f;
  const int ticks = static_cast<int>((p.duration - 0.05f) / step) + 1;
  ASSERT_GE(ticks, 5);
  for (int k = 0; k < ticks; ++k) {
    float t = step * static_cast<float>(k);
    EXPECT_GT(Rms(s, t + 0.003f, t + 0.02f), 0.05) << "tick " << k;
    EXPECT_LT(Rms(s, t + 0.045f, t + 0.058f), 0.01) << "a gap after tick " << k;
  }
  double first = CrossRate(s, 0.002f, 0.03f) / 2;
  float last = step * static_cast<float>(ticks - 1);
  double top = CrossRate(s, last + 0.002f, last + 0.03f) / 2;
  EXPECT_NEAR(first, p.frequency, p.frequency * 0.1);
  EXPECT_NEAR(top, p.frequency2, p.frequency2 * 0.1);
}

TEST(SynthVoicesTest, TheShatterIsBrightAndItsPiecesFollowTheSeed) {
  Synth::Params p = Synth::DefaultParams("shatter");
  auto a = Synth::Shatter(p);
  // Glass: most crossings come from far above the lowest ping.
  EXPECT_GT(CrossRate(a, 0.0f, 0.05f) / 2, p.frequency);
  EXPECT_GT(Rms(a, 0.0f, 0.05f), 3 * Rms(a, 0.15f, 0.35f));  // loud crack...
  EXPECT_GT(Rms(a, 0.15f, 0.35f), 0.01);                     // ...pieces still falling after it
  Synth::Params q = p;
  q.seed += 1;
  EXPECT_NE(Synth::Shatter(q), a);
  EXPECT_EQ(Synth::Shatter(p), a);
}

TEST(SynthVoicesTest, TheBoomIsDeepAndRingsOut) {
  Synth::Params p = Synth::DefaultParams("boom");
  auto s = Synth::Boom(p);
  EXPECT_LT(CrossRate(s, 0.2f, 0.5f) / 2, 400.0);  // a rumble, not a hiss
  EXPECT_GT(Rms(s, 0.3f, 0.5f), 0.02);             // still heard well after the hit
  EXPECT_GT(Rms(s, 0.0f, 0.1f), Rms(s, 0.5f, 0.7f));
}

TEST(SynthVoicesTest, TheChimeClimbsAMajorChord) {
  Synth::Params p = Synth::DefaultParams("chime");
  auto s = Synth::Chime(p);
  const float ratios[] = {1.0f, 1.259921f, 1.498307f, 2.0f, 2.519842f};
  const float step = std::min(0.06f, p.duration / 8.0f);
  // Each note of the chord enters on its step: its tone is absent just before and strong just after.
  for (int k = 1; k < 5; ++k) {
    float t = step * static_cast<float>(k), f = p.frequency * ratios[k];
    double before = ToneLevel(s, f, t - 0.04f, t), after = ToneLevel(s, f, t + 0.002f, t + 0.042f);
    EXPECT_GT(after, 4 * before) << "note " << k;
    EXPECT_GT(after, 0.02) << "note " << k;
  }
}

TEST(SynthVoicesTest, ShapingFadesTheTailAndEndsInSilence) {
  Synth::Params p = Synth::DefaultParams("sweep_up");
  auto plain = Synth::Sweep(p, true);
  auto shaped = plain;
  Synth::Shape(shaped, Envelope{0.0f, 0.0f, 1.0f, p.duration * 0.5f});
  ASSERT_EQ(shaped.size(), plain.size());
  float d = p.duration;
  EXPECT_NEAR(Rms(shaped, 0.0f, d * 0.4f), Rms(plain, 0.0f, d * 0.4f), 1e-6);
  EXPECT_LT(Rms(shaped, d * 0.8f, d), 0.5 * Rms(plain, d * 0.8f, d));
  EXPECT_EQ(shaped.back(), 0.0f);
  // A neutral envelope leaves the sound alone.
  auto neutral = plain;
  Synth::Shape(neutral, Envelope{0.0f, 0.0f, 1.0f, 0.0f});
  EXPECT_EQ(neutral, plain);
}

TEST(SynthVoicesTest, GenerateAndMakeAgree) {
  for (const char* kind : {"boing", "tick_run", "shatter", "boom", "chime"}) {
    Synth::Params p = Synth::DefaultParams(kind);
    EXPECT_EQ(Synth::Make(kind, kind, p)->Samples(), Synth::Generate(kind, p)) << kind;
  }
}

}  // namespace
