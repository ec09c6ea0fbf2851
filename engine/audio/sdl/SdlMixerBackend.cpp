#include "engine/audio/sdl/SdlMixerBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "engine/core/Log.h"

namespace engine {

namespace {
constexpr int kEffectTag = 1;
// The device plays the clips' own format, 44.1 kHz mono floats, and SDL converts each callback's
// worth to whatever the hardware takes. A chunk is then the clip's samples themselves: a 16-bit
// stereo copy of every clip played (2.6 MB for the music alone) stays unmade.
constexpr int kDeviceFrequency = AudioClip::SampleRate;
constexpr Uint16 kDeviceFormat = AUDIO_F32SYS;
constexpr int kDeviceChannels = 1;
constexpr int kDeviceChunkFrames = 1024;
int OpenMixer() { return Mix_OpenAudioDevice(kDeviceFrequency, kDeviceFormat, kDeviceChannels, kDeviceChunkFrames, nullptr, 0); }
int MixVolume(float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }
}  // namespace

SdlMixerBackend::~SdlMixerBackend() { Close(); }

namespace {
// Starts SDL's audio with `driver` (empty: SDL's choice). On the main thread: SDL counts its
// subsystems' users without a lock.
int InitAudio(const std::string& driver) {
  if (!driver.empty()) SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, driver.c_str(), SDL_HINT_OVERRIDE);
  const int r = SDL_InitSubSystem(SDL_INIT_AUDIO);
  if (!driver.empty()) SDL_ResetHint(SDL_HINT_AUDIODRIVER);
  return r;
}
}  // namespace

bool SdlMixerBackend::Open(const OpenOptions& options) {
  OpenInBackground(options);
  FinishOpening();
  return open_;
}

bool SdlMixerBackend::Open() { return Open(OpenOptions()); }

void SdlMixerBackend::OpenInBackground(const OpenOptions& options) {
  if (open_ || opening_.valid()) return;
  bool owns = false;
  std::string fallbackFrom;
  if (SDL_WasInit(SDL_INIT_AUDIO) == 0) {
    int r = InitAudio(options.driver);
    if (r != 0 && options.dummyWhenNoDevice && options.driver != "dummy") {
      fallbackFrom = SDL_GetError();
      r = InitAudio("dummy");
    }
    if (r != 0) {
      Opened failed;
      failed.error = std::string("no audio: ") + SDL_GetError();
      Adopt(std::move(failed));
      return;
    }
    owns = true;
  }
  opening_ = std::async(std::launch::async, [dummy = options.dummyWhenNoDevice, owns, fallbackFrom] {
    Opened o = OpenDevice(dummy, owns);
    if (o.ok && o.fallbackFrom.empty()) o.fallbackFrom = fallbackFrom;
    return o;
  });
}

// On the worker: only SDL's audio and SDL_mixer, which nothing else touches until it is done.
SdlMixerBackend::Opened SdlMixerBackend::OpenDevice(bool dummyWhenNoDevice, bool ownsAudio) {
  Opened o;
  o.ownsAudio = ownsAudio;
  if (OpenMixer() != 0) {
    const std::string why = Mix_GetError();
    const char* current = SDL_GetCurrentAudioDriver();
    const bool canFallBack = dummyWhenNoDevice && ownsAudio && !(current && std::string(current) == "dummy");
    // Restarting the audio on another driver leaves SDL's count of its users as it is.
    if (!canFallBack || SDL_AudioInit("dummy") != 0 || OpenMixer() != 0) {
      o.error = "cannot open the audio device: " + why;
      return o;
    }
    o.fallbackFrom = why;
  }
  Uint16 format = 0;
  Mix_QuerySpec(&o.frequency, &format, &o.channels);
  if (format != kDeviceFormat || o.channels != kDeviceChannels || o.frequency != kDeviceFrequency) {
    o.error = "unexpected audio format";
    Mix_CloseAudio();
    return o;
  }
  Mix_AllocateChannels(SourceChannels + EffectChannels);
  Mix_ReserveChannels(SourceChannels);
  Mix_GroupChannels(SourceChannels, SourceChannels + EffectChannels - 1, kEffectTag);
  o.ok = true;
  return o;
}

void SdlMixerBackend::FinishOpening() {
  if (opening_.valid()) Adopt(opening_.get());
}

