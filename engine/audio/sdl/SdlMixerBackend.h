#pragma once
// Sound through SDL_mixer. Open() opens the audio device (44.1 kHz mono floats, the clips' own
// format; SDL converts for the hardware); without a device it
// fails, says why in Error(), and the backend stays silent (sources still record their plays).
// With SDL_AUDIODRIVER=dummy (or OpenOptions::driver "dummy") the device opens and plays into nothing.
//
// Opening a device can take a tenth of a second or more (a sound server to reach, a missing card
// whose driver is torn down before the fallback), so the client opens it with OpenInBackground: the
// SDL calls run on a worker, and whatever is asked meanwhile is kept (each source's main clip with
// its volume, the newest EffectChannels one-shots) and starts on the first Poll that finds the
// device open. Until then the worker alone touches SDL's audio; the main thread only looks at the
// result once the worker has handed it over, so the two never share state.
//
// A clip's chunk plays the clip's own samples (keyed by clip id, the clip kept alive with it): no
// copy is made unless a sample strays outside [-1, 1], which is clipped once.
// A source's main clip (the music) whose samples are not made yet is made on a worker
// thread and starts playing on the first Poll after it is ready, so a long recipe never stalls a
// frame (the music starts a moment late instead); stopping or replacing it before then cancels
// the start. One-shots are short and are made at once, since they must sound when asked.
// Channels 0-3 belong to sources' main clips (music), one per source; one-shots share channels 4-19
// and, when all are busy, take over the one playing longest.
#include <cstdint>
#include <future>
#include <memory>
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

  struct OpenOptions {
    // SDL audio driver to use ("dummy": no sound device); empty: SDL's own choice.
    std::string driver;
    // When the chosen driver has no device, play into SDL's dummy driver instead, so the game runs
    // the same (silently) on a machine without sound.
    bool dummyWhenNoDevice = false;
  };
  bool Open(const OpenOptions& options);
  bool Open();
  // Returns at once; the device is open from the first Poll after the worker is done (IsOpen).
  void OpenInBackground(const OpenOptions& options);
  // Waits for an open in the background to end (the plays kept meanwhile start, as in Poll).
  void FinishOpening();
  void Close();
  bool IsOpen() const { return open_; }
  bool IsOpening() const { return opening_.valid(); }
  const std::string& Error() const { return error_; }
  // The device's format once open ("44100 Hz, 1 channel").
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
  // One-shots sounding now.
  int OneShotsPlaying() const;
  // Main clips asked for and still being made (or waiting for the device to open).
  size_t WaitingSources() const { return waiting_.size(); }

 private:
  struct Playable {
    std::shared_ptr<const AudioClip> clip;  // whose samples the chunk plays
    std::vector<float> clamped;             // or these, when some of them strayed outside [-1, 1]
    Mix_Chunk* chunk = nullptr;
  };
  struct Making {
    std::shared_ptr<const AudioClip> clip;
    std::future<std::vector<float>> samples;  // ClampedCopy's result
  };
  struct Waiting {
    std::shared_ptr<const AudioClip> clip;
    float volume = 1;
    bool loop = false;
  };
  struct OneShot {
    std::shared_ptr<const AudioClip> clip;
    float volume = 1;
  };
  // What the opening worker hands back (it touches nothing of ours).
  struct Opened {
    bool ok = false;
    bool ownsAudio = false;
    int frequency = 0;
    int channels = 0;
    std::string error;
    std::string fallbackFrom;  // the driver's error when the dummy driver took over
  };
  static Opened OpenDevice(bool dummyWhenNoDevice, bool ownsAudio);
  void Adopt(Opened opened);
  // Taking plays: open, or opening (kept until it is).
  bool Accepting() const { return open_ || opening_.valid(); }
  // The samples clipped to [-1, 1]; empty when none needed it.
  static std::vector<float> ClampedCopy(const std::vector<float>& in_samples);
  Mix_Chunk* Keep(const std::shared_ptr<const AudioClip>& clip, std::vector<float> clamped);
  Mix_Chunk* ChunkFor(const std::shared_ptr<const AudioClip>& clip);
  int ChannelForSource(unsigned long long sourceId);
  void Start(int channel, Mix_Chunk* chunk, float volume, bool loop);

  bool open_ = false;
  bool ownsAudio_ = false;
  int frequency_ = 0;
  int channels_ = 0;
  std::string error_;
  std::map<unsigned long long, Playable> chunks_;
  std::map<unsigned long long, int> sourceChannel_;
  // Clips being made, by clip id, and the sources waiting for them.
  std::map<unsigned long long, Making> making_;
  std::map<unsigned long long, Waiting> waiting_;
  // While the device opens: its result, and the one-shots asked for meanwhile (oldest first).
  std::future<Opened> opening_;
  std::vector<OneShot> earlyOneShots_;
};

}  // namespace engine
