#pragma once
// Plays clips: one-shots (effects, overlapping freely) and one looping or single main clip (music).
//
// A source that is not active and enabled plays nothing: PlayOneShot and Play are ignored, and
// disabling a playing source stops its main clip (enabling it again restarts the clip only with
// playOnAwake). A null clip plays nothing.
//
// Every play that happens is recorded (clip name, effective volume, game and real time, frame), so
// headless runs and tests can see what was heard. The newest MaxRecords are kept; PlayCount() counts
// all of them.
#include <deque>
#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"

namespace engine {

struct AudioPlayRecord {
  std::string clip;
  float volume = 1;            // source volume x volume scale
  bool oneShot = true;         // false: the main clip via Play()
  bool loop = false;
  double gameTime = 0;
  double realTime = 0;
  unsigned long long frame = 0;
};

class AudioSource : public Component {
 public:
  static constexpr size_t MaxRecords = 4096;

  std::shared_ptr<AudioClip> clip;  // the main clip for Play()
  bool loop = false;
  bool playOnAwake = false;         // Play() whenever the source becomes enabled

  float Volume() const { return volume_; }
  void SetVolume(float v);

  void PlayOneShot(const std::shared_ptr<AudioClip>& c, float volumeScale = 1.0f);
  void Play();
  void Stop();
  // The main clip is playing (a looping one until stopped; a single one for its length in real time).
  bool IsPlaying() const;

  const std::deque<AudioPlayRecord>& Plays() const { return plays_; }
  size_t PlayCount() const { return playCount_; }
  // How many plays of the named clip are in the kept records.
  size_t CountPlays(const std::string& clipName) const;
  const AudioPlayRecord* LastPlay() const { return plays_.empty() ? nullptr : &plays_.back(); }
  void ClearRecords() { plays_.clear(); }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Record(const AudioClip& c, float volume, bool oneShot);

  float volume_ = 1.0f;
  bool playing_ = false;
  double playStartReal_ = 0;
  std::deque<AudioPlayRecord> plays_;
  size_t playCount_ = 0;
};

}  // namespace engine
