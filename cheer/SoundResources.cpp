/*
 * Reads the sound table from JSON and turns its recipes into shared clips whose samples are
 * generated later. Loading reads a recipe for each known field present, puts out-of-range values
 * back to their defaults, stores the recipe and finally calls Synthesize, which fills the clip
 * members. Lookups by name go through Fields, the one list that ties a JSON name to a member. The
 * clips are derived from `recipes` and `music`, so a change to either after the clips are made
 * needs another Synthesize call to take effect.
 */
#include "cheer/SoundResources.h"

#include <algorithm>
#include <set>

#include "engine/core/CacheFile.h"
#include "engine/core/Log.h"

namespace {

using Field = std::shared_ptr<engine::AudioClip> SoundResources::*;

struct FieldEntry {
  const char* name;
  Field member;
};

// A new sound needs both a member and a row here. Without the row, its key in the file is reported
// as unknown and Synthesize never fills the member. Row order is also the order of FieldNames.
const std::vector<FieldEntry>& Fields() {
  static const std::vector<FieldEntry> fields = {
      {"btnTap", &SoundResources::btnTap},
      {"coinRun", &SoundResources::coinRun},
      {"ding", &SoundResources::ding},
      {"positive", &SoundResources::positive},
      {"negative", &SoundResources::negative},
      {"swipeHeavy", &SoundResources::swipeHeavy},
      {"buy", &SoundResources::buy},
      {"coinEat", &SoundResources::coinEat},
      {"coinChestEat", &SoundResources::coinChestEat},
      {"footstep", &SoundResources::footstep},
      {"jump", &SoundResources::jump},
      {"flipOne", &SoundResources::flipOne},
      {"flipJump", &SoundResources::flipJump},
      {"trampoline", &SoundResources::trampoline},
      {"crystalShatter", &SoundResources::crystalShatter},
      {"hitCushion", &SoundResources::hitCushion},
      {"swingIn", &SoundResources::swingIn},
      {"swingOut", &SoundResources::swingOut},
      {"cannonIn", &SoundResources::cannonIn},
      {"cannonGood", &SoundResources::cannonGood},
      {"cannonBad", &SoundResources::cannonBad},
      {"crash", &SoundResources::crash},
      {"stack", &SoundResources::stack},
      {"stackWin", &SoundResources::stackWin},
      {"winDrumRoll", &SoundResources::winDrumRoll},
      {"winBoom", &SoundResources::winBoom},
      {"winFlip", &SoundResources::winFlip},
      {"winFinal", &SoundResources::winFinal},
      {"winFirework", &SoundResources::winFirework},
  };
  return fields;
}

// The recipe's envelope as the file writes it; parts left out stay neutral.
struct EnvelopeEntry {
  engine::Envelope envelope{0.0f, 0.0f, 1.0f, 0.0f};
};

void FromJson(engine::JsonReader& r, EnvelopeEntry& e) {
  r.Read("attack", e.envelope.attack);
  r.Read("decay", e.envelope.decay);
  r.Read("sustain", e.envelope.sustain);
  r.Read("release", e.envelope.release);
}

// Serves only the warning about unknown recipe keys. It has to match the keys that the SoundRecipe
// reader takes, or a key that works would be logged as ignored.
const std::set<std::string>& RecipeKeys() {
  static const std::set<std::string> keys = {"generator", "pitch", "sweep",    "length",
                                             "volume",    "wave",  "envelope", "seed"};
  return keys;
}

// Logs a value outside its range in the reader's wording; the caller puts the default back.
void Bad(const std::string& file, const std::string& path, const char* expected) {
  engine::Log::Error(file + ": field '" + path + "' should be " + expected + "; using the default");
}

// Puts back the generator's defaults for values no generator can use (a clip longer than the
// music, a gain above full scale), so a typo cannot make a deafening or endless sound.
void CheckRanges(const std::string& file, const std::string& field, SoundRecipe& s) {
  // The defaults depend on the generator, so the caller makes sure the generator is known before
  // coming here.
  const engine::Synth::Params d = engine::Synth::DefaultParams(s.generator);
  engine::Synth::Params& p = s.params;
  // The tests negate the accepted range instead of testing for bad values, so NaN, whose
  // comparisons are false, is caught too. A length of 10 passes, while 0 or 12 is logged and
  // replaced by the generator's default.
  if (!(p.duration > 0.0f && p.duration <= 10.0f)) {
    Bad(file, field + ".length", "seconds in (0, 10]");
    p.duration = d.duration;
  }
  if (!(p.volume >= 0.0f && p.volume <= 1.0f)) {
    Bad(file, field + ".volume", "a gain in [0, 1]");
    p.volume = d.volume;
  }
  if (!(p.frequency >= 0.0f && p.frequency <= 20000.0f)) {
    Bad(file, field + ".pitch", "Hz in [0, 20000]");
    p.frequency = d.frequency;
  }
  // Zero has to stay valid, since it leaves the sweep to the generator.
  if (!(p.frequency2 >= 0.0f && p.frequency2 <= 20000.0f)) {
    Bad(file, field + ".sweep", "Hz in [0, 20000]");
    p.frequency2 = d.frequency2;
  }
  engine::Envelope& e = s.envelope;
  // One bad part discards the whole envelope. Clearing `shaped` as well makes Make skip the
  // shaping and InputsOf leave the envelope out of the key.
  if (!(e.attack >= 0 && e.decay >= 0 && e.release >= 0 && e.sustain >= 0 && e.sustain <= 1)) {
    Bad(file, field + ".envelope", "times of at least 0 and a sustain in [0, 1]");
    s.envelope = EnvelopeEntry{}.envelope;
    s.shaped = false;
  }
}

}  // namespace