void SdlMixerBackend::Adopt(Opened o) {
  if (!o.ok) {
    error_ = o.error;
    Log::Warning("Audio is off (" + error_ + "); sounds are recorded but not heard");
    if (o.ownsAudio) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    waiting_.clear();
    earlyOneShots_.clear();
    return;
  }
  open_ = true;
  ownsAudio_ = o.ownsAudio;
  frequency_ = o.frequency;
  channels_ = o.channels;
  error_.clear();
  if (!o.fallbackFrom.empty())
    Log::Warning("No sound device (" + o.fallbackFrom + "); sounds play into SDL's dummy driver");
  Log::Message("Audio: " + Description());
  // What was asked while the device opened, in the order it was asked within each kind.
  auto sources = std::move(waiting_);
  auto oneShots = std::move(earlyOneShots_);
  waiting_.clear();
  earlyOneShots_.clear();
  for (auto& [id, w] : sources) PlayOnSource(id, w.clip, w.volume, w.loop);
  for (auto& shot : oneShots) PlayOneShot(shot.clip, shot.volume);
}

void SdlMixerBackend::Close() {
  // An open still under way is waited for (its worker is using SDL's audio); what it kept is dropped.
  waiting_.clear();
  earlyOneShots_.clear();
  FinishOpening();
  if (!open_) return;
  Mix_HaltChannel(-1);
  waiting_.clear();
  // A clip still being made is waited for: its worker reads the clip.
  making_.clear();
  for (auto& [id, c] : chunks_)
    if (c.chunk) Mix_FreeChunk(c.chunk);
  chunks_.clear();
  sourceChannel_.clear();
  Mix_CloseAudio();
  if (ownsAudio_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  ownsAudio_ = false;
  open_ = false;
}

std::string SdlMixerBackend::Description() const {
  if (!open_) return "closed";
  return std::to_string(frequency_) + " Hz, " + std::to_string(channels_) + (channels_ == 1 ? " channel" : " channels");
}

std::vector<float> SdlMixerBackend::ClampedCopy(const std::vector<float>& in_samples) {
  // A clip's samples are meant to lie in [-1, 1]; one that strays is clipped once, here, as the
  // hardware would, and not again for every play at each volume.
  const bool inRange = std::all_of(in_samples.begin(), in_samples.end(), [](float s) { return s >= -1.0f && s <= 1.0f; });
  if (inRange) return {};
  std::vector<float> out(in_samples.size());
  std::transform(in_samples.begin(), in_samples.end(), out.begin(), [](float s) { return std::clamp(s, -1.0f, 1.0f); });
  return out;
}

Mix_Chunk* SdlMixerBackend::Keep(const std::shared_ptr<const AudioClip>& clip, std::vector<float> clamped) {
  // Made twice (on a worker and at once for a play that could not wait): the first one stays.
  if (auto it = chunks_.find(clip->Id()); it != chunks_.end()) return it->second.chunk;
  Playable p;
  p.clip = clip;
  p.clamped = std::move(clamped);
  // The chunk points into the clip's samples (or their clipped copy), which the entry keeps alive;
  // freeing the chunk leaves them alone.
  const std::vector<float>& samples = p.clamped.empty() ? clip->Samples() : p.clamped;
  if (!samples.empty())
    p.chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(const_cast<float*>(samples.data())),
                                static_cast<Uint32>(samples.size() * sizeof(float)));
  Mix_Chunk* chunk = p.chunk;
  chunks_.emplace(clip->Id(), std::move(p));
  return chunk;
}

Mix_Chunk* SdlMixerBackend::ChunkFor(const std::shared_ptr<const AudioClip>& clip) {
  auto it = chunks_.find(clip->Id());
  if (it != chunks_.end()) return it->second.chunk;
  return Keep(clip, ClampedCopy(clip->Samples()));
}

int SdlMixerBackend::ChannelForSource(unsigned long long sourceId) {
  auto it = sourceChannel_.find(sourceId);
  if (it != sourceChannel_.end()) return it->second;
  for (int ch = 0; ch < SourceChannels; ++ch) {
    bool used = false;
    for (auto& [id, c] : sourceChannel_) used = used || c == ch;
    if (!used) {
      sourceChannel_[sourceId] = ch;
      return ch;
    }
  }
  return -1;
}

