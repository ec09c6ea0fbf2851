#pragma once
// Hands the sources' plays to the audio backend (the null backend unless the client installs
// another) and applies the master volume.
#include <map>
#include <memory>

#include "engine/audio/AudioBackend.h"
#include "engine/core/Engine.h"

namespace engine {

class AudioSystem : public EngineSystem {
 public:
  AudioSystem();
  ~AudioSystem() override;

  // Replaces the backend (null restores the null backend); main clips playing on the old one stop.
  void SetBackend(std::unique_ptr<AudioBackend> backend);
  AudioBackend& Backend() { return *backend_; }

  float MasterVolume() const { return masterVolume_; }
  void SetMasterVolume(float v);

  void PlayOneShot(const std::shared_ptr<const AudioClip>& clip, float volume);
  void PlayOnSource(unsigned long long sourceId, const std::shared_ptr<const AudioClip>& clip, float volume, bool loop);
  void SetSourceVolume(unsigned long long sourceId, float volume);
  void StopSource(unsigned long long sourceId);

  void FrameEnd() override { backend_->Poll(); }

 private:
  std::unique_ptr<AudioBackend> backend_;
  std::map<unsigned long long, float> sourceVolumes_;  // before the master volume
  float masterVolume_ = 1.0f;
};

}  // namespace engine
