#include "cheer/SoundController.h"

#include <map>

#include "cheer/SoundResources.h"
#include "corvane/GameSettings.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/Synth.h"

namespace {

// Stand-ins for sounds the sound table does not give (or when it is missing): the synthesizer kind
// for each sound-table name.
const std::map<std::string, std::string>& SynthKinds() {
  static const std::map<std::string, std::string> kinds = {
      {"btnTap", "blip"},          {"coinRun", "arpeggio_up"},   {"ding", "coin_ding"},
      {"positive", "chord_sting"}, {"negative", "chord_sting_minor"}, {"swipeHeavy", "whoosh"},
      {"buy", "arpeggio_up"},      {"coinEat", "coin_ding"},     {"coinChestEat", "arpeggio_up"},
      {"footstep", "thump"},       {"jump", "sweep_up"},         {"flipOne", "blip"},
      {"flipJump", "sweep_up"},    {"trampoline", "sweep_up"},   {"crystalShatter", "noise_burst"},
      {"hitCushion", "thump"},     {"swingIn", "whoosh"},        {"swingOut", "whoosh"},
      {"cannonIn", "thump"},       {"cannonGood", "chord_sting"}, {"cannonBad", "chord_sting_minor"},
      {"crash", "noise_burst"},    {"stack", "chord_sting"},     {"stackWin", "arpeggio_up"},
      {"winDrumRoll", "drum_roll"}, {"winBoom", "thump"},        {"winFlip", "sweep_up"},
      {"winFinal", "chord_sting"}, {"winFirework", "firework"},
  };
  return kinds;
}

}  // namespace

std::shared_ptr<engine::AudioClip> SoundController::GetClip(const std::string& name) {
  // The sound table's clip when it has one.
  if (SoundResources* table = SoundResources::Instance())
    if (auto clip = table->SharedClip(name)) return clip;
  static std::map<std::string, std::shared_ptr<engine::AudioClip>> made;
  auto it = made.find(name);
  if (it != made.end()) return it->second;
  auto kind = SynthKinds().find(name);
  // An unknown name returns before anything is stored, so `made` holds only names that SynthKinds
  // lists.
  if (kind == SynthKinds().end()) return nullptr;
  auto clip = engine::Synth::Make(name, kind->second, engine::Synth::DefaultParams(kind->second));
  made.emplace(name, clip);
  return clip;
}

void SoundController::OnEnable() {
  // The light music loop runs on the music source whenever it is on (it restarts when sound comes back).
  if (engine::AudioSource* m = musicSource.Get())
    if (!m->clip)
      if (SoundResources* table = SoundResources::Instance()) {
        m->clip = table->MusicClip();
        m->loop = true;
        m->playOnAwake = true;
        // The explicit start is skipped while the source is inactive or sound is off. A source
        // that already had a clip never gets here, so enabling the controller again does not start
        // its music over.
        if (m->IsActiveAndEnabled() && Corvane::GameSettings::Sound()) m->Play();
      }
  UpdateVolumes();
}

// Muting switches the sources themselves off rather than lowering a gain; a source that is not set
// is passed over.
void SoundController::UpdateVolumes() {
  const bool on = Corvane::GameSettings::Sound();
  if (engine::AudioSource* m = musicSource.Get()) m->SetEnabled(on);
  if (engine::AudioSource* c = clipSource.Get()) c->SetEnabled(on);
}

void SoundController::OnSoundSettingsChanged() {
  // Has to come before the tap, so that the tap is requested on an effects source that is already
  // switched on. Turning sound off makes no tap.
  UpdateVolumes();
  if (Corvane::GameSettings::Sound()) PlayBtnTap();
}

void SoundController::Play(const std::string& clip, float volumeScale) {
  // Stored before the source and the clip are looked up, so a request still counts when either is
  // missing.
  plays.push_back({clip, volumeScale});
  // Trims from the front, where the oldest records are: at 1025 records, one is erased.
  if (plays.size() > MaxPlayRecords) plays.erase(plays.begin(), plays.begin() + (plays.size() - MaxPlayRecords));
  if (engine::AudioSource* source = clipSource.Get())
    if (auto c = GetClip(clip)) source->PlayOneShot(c, volumeScale);
}

// Sees only the records still kept, so the result cannot exceed MaxPlayRecords however long the
// run was.
size_t SoundController::CountPlays(const std::string& clip) const {
  size_t n = 0;
  for (const auto& p : plays)
    if (p.clip == clip) ++n;
  return n;
}

// The pointer type accepts only methods without arguments, such as &SoundController::PlayBuy.
// PlayStack and PlayWinFirework take one and need a controller in hand.
void SoundController::PlayOnCurrent(void (SoundController::*play)()) {
  if (SoundController* s = Current()) (s->*play)();
}

void SoundController::PlayBtnTap() { Play("btnTap"); }
void SoundController::PlayBuy() { Play("buy"); }
void SoundController::PlayCoinRun() { Play("coinRun"); }
void SoundController::PlayPositive() { Play("positive"); }
void SoundController::PlayNegative() { Play("negative"); }
void SoundController::PlaySwipeHeavy() { Play("swipeHeavy"); }
void SoundController::PlayCoinEat() { Play("coinEat", 0.8f); }
void SoundController::PlayCoinChestEat() { Play("coinChestEat"); }
void SoundController::PlayRun() {}
void SoundController::PlayFootstep() { Play("footstep"); }
void SoundController::PlayFlipJump() { Play("flipJump"); }
void SoundController::PlayFlipOne() { Play("flipOne"); }
void SoundController::PlaySwingIn() { Play("swingIn"); }
void SoundController::PlaySwingOut() { Play("swingOut"); }
void SoundController::PlayTrampoline() { Play("trampoline"); }
void SoundController::PlayCannonIn() { Play("cannonIn"); }
void SoundController::PlayCannonShootGood() { Play("cannonGood"); }
void SoundController::PlayCannonShootBad() { Play("cannonBad"); }
void SoundController::PlayCrystalShatter() { Play("crystalShatter"); }
void SoundController::PlayHitCushion() { Play("hitCushion"); }
void SoundController::PlayCrash() { Play("crash"); }
void SoundController::PlayStack(bool win) { Play(win ? "stackWin" : "stack"); }
void SoundController::PlayWinDrumRoll() { Play("winDrumRoll"); }
void SoundController::PlayWinBoom() { Play("winBoom"); }
void SoundController::PlayWinFlip() { Play("winFlip"); }
void SoundController::PlayWinFinal() { Play("winFinal"); }
// The caller's volume goes unclamped into both the record and PlayOneShot.
void SoundController::PlayWinFirework(float vol) { Play("winFirework", vol); }
