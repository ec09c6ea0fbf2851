#pragma once
// One-shot sound effects of the game, each from a named clip, played on the effects source; the
// music and effects sources follow the player's sound setting. Every play is also kept in `plays`
// (clip name and volume scale), so a run without an audio source can still be checked.
#include <memory>
#include <string>
#include <vector>

#include "corvane/SingletonMono.h"
#include "engine/core/Object.h"

namespace engine {
class AudioClip;
class AudioSource;
}  // namespace engine

class SoundController : public Corvane::SingletonMono<SoundController> {
 public:
  struct PlayRecord {
    std::string clip;
    float volumeScale = 1;
  };

  engine::Ref<engine::AudioSource> musicSource;
  engine::Ref<engine::AudioSource> clipSource;
  // Every play asked for, newest last (the newest MaxPlayRecords are kept).
  std::vector<PlayRecord> plays;
  static constexpr size_t MaxPlayRecords = 1024;

  void OnEnable() override;
  // Sources on with the sound setting, off without it.
  void UpdateVolumes();
  void OnSoundSettingsChanged();

  // Plays on the current controller; with none (a bare test scene) nothing plays.
  static void PlayOnCurrent(void (SoundController::*play)());

  void PlayBtnTap();
  void PlayBuy();
  void PlayCoinRun();
  void PlayPositive();
  void PlayNegative();
  void PlaySwipeHeavy();
  void PlayCoinEat();
  void PlayCoinChestEat();
  void PlayRun();
  void PlayFootstep();
  void PlayFlipJump();
  void PlayFlipOne();
  void PlaySwingIn();
  void PlaySwingOut();
  void PlayTrampoline();
  void PlayCannonIn();
  void PlayCannonShootGood();
  void PlayCannonShootBad();
  void PlayCrystalShatter();
  void PlayHitCushion();
  void PlayCrash();
  void PlayStack(bool win);
  void PlayWinDrumRoll();
  void PlayWinBoom();
  void PlayWinFlip();
  void PlayWinFinal();
  void PlayWinFirework(float vol);

  // How many plays of the named clip are kept in `plays`.
  size_t CountPlays(const std::string& clip) const;
  // The clip for a sound-table name ("btnTap", "crash"...): the sound table's, else a synthesized
  // stand-in made once; null for an unknown name.
  static std::shared_ptr<engine::AudioClip> GetClip(const std::string& name);

 private:
  void Play(const std::string& clip, float volumeScale = 1.0f);
};
