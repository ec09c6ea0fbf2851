#pragma once
// Sound through SDL_mixer. Open() opens the audio device (44.1 kHz, 16-bit); without a device it
// fails, says why in Error(), and the backend stays silent (sources still record their plays).
// With SDL_AUDIODRIVER=dummy the device opens and plays into nothing.
//
// Clips are converted once to the device's rate and channel count and kept, keyed by clip id.
// A source's main clip (the music) whose samples are not made yet is made and converted on a worker
// thread and starts playing on the first Poll after it is ready, so a long recipe never stalls a
// frame (the music starts a moment late instead); stopping or replacing it before then cancels
// the start. One-shots are short and are made at once, since they must sound when asked.
// Channels 0-3 belong to sources' main clips (music), one per source; one-shots share channels 4-19
// and, when all are busy, take over the one playing longest.
#include <cstdint>
#include <future>
#include <map>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"

struct Mix_Chunk;

namespace engine {

class SdlMixerBackend : public AudioBackend {
 public:
  static constexpr int SourceChannels = 4;
  static constexpr int EffectChannels = 16;

  SdlMixerBackend() = default;
  ~SdlMixerBackend() override;
  SdlMixerBackend(const SdlMixerBackend&) = delete;
  SdlMixerBackend& operator=(const SdlMixerBackend&) = delete;

  bool Open();
  void Close();
  bool IsOpen() const { return open_; }
  const std::string& Error() const { return error_; }
  // The device's format once open ("44100 Hz, 2 channels").
  std::string Description() const;

  void PlayOneShot(const std::shared_ptr<const AudioClip>& clip, float volume) override;
  void PlayOnSource(unsigned long long sourceId, const std::shared_ptr<const AudioClip>& clip, float volume,
                    bool loop) override;
  void SetSourceVolume(unsigned long long sourceId, float volume) override;
  void StopSource(unsigned long long sourceId) override;
  void StopAll() override;
  void Poll() override;
  // Whether the source's main clip is sounding now (false while it is still being made).
  bool SourcePlaying(unsigned long long sourceId) const;
  // Main clips asked for and still being made.
  size_t WaitingSources() const { return waiting_.size(); }

 private:
  struct Converted {
    std::vector<int16_t> pcm;
    Mix_Chunk* chunk = nullptr;
  };
  struct Waiting {
    std::shared_ptr<const AudioClip> clip;
    float volume = 1;
    bool loop = false;
  };
  static std::vector<int16_t> Convert(const std::vector<float>& src, int frequency, int channels);
  Mix_Chunk* Keep(unsigned long long clipId, std::vector<int16_t> pcm);
  Mix_Chunk* ChunkFor(const AudioClip& clip);
  int ChannelForSource(unsigned long long sourceId);
  void Start(int channel, Mix_Chunk* chunk, float volume, bool loop);

  bool open_ = false;
  bool ownsAudio_ = false;
  int frequency_ = 0;
  int channels_ = 0;
  std::string error_;
  std::map<unsigned long long, Converted> chunks_;
  std::map<unsigned long long, int> sourceChannel_;
  // Converted samples in the making, by clip id, and the sources waiting for them.
  std::map<unsigned long long, std::future<std::vector<int16_t>>> making_;
  std::map<unsigned long long, Waiting> waiting_;
};

}  // namespace engine
