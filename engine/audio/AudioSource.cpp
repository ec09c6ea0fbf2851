/*
 * Turns play requests on a component into calls on the engine's audio system, keyed by the
 * component's instance id, and records each accepted request before passing it on. The main clip's
 * state is a flag plus a real-time start stamp. Whether a single clip has ended is worked out from
 * the clock when asked, so nothing here runs per frame.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"

namespace engine {

namespace {
AudioSystem& Audio() { return Engine::Current().GetSystem<AudioSystem>(); }
}  // namespace

// Made here rather than at the first play, which may come from inside another system's frame step.
void AudioSource::Awake() { Audio(); }

void AudioSource::SetVolume(float v) {
  volume_ = std::clamp(v, 0.0f, 1.0f);
  if (playing_) Audio().SetSourceVolume(InstanceId(), volume_);
}

void AudioSource::Record(const AudioClip& c, float volume, bool oneShot) {
  Engine& e = Engine::Current();
  AudioPlayRecord r;
  r.clip = c.Name();
  r.volume = volume;
  r.oneShot = oneShot;
  r.loop = !oneShot && loop;
  r.gameTime = e.GameTime();
  r.realTime = e.RealTime();
  r.frame = e.FrameCount();
  plays_.push_back(std::move(r));
  if (plays_.size() > MaxRecords) plays_.pop_front();
  ++playCount_;
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& c, float volumeScale) {
  if (!c || !IsActiveAndEnabled()) return;
  // The product is clamped, not the scale: volume 0.5 with scale 3 gives 1.5, played and recorded
  // as 1.
  float v = std::clamp(volume_ * volumeScale, 0.0f, 1.0f);
  Record(*c, v, true);
  Audio().PlayOneShot(c, v);
}

void AudioSource::Play() {
  if (!clip || !IsActiveAndEnabled()) return;
  playing_ = true;
  playStartReal_ = Engine::Current().RealTime();
  Record(*clip, volume_, false);
  Audio().PlayOnSource(InstanceId(), clip, volume_, loop);
}

void AudioSource::Stop() {
  if (!playing_) return;
  playing_ = false;
  // Unlike the play paths, stopping copes with a missing engine or audio system; the flag is
  // cleared either way.
  if (Engine::HasCurrent())
    if (AudioSystem* a = Engine::Current().FindSystem<AudioSystem>()) a->StopSource(InstanceId());
}

bool AudioSource::IsPlaying() const {
  if (!playing_ || !clip) return false;
  if (loop) return true;
  // A single clip that runs out leaves playing_ set, so a later Stop still reaches the audio
  // system.
  return Engine::Current().RealTime() - playStartReal_ < static_cast<double>(clip->Length());
}

size_t AudioSource::CountPlays(const std::string& clipName) const {
  return static_cast<size_t>(
      std::count_if(plays_.begin(), plays_.end(), [&](const AudioPlayRecord& r) { return r.clip == clipName; }));
}

void AudioSource::OnEnable() {
  if (playOnAwake) Play();
}

void AudioSource::OnDisable() { Stop(); }

}  // namespace engine