const std::vector<std::string>& SoundResources::FieldNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> n;
    for (const FieldEntry& f : Fields()) n.push_back(f.name);
    return n;
  }();
  return names;
}

bool SoundResources::IsField(const std::string& field) {
  const auto& n = FieldNames();
  return std::find(n.begin(), n.end(), field) != n.end();
}

// Null means the name is unknown; a pointer to an empty handle means the field exists but has no
// clip. The result points into this object, so it must not outlive it.
std::shared_ptr<engine::AudioClip>* SoundResources::Slot(const std::string& field) {
  for (const FieldEntry& f : Fields())
    if (field == f.name) return &(this->*(f.member));
  return nullptr;
}

namespace {
// Everything a recipe's samples depend on besides the code, as text: what a kept clip is keyed by.
std::string InputsOf(const SoundRecipe& r) {
  // A new parameter that changes the samples has to be added to this text, or two different
  // recipes would share one key.
  std::string out = r.generator + ':';
  for (float v : {r.params.frequency, r.params.frequency2, r.params.duration, r.params.volume})
    engine::CacheFile::AppendNumber(out, v);
  out += std::to_string(static_cast<int>(r.params.wave)) + ',' + std::to_string(r.params.seed) + ',';
  // Follows the same condition as the shaping in Make: an envelope that is not applied does not
  // change the key.
  if (r.shaped)
    for (float v : {r.envelope.attack, r.envelope.decay, r.envelope.sustain, r.envelope.release})
      engine::CacheFile::AppendNumber(out, v);
  return out;
}
// As with recipes, each music parameter that changes the samples belongs in this text.
std::string InputsOf(const engine::MusicLoop::Params& p) {
  std::string out = "music:";
  for (float v : {p.bpm, p.rootFrequency, p.volume}) engine::CacheFile::AppendNumber(out, v);
  return out + std::to_string(p.bars) + ',' + std::to_string(p.seed);
}
}  // namespace

std::shared_ptr<engine::AudioClip> SoundResources::Make(const std::string& name, const SoundRecipe& recipe) {
  if (!engine::Synth::IsKnown(recipe.generator)) return nullptr;
  // Synthesized when first played for real (a device, a check of its samples), never for a record.
  return engine::AudioClip::MakeLazy(
      name,
      [recipe] {
        // Works on the lambda's own copy of the recipe, so later edits to `recipes`, or the end of
        // the table, do not change a clip already handed out. Shaping comes second because it
        // alters the generated samples in place.
        std::vector<float> samples = engine::Synth::Generate(recipe.generator, recipe.params);
        if (recipe.shaped) engine::Synth::Shape(samples, recipe.envelope);
        return samples;
      },
      InputsOf(recipe));
}

// Assigns every field, null included, so a recipe removed since the last call takes its clip with
// it. Clips already handed out live on through their shared pointers.
void SoundResources::Synthesize() {
  for (const FieldEntry& f : Fields()) {
    auto it = recipes.find(f.name);
    this->*(f.member) = it == recipes.end() ? nullptr : Make(f.name, it->second);
  }
  // Drops the kept loop so that the next MusicClip call builds one from the current `music`.
  musicClip_.reset();
  synthesized_ = true;
}

std::shared_ptr<engine::AudioClip> SoundResources::SharedClip(const std::string& field) {
  // Has to run before the slot is read, since the clip members are still null until then.
  if (!synthesized_) Synthesize();
  std::shared_ptr<engine::AudioClip>* slot = Slot(field);
  return slot ? *slot : nullptr;
}

