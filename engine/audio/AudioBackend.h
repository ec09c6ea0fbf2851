#pragma once
// Where sources' plays go to be heard. The headless build uses NullAudioBackend; the client uses
// the SDL_mixer backend (engine/audio/sdl). Volumes are 0..1.
// One-shots overlap freely; each source has at most one main clip (music), keyed by the source's id,
// which plays once or loops until stopped or replaced.
#include <memory>

#include "engine/audio/AudioClip.h"

namespace engine {

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  virtual void PlayOneShot(const std::shared_ptr<const AudioClip>& clip, float volume) = 0;
  virtual void PlayOnSource(unsigned long long sourceId, const std::shared_ptr<const AudioClip>& clip, float volume,
                            bool loop) = 0;
  virtual void SetSourceVolume(unsigned long long sourceId, float volume) = 0;
  virtual void StopSource(unsigned long long sourceId) = 0;
  virtual void StopAll() = 0;
  // Once a frame (end of frame): a backend that prepares clips in the background starts the ones
  // that have become ready.
  virtual void Poll() {}
};

}  // namespace engine
