#pragma once
// A coarse fingerprint of a sound, to tell clips apart the way an ear would: how long it is, where
// its energy sits in the spectrum, and how its loudness moves over time.
#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace sound_test {

struct Signature {
  float length = 0;            // seconds
  std::vector<double> bands;   // share of the energy in each of 16 log-spaced bands (sums to 1)
  std::vector<double> contour; // RMS of 12 equal slices of the clip, over the loudest slice
};

inline void Fft(std::vector<std::complex<double>>& a) {
  const size_t n = a.size();
  for (size_t i = 1, j = 0; i < n; ++i) {
    size_t bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(a[i], a[j]);
  }
  for (size_t len = 2; len <= n; len <<= 1) {
    double ang = -2.0 * 3.14159265358979323846 / static_cast<double>(len);
    std::complex<double> w(std::cos(ang), std::sin(ang));
    for (size_t i = 0; i < n; i += len) {
      std::complex<double> x(1);
      for (size_t k = 0; k < len / 2; ++k) {
        std::complex<double> u = a[i + k], v = a[i + k + len / 2] * x;
        a[i + k] = u + v;
        a[i + k + len / 2] = u - v;
        x *= w;
      }
    }
  }
}

inline Signature Sign(const engine::AudioClip& clip) {
  const std::vector<float>& s = clip.Samples();
  Signature sig;
  sig.length = clip.Length();

  constexpr size_t kFrame = 1024;
  constexpr int kBands = 16;
  const double fLo = 50.0, fHi = 16000.0;
  sig.bands.assign(kBands, 0.0);
  for (size_t start = 0; start < s.size(); start += kFrame / 2) {
    std::vector<std::complex<double>> a(kFrame);
    for (size_t i = 0; i < kFrame; ++i) {
      double w = 0.5 - 0.5 * std::cos(2.0 * 3.14159265358979323846 * static_cast<double>(i) / (kFrame - 1));
      a[i] = start + i < s.size() ? s[start + i] * w : 0.0;
    }
    Fft(a);
    for (size_t k = 1; k < kFrame / 2; ++k) {
      double f = static_cast<double>(k) * engine::AudioClip::SampleRate / kFrame;
      if (f < fLo || f >= fHi) continue;
      int b = static_cast<int>(std::log(f / fLo) / std::log(fHi / fLo) * kBands);
      sig.bands[static_cast<size_t>(std::clamp(b, 0, kBands - 1))] += std::norm(a[k]);
    }
  }
  double total = 0;
  for (double e : sig.bands) total += e;
  if (total > 0)
    for (double& e : sig.bands) e /= total;

  constexpr size_t kSlices = 12;
  sig.contour.assign(kSlices, 0.0);
  for (size_t k = 0; k < kSlices && !s.empty(); ++k) {
    size_t a = s.size() * k / kSlices, b = std::max(a + 1, s.size() * (k + 1) / kSlices);
    double sum = 0;
    for (size_t i = a; i < b && i < s.size(); ++i) sum += static_cast<double>(s[i]) * s[i];
    sig.contour[k] = std::sqrt(sum / static_cast<double>(b - a));
  }
  double top = *std::max_element(sig.contour.begin(), sig.contour.end());
  if (top > 0)
    for (double& c : sig.contour) c /= top;
  return sig;
}

// 0 for the same sound; about 1 or more for sounds that share nothing.
inline double Distance(const Signature& a, const Signature& b) {
  double len = std::fabs(a.length - b.length) / std::max({a.length, b.length, 1e-3f});
  double spectrum = 0, shape = 0;
  for (size_t i = 0; i < a.bands.size(); ++i) spectrum += std::fabs(a.bands[i] - b.bands[i]);
  for (size_t i = 0; i < a.contour.size(); ++i) shape += std::fabs(a.contour[i] - b.contour[i]);
  return len + 0.5 * spectrum + shape / static_cast<double>(a.contour.size());
}

}  // namespace sound_test