void SdlMixerBackend::PlayOneShot(const std::shared_ptr<const AudioClip>& clip, float volume) {
  if (!clip) return;
  if (!open_) {
    // No more can sound together than there are effect channels: the oldest would be taken over.
    if (opening_.valid()) {
      earlyOneShots_.push_back({clip, volume});
      if (earlyOneShots_.size() > static_cast<size_t>(EffectChannels)) earlyOneShots_.erase(earlyOneShots_.begin());
    }
    return;
  }
  Mix_Chunk* chunk = ChunkFor(clip);
  if (!chunk) return;
  int ch = Mix_GroupAvailable(kEffectTag);
  if (ch < 0) ch = Mix_GroupOldest(kEffectTag);
  if (ch < 0) return;
  Mix_HaltChannel(ch);
  Mix_Volume(ch, MixVolume(volume));
  Mix_PlayChannel(ch, chunk, 0);
}

void SdlMixerBackend::Start(int channel, Mix_Chunk* chunk, float volume, bool loop) {
  Mix_HaltChannel(channel);
  Mix_Volume(channel, MixVolume(volume));
  Mix_PlayChannel(channel, chunk, loop ? -1 : 0);
}

void SdlMixerBackend::PlayOnSource(unsigned long long sourceId, const std::shared_ptr<const AudioClip>& clip,
                                   float volume, bool loop) {
  if (!clip) return;
  if (!open_) {
    if (opening_.valid()) waiting_[sourceId] = {clip, volume, loop};
    return;
  }
  int ch = ChannelForSource(sourceId);
  if (ch < 0) return;
  waiting_.erase(sourceId);
  if (chunks_.count(clip->Id()) || clip->IsSynthesized()) {
    Mix_Chunk* chunk = ChunkFor(clip);
    if (chunk) Start(ch, chunk, volume, loop);
    return;
  }
  // The old clip stops now, as with any new play; the new one starts once made.
  Mix_HaltChannel(ch);
  waiting_[sourceId] = {clip, volume, loop};
  if (!making_.count(clip->Id()))
    making_[clip->Id()] = {clip, std::async(std::launch::async, [clip] { return ClampedCopy(clip->Samples()); })};
}

void SdlMixerBackend::Poll() {
  if (opening_.valid() && opening_.wait_for(std::chrono::seconds(0)) == std::future_status::ready) FinishOpening();
  if (!open_) return;
  for (auto it = making_.begin(); it != making_.end();) {
    if (it->second.samples.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
      ++it;
      continue;
    }
    Keep(it->second.clip, it->second.samples.get());
    it = making_.erase(it);
  }
  for (auto it = waiting_.begin(); it != waiting_.end();) {
    auto chunk = chunks_.find(it->second.clip->Id());
    auto channel = sourceChannel_.find(it->first);
    if (chunk == chunks_.end() || channel == sourceChannel_.end()) {
      ++it;
      continue;
    }
    if (chunk->second.chunk) Start(channel->second, chunk->second.chunk, it->second.volume, it->second.loop);
    it = waiting_.erase(it);
  }
}

bool SdlMixerBackend::SourcePlaying(unsigned long long sourceId) const {
  if (!open_) return false;
  auto it = sourceChannel_.find(sourceId);
  return it != sourceChannel_.end() && Mix_Playing(it->second) != 0;
}

int SdlMixerBackend::OneShotsPlaying() const {
  if (!open_) return 0;
  int n = 0;
  for (int ch = SourceChannels; ch < SourceChannels + EffectChannels; ++ch) n += Mix_Playing(ch) != 0 ? 1 : 0;
  return n;
}

void SdlMixerBackend::SetSourceVolume(unsigned long long sourceId, float volume) {
  if (!Accepting()) return;
  auto it = sourceChannel_.find(sourceId);
  if (it != sourceChannel_.end()) Mix_Volume(it->second, MixVolume(volume));
  auto w = waiting_.find(sourceId);
  if (w != waiting_.end()) w->second.volume = volume;
}

void SdlMixerBackend::StopSource(unsigned long long sourceId) {
  if (!Accepting()) return;
  waiting_.erase(sourceId);
  auto it = sourceChannel_.find(sourceId);
  if (it == sourceChannel_.end()) return;
  Mix_HaltChannel(it->second);
  sourceChannel_.erase(it);
}

void SdlMixerBackend::StopAll() {
  if (!Accepting()) return;
  if (open_) Mix_HaltChannel(-1);
  sourceChannel_.clear();
  waiting_.clear();
  earlyOneShots_.clear();
}

}  // namespace engine
