#pragma once
// A sound: mono samples in [-1, 1] at 44.1 kHz, with a name (what play records and logs show).
// Clips are shared between the sources and the backend through shared_ptr; each has a process-wide
// id that the backend keys its converted copies by.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioClip {
 public:
  static constexpr int SampleRate = 44100;

  AudioClip(std::string name, std::vector<float> samples);
  static std::shared_ptr<AudioClip> Make(std::string name, std::vector<float> samples) {
    return std::make_shared<AudioClip>(std::move(name), std::move(samples));
  }

  const std::string& Name() const { return name_; }
  const std::vector<float>& Samples() const { return samples_; }
  size_t SampleCount() const { return samples_.size(); }
  float Length() const { return static_cast<float>(samples_.size()) / SampleRate; }
  unsigned long long Id() const { return id_; }
  // Largest absolute sample and root mean square, for checks.
  float Peak() const;
  float Rms() const;
  // 16-bit signed PCM, clamped.
  std::vector<int16_t> ToInt16() const;

 private:
  std::string name_;
  std::vector<float> samples_;
  unsigned long long id_;
};

}  // namespace engine
