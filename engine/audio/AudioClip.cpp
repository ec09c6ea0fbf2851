/*
 * Holds a clip's samples, either given at construction or made from a recipe on first need.
 * Everything that reads them calls Ensure first, which makes them once even when several threads
 * ask together; afterwards they are only read.
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "engine/audio/AudioClipCache.h"

namespace engine {

namespace {
std::atomic<unsigned long long> gNextClipId{1};
}

AudioClip::AudioClip(std::string name, std::vector<float> samples)
    : name_(std::move(name)), samples_(std::move(samples)), ready_(true), id_(gNextClipId++) {}

AudioClip::AudioClip(std::string name, Recipe recipe, std::string inputs)
    : name_(std::move(name)), recipe_(std::move(recipe)), inputs_(std::move(inputs)), id_(gNextClipId++) {}

void AudioClip::Ensure() const {
  std::call_once(made_, [this] {
    if (recipe_) {
      // If making the samples throws, the once flag stays unset and the recipe is kept, so a later
      // call tries again.
      samples_ = AudioClipCache::LoadOrMake(name_, inputs_, recipe_);
      recipe_ = nullptr;
    }
    // Pairs with the acquire load in IsSynthesized: a thread that sees true also sees the finished
    // samples.
    ready_.store(true, std::memory_order_release);
  });
}


float AudioClip::Peak() const {
  Ensure();
  float p = 0;
  for (float s : samples_) p = std::max(p, std::fabs(s));
  return p;
}

float AudioClip::Rms() const {
  Ensure();
  if (samples_.empty()) return 0;
  double sum = 0;
  for (float s : samples_) sum += static_cast<double>(s) * s;
  return static_cast<float>(std::sqrt(sum / static_cast<double>(samples_.size())));
}

std::vector<int16_t> AudioClip::ToInt16() const {
  Ensure();
  std::vector<int16_t> out(samples_.size());
  for (size_t i = 0; i < samples_.size(); ++i) {
    float s = std::clamp(samples_[i], -1.0f, 1.0f);
    // The result stays within -32767..32767, so -32768 never occurs; 0.5 becomes 16384.
    out[i] = static_cast<int16_t>(std::lround(s * 32767.0f));
  }
  return out;
}

}  // namespace engine
