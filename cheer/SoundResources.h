#pragma once
// The game's sound table: one clip per game sound, each made from a recipe in
// content/resources/SoundResources.json when the asset loads, plus the background music loop. The
// samples are synthesized when something first needs them (the audio device playing the clip), so
// the headless runner, which only records what played, never synthesizes any.
//
//   "coinEat": {"generator": "coin_ding", "pitch": 987.77, "length": 0.3, "volume": 0.5,
//               "wave": "square", "envelope": {"attack": 0.002, "release": 0.05}}
//
// generator: one of engine::Synth::Names(); pitch: Hz (the note, the sweep's start, the chord's
// root); sweep: Hz the pitch moves to (0: the generator's own choice); length: seconds; volume: peak
// gain; wave: "sine", "square", "triangle" or "saw"; seed: noise; envelope: an extra gain shape over
// the whole sound (attack, decay, sustain, release; left-out parts leave the sound as it is).
// A parameter left out takes the generator's own default.
//
// A field the file leaves out, or whose generator is unknown, has no clip and plays nothing.
// "music": {"bpm", "bars", "rootFrequency", "volume", "seed"} makes the music loop; without it there
// is no music.
//
// Clips are made once and shared (the sources and the audio backend keep them alive), so the same
// file always gives the same samples.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/Envelope.h"
#include "engine/audio/MusicLoop.h"
#include "engine/audio/Synth.h"
#include "engine/core/ConfigAsset.h"

struct SoundRecipe {
  std::string generator;  // empty: no clip
  engine::Synth::Params params;
  bool shaped = false;  // the file gave an envelope
  // Neutral unless the file says otherwise: no attack or release, full level throughout.
  engine::Envelope envelope{0.0f, 0.0f, 1.0f, 0.0f};
};

struct MusicRecipe {
  engine::MusicLoop::Params params;
};

class SoundResources : public engine::ConfigAsset<SoundResources> {
 public:
  static constexpr const char* ResourceName = "SoundResources";
  static constexpr const char* MusicClipName = "music";

  // The clips, made when the asset loads (samples on first need); null where the file gives no recipe.
  std::shared_ptr<engine::AudioClip> btnTap, coinRun, ding, positive, negative, swipeHeavy, buy, coinEat,
      coinChestEat, footstep, jump, flipOne, flipJump, trampoline, crystalShatter, hitCushion, swingIn, swingOut,
      cannonIn, cannonGood, cannonBad, crash, stack, stackWin, winDrumRoll, winBoom, winFlip, winFinal, winFirework;

  // How each clip is made, by field name, as the file gives it.
  std::map<std::string, SoundRecipe> recipes;
  std::optional<MusicRecipe> music;

  // The clip fields, in table order.
  static const std::vector<std::string>& FieldNames();
  static bool IsField(const std::string& field);

  // The clip of a field; null for an unknown field or one without a recipe. The first call on an
  // asset whose clips were never made (one built in code) makes them.
  const engine::AudioClip* Clip(const std::string& field);
  // The same clip as a shared handle, for AudioSource::PlayOneShot.
  std::shared_ptr<engine::AudioClip> SharedClip(const std::string& field);
  // The background music loop, made on the first call and kept; null without a "music" entry.
  std::shared_ptr<engine::AudioClip> MusicClip();

  // (Re)makes every clip from `recipes` (loading does it once).
  void Synthesize();
  bool IsSynthesized() const { return synthesized_; }

  // One clip from a recipe, named `name`; null without a known generator.
  static std::shared_ptr<engine::AudioClip> Make(const std::string& name, const SoundRecipe& recipe);

 private:
  std::shared_ptr<engine::AudioClip>* Slot(const std::string& field);

  bool synthesized_ = false;
  std::shared_ptr<engine::AudioClip> musicClip_;
};

void FromJson(engine::JsonReader& r, SoundRecipe& s);
void FromJson(engine::JsonReader& r, MusicRecipe& m);
// Reads every recipe and the music, then synthesizes the clips.
void FromJson(engine::JsonReader& r, SoundResources& s);
