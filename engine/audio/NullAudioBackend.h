#pragma once
// Plays nothing; counts what it was asked, so tests can see plays reached the backend.
#include <map>

#include "engine/audio/AudioBackend.h"

namespace engine {

class NullAudioBackend : public AudioBackend {
 public:
  void PlayOneShot(const std::shared_ptr<const AudioClip>&, float volume) override {
    ++oneShots;
    lastVolume = volume;
  }
  void PlayOnSource(unsigned long long id, const std::shared_ptr<const AudioClip>&, float volume, bool) override {
    sources[id] = volume;
  }
  void SetSourceVolume(unsigned long long id, float volume) override {
    auto it = sources.find(id);
    if (it != sources.end()) it->second = volume;
  }
  void StopSource(unsigned long long id) override { sources.erase(id); }
  void StopAll() override { sources.clear(); }

  int oneShots = 0;
  float lastVolume = 0;
  std::map<unsigned long long, float> sources;  // sources playing a main clip, with their volume
};

}  // namespace engine
