#pragma once
// A sound: mono samples in [-1, 1] at 44.1 kHz, with a name (what play records and logs show).
// Clips are shared between the sources and the backend through shared_ptr; each has a process-wide
// id that the backend keys its chunks by.
//
// A clip can be made from a recipe instead of samples: the samples are made on the first call that
// needs them (from any thread, once), so a clip that is only named in play records, as in the
// headless runner, is never synthesized. The same recipe always gives the same samples.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

class AudioClip {
 public:
  static constexpr int SampleRate = 44100;

  using Recipe = std::function<std::vector<float>()>;

  AudioClip(std::string name, std::vector<float> samples);
  AudioClip(std::string name, Recipe recipe, std::string inputs = {});
  static std::shared_ptr<AudioClip> Make(std::string name, std::vector<float> samples) {
    return std::make_shared<AudioClip>(std::move(name), std::move(samples));
  }
  // Samples made from `recipe` when first needed. `inputs` names everything they depend on besides
  // the code (equal inputs, equal samples): with it the samples may come from, and go to, the clip
  // cache (AudioClipCache) instead of the recipe; empty: always the recipe.
  static std::shared_ptr<AudioClip> MakeLazy(std::string name, Recipe recipe, std::string inputs = {}) {
    return std::make_shared<AudioClip>(std::move(name), std::move(recipe), std::move(inputs));
  }

  const std::string& Name() const { return name_; }
  const std::vector<float>& Samples() const {
    Ensure();
    return samples_;
  }
  size_t SampleCount() const { return Samples().size(); }
  float Length() const { return static_cast<float>(SampleCount()) / SampleRate; }
  // Whether the samples exist yet (a lazy clip nobody needed has none).
  bool IsSynthesized() const { return ready_.load(std::memory_order_acquire); }
  unsigned long long Id() const { return id_; }
  // Largest absolute sample and root mean square, for checks.
  float Peak() const;
  float Rms() const;
  // 16-bit signed PCM, clamped.
  std::vector<int16_t> ToInt16() const;

 private:
  void Ensure() const;

  std::string name_;
  mutable std::vector<float> samples_;
  mutable Recipe recipe_;  // emptied once used
  std::string inputs_;
  mutable std::once_flag made_;
  mutable std::atomic<bool> ready_{false};
  unsigned long long id_;
};

}  // namespace engine
