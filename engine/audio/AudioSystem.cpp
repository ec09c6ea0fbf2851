/*
 * Sits between the sources and one backend, multiplying each volume by the master volume on the
 * way. The map keeps the unscaled volume of each source given a main clip, from its play until its
 * stop or a change of backend.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>

#include "engine/audio/NullAudioBackend.h"

namespace engine {

AudioSystem::AudioSystem() : backend_(std::make_unique<NullAudioBackend>()) {}

AudioSystem::~AudioSystem() {
  if (backend_) backend_->StopAll();
}

void AudioSystem::SetBackend(std::unique_ptr<AudioBackend> backend) {
  if (backend_) backend_->StopAll();
  // Main clips do not carry over, so volume changes for them are ignored until they are played
  // again.
  sourceVolumes_.clear();
  backend_ = backend ? std::move(backend) : std::make_unique<NullAudioBackend>();
}

void AudioSystem::SetMasterVolume(float v) {
  masterVolume_ = std::clamp(v, 0.0f, 1.0f);
  // Scaling starts from the stored volume, so changes never compound: 0.8 at master 0.5 gives 0.4,
  // and back at master 1 gives 0.8.
  for (auto& [id, vol] : sourceVolumes_) backend_->SetSourceVolume(id, vol * masterVolume_);
}

void AudioSystem::PlayOneShot(const std::shared_ptr<const AudioClip>& clip, float volume) {
  if (clip) backend_->PlayOneShot(clip, volume * masterVolume_);
}

void AudioSystem::PlayOnSource(unsigned long long sourceId, const std::shared_ptr<const AudioClip>& clip, float volume,
                               bool loop) {
  if (!clip) return;
  sourceVolumes_[sourceId] = volume;
  backend_->PlayOnSource(sourceId, clip, volume * masterVolume_, loop);
}

void AudioSystem::SetSourceVolume(unsigned long long sourceId, float volume) {
  auto it = sourceVolumes_.find(sourceId);
  if (it == sourceVolumes_.end()) return;
  it->second = volume;
  backend_->SetSourceVolume(sourceId, volume * masterVolume_);
}

void AudioSystem::StopSource(unsigned long long sourceId) {
  sourceVolumes_.erase(sourceId);
  backend_->StopSource(sourceId);
}

}  // namespace engine