// The raw pointer owns nothing. It stays valid while the member or another handle holds the clip,
// so a later Synthesize call can leave it dangling.
const engine::AudioClip* SoundResources::Clip(const std::string& field) { return SharedClip(field).get(); }

std::shared_ptr<engine::AudioClip> SoundResources::MusicClip() {
  if (!music) return nullptr;
  if (!musicClip_) {
    // Copied so that the lambda captures the parameters and not this object, which the clip may
    // outlive.
    engine::MusicLoop::Params params = music->params;
    musicClip_ = engine::AudioClip::MakeLazy(
        MusicClipName, [params] { return engine::MusicLoop::Generate(MusicClipName, params)->Samples(); },
        InputsOf(params));
  }
  return musicClip_;
}

void FromJson(engine::JsonReader& r, SoundRecipe& s) {
  r.Read("generator", s.generator);
  // Replaces the whole parameter set, so it must follow the generator and precede the other reads.
  // With only "generator" and "length" given, the length comes from the file and the rest from
  // that generator's defaults.
  s.params = engine::Synth::DefaultParams(s.generator);
  r.Read("pitch", s.params.frequency);
  r.Read("sweep", s.params.frequency2);
  r.Read("length", s.params.duration);
  r.Read("volume", s.params.volume);
  r.Read("seed", s.params.seed);
  using Wave = engine::Synth::Wave;
  r.ReadEnum("wave", s.params.wave,
             std::map<std::string, Wave>{
                 {"sine", Wave::Sine}, {"square", Wave::Square}, {"triangle", Wave::Triangle}, {"saw", Wave::Saw}});
  EnvelopeEntry env;
  // An envelope with a single part still counts as shaped: {"attack": 0.002} gives decay 0,
  // sustain 1 and release 0.
  if (r.Read("envelope", env)) {
    s.shaped = true;
    s.envelope = env.envelope;
  }
}

// Takes the values as they are; the SoundResources reader checks their ranges afterwards.
void FromJson(engine::JsonReader& r, MusicRecipe& m) {
  r.Read("bpm", m.params.bpm);
  r.Read("bars", m.params.bars);
  r.Read("rootFrequency", m.params.rootFrequency);
  r.Read("volume", m.params.volume);
  r.Read("seed", m.params.seed);
}

void FromJson(engine::JsonReader& r, SoundResources& s) {
  const std::string& file = r.File();
  // Only warns. The loop below goes by the known field names, so an unknown key never reaches
  // `recipes`.
  for (const auto& [key, value] : r.Json().items()) {
    if (key != "music" && !SoundResources::IsField(key))
      engine::Log::Warning(file + ": unknown sound '" + key + "' is ignored");
  }
  for (const std::string& field : SoundResources::FieldNames()) {
    if (!r.Has(field.c_str())) continue;
    SoundRecipe recipe;
    if (!r.Read(field.c_str(), recipe)) continue;  // not an object: logged by the reader
    for (const auto& [key, value] : r.Json().at(field).items())
      if (!RecipeKeys().count(key)) engine::Log::Warning(file + ": '" + field + "." + key + "' is not a recipe part; ignored");
    // Skips the field before CheckRanges, which needs a known generator for its defaults. The
    // other fields still load.
    if (!engine::Synth::IsKnown(recipe.generator)) {
      engine::Log::Error(file + ": field '" + field + ".generator' should be one of the synthesizer's sounds (not '" +
                         recipe.generator + "'); " + field + " plays nothing");
      continue;
    }
    CheckRanges(file, field, recipe);
    s.recipes[field] = recipe;
  }
  MusicRecipe music;
  if (r.Read("music", music)) {
    engine::MusicLoop::Params& p = music.params;
    // A default-constructed set supplies the replacements, one value at a time: a bpm of 300 falls
    // back to the default while valid bars and volume stay.
    const engine::MusicLoop::Params d;
    if (!(p.bpm >= 40 && p.bpm <= 240)) {
      Bad(file, "music.bpm", "beats a minute in [40, 240]");
      p.bpm = d.bpm;
    }
    if (!(p.bars >= 1 && p.bars <= 64)) {
      Bad(file, "music.bars", "a count in [1, 64]");
      p.bars = d.bars;
    }
    if (!(p.rootFrequency >= 40 && p.rootFrequency <= 2000)) {
      Bad(file, "music.rootFrequency", "Hz in [40, 2000]");
      p.rootFrequency = d.rootFrequency;
    }
    if (!(p.volume >= 0 && p.volume <= 1)) {
      Bad(file, "music.volume", "a gain in [0, 1]");
      p.volume = d.volume;
    }
    s.music = music;
  }
  // Has to come last, as the clips are built from the recipes stored above.
  s.Synthesize();
}
