// The sound table: every game sound is made from its recipe, audible, bounded, short, unlike the
// others and the same on every load; content mistakes are reported and leave that sound silent.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cheer/SoundResources.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "SoundSignature.h"

namespace {

namespace fs = std::filesystem;

class SoundResourcesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::SetEcho(false);
    engine::Log::ClearRing();
    savedRoot = engine::Resources::Root();
    engine::Resources::SetRoot(std::string(TUMBLORA_SOURCE_DIR) + "/content");
    SoundResources::Reset();
  }
  void TearDown() override {
    SoundResources::Reset();
    engine::Resources::SetRoot(savedRoot);
    if (!tempRoot.empty()) fs::remove_all(tempRoot);
    engine::Log::SetEcho(true);
  }

  // Loads the asset from a file holding `json` (in a content folder of its own).
  SoundResources* LoadFrom(const std::string& json) {
    tempRoot = fs::temp_directory_path() / ("tumblora-sound-" + std::to_string(::getpid()));
    fs::create_directories(tempRoot / "resources");
    std::ofstream(tempRoot / "resources" / "SoundResources.json") << json;
    engine::Resources::SetRoot(tempRoot.string());
    SoundResources::Reset();
    return SoundResources::Instance();
  }

  static int Count(engine::LogLevel level) {
    int n = 0;
    for (const auto& e : engine::Log::Entries())
      if (e.level == level) ++n;
    return n;
  }

  std::string savedRoot;
  fs::path tempRoot;
};

// Sounds that build up to the end of a level may ring longer than the quick game sounds.
bool MayBeLong(const std::string& field) { return field == "winDrumRoll" || field == "winFinal"; }

TEST_F(SoundResourcesTest, TheShippedTableLoadsCleanlyWithAClipForEverySound) {
  SoundResources* s = SoundResources::Instance();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(Count(engine::LogLevel::Error), 0);
  EXPECT_EQ(Count(engine::LogLevel::Warning), 0);
  EXPECT_TRUE(s->IsSynthesized());
  ASSERT_EQ(SoundResources::FieldNames().size(), 29u);
  for (const std::string& field : SoundResources::FieldNames()) {
    SCOPED_TRACE(field);
    const engine::AudioClip* clip = s->Clip(field);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->Name(), field);
    EXPECT_GT(clip->Rms(), 0.01f);
    EXPECT_GT(clip->Peak(), 0.1f);
    for (float v : clip->Samples()) ASSERT_TRUE(std::isfinite(v) && v >= -1.0f && v <= 1.0f) << v;
    EXPECT_GT(clip->Length(), 0.03f);
    EXPECT_LT(clip->Length(), MayBeLong(field) ? 4.0f : 2.5f);
    // Ends at silence, so a one-shot never clicks when it stops.
    EXPECT_LT(std::fabs(clip->Samples().back()), 1e-3f);
    // The named member and the lookup are the same shared clip.
    EXPECT_EQ(s->SharedClip(field).get(), clip);
  }
  EXPECT_EQ(s->Clip("btnTap"), s->btnTap.get());
  EXPECT_EQ(s->Clip("winFirework"), s->winFirework.get());
  EXPECT_EQ(s->Clip("crash"), s->crash.get());
}

TEST_F(SoundResourcesTest, EverySoundIsUnlikeEveryOther) {
  SoundResources* s = SoundResources::Instance();
  ASSERT_NE(s, nullptr);
  const auto& fields = SoundResources::FieldNames();
  std::vector<sound_test::Signature> sigs;
  for (const std::string& f : fields) {
    ASSERT_NE(s->Clip(f), nullptr) << f;
    sigs.push_back(sound_test::Sign(*s->Clip(f)));
  }
  double closest = 1e9;
  std::string closestPair;
  for (size_t i = 0; i < fields.size(); ++i)
    for (size_t j = i + 1; j < fields.size(); ++j) {
      double d = sound_test::Distance(sigs[i], sigs[j]);
      EXPECT_GT(d, 0.15) << fields[i] << " sounds like " << fields[j];
      if (d < closest) {
        closest = d;
        closestPair = fields[i] + " / " + fields[j];
      }
    }
  RecordProperty("closestPair", closestPair);
  RecordProperty("closestDistance", std::to_string(closest));
}

TEST_F(SoundResourcesTest, TheFingerprintTellsPitchAndLengthApart) {
  // The check above is only as good as its fingerprint: the same sound must match itself, and an
  // octave or a doubled length must not.
  SoundRecipe r;
  r.generator = "blip";
  r.params = engine::Synth::DefaultParams("blip");
  auto base = SoundResources::Make("a", r);
  auto same = SoundResources::Make("b", r);
  SoundRecipe octave = r;
  octave.params.frequency *= 2.0f;
  SoundRecipe longer = r;
  longer.params.duration *= 2.0f;
  auto sb = sound_test::Sign(*base);
  EXPECT_LT(sound_test::Distance(sb, sound_test::Sign(*same)), 1e-9);
  EXPECT_GT(sound_test::Distance(sb, sound_test::Sign(*SoundResources::Make("c", octave))), 0.3);
  EXPECT_GT(sound_test::Distance(sb, sound_test::Sign(*SoundResources::Make("d", longer))), 0.3);
}

TEST_F(SoundResourcesTest, TheSameTableGivesTheSameSamplesOnEveryLoad) {
  SoundResources* first = SoundResources::Instance();
  ASSERT_NE(first, nullptr);
  std::vector<std::vector<float>> before;
  for (const std::string& f : SoundResources::FieldNames()) before.push_back(first->Clip(f)->Samples());
  std::shared_ptr<engine::AudioClip> kept = first->btnTap;

  SoundResources::Reset();
  SoundResources* second = SoundResources::Instance();
  ASSERT_NE(second, nullptr);
  for (size_t i = 0; i < before.size(); ++i) {
    const std::string& f = SoundResources::FieldNames()[i];
    ASSERT_NE(second->Clip(f), nullptr) << f;
    EXPECT_EQ(second->Clip(f)->Samples(), before[i]) << f;
  }
  // A clip handed out before survives the asset it came from (sources and the backend hold it).
  EXPECT_NE(kept.get(), second->btnTap.get());
  EXPECT_EQ(kept->Samples(), second->btnTap->Samples());
}

TEST_F(SoundResourcesTest, TheMusicLoopsAndIsMadeOnce) {
  SoundResources* s = SoundResources::Instance();
  ASSERT_NE(s, nullptr);
  auto music = s->MusicClip();
  ASSERT_NE(music, nullptr);
  EXPECT_EQ(music->Name(), "music");
  EXPECT_EQ(s->MusicClip(), music);
  EXPECT_GE(music->Length(), 8.0f);
  EXPECT_LE(music->Peak(), 1.0f);
  EXPECT_GT(music->Rms(), 0.03f);
  // Quieter than the effects it plays under.
  EXPECT_LT(music->Peak(), s->Clip("winBoom")->Peak());
}

TEST_F(SoundResourcesTest, ALeftOutSoundPlaysNothingAndTheRestStillWork) {
  SoundResources* s = LoadFrom(R"({
    "btnTap": {"generator": "blip", "pitch": 1000, "length": 0.1, "volume": 0.5}
  })");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(Count(engine::LogLevel::Error), 0);
  ASSERT_NE(s->Clip("btnTap"), nullptr);
  EXPECT_NEAR(s->Clip("btnTap")->Length(), 0.1f, 1e-4f);
  for (const std::string& f : SoundResources::FieldNames()) {
    if (f == "btnTap") continue;
    EXPECT_EQ(s->Clip(f), nullptr) << f;
    EXPECT_EQ(s->SharedClip(f), nullptr) << f;
  }
  EXPECT_EQ(s->crash, nullptr);
  EXPECT_EQ(s->Clip("kazoo"), nullptr);  // not a sound of the table at all
  EXPECT_EQ(s->MusicClip(), nullptr);    // no "music" entry: no music
}

TEST_F(SoundResourcesTest, ContentMistakesAreReportedWithTheirField) {
  struct Case {
    const char* name;
    const char* recipe;      // the "crash" entry
    const char* logged;      // part of the log line (error or warning)
    bool hasClip;
  };
  const Case cases[] = {
      {"unknown generator", R"({"generator": "kazoo"})", "crash.generator", false},
      {"no generator", R"({"pitch": 300})", "crash.generator", false},
      {"not an object", R"("noise_burst")", "'crash'", false},
      {"wrong type", R"({"generator": "noise_burst", "length": "long"})", "crash.length", true},
      {"length out of range", R"({"generator": "noise_burst", "length": 60})", "crash.length", true},
      {"deafening volume", R"({"generator": "noise_burst", "volume": 7})", "crash.volume", true},
      {"unknown wave", R"({"generator": "blip", "wave": "kazoo"})", "crash.wave", true},
      {"negative envelope", R"({"generator": "blip", "envelope": {"release": -1}})", "crash.envelope", true},
      {"typo in a part", R"({"generator": "blip", "pich": 300})", "crash.pich", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::Log::ClearRing();
    SoundResources* s = LoadFrom(std::string(R"({"btnTap": {"generator": "blip"}, "crash": )") + c.recipe + "}");
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(engine::Log::Contains(c.logged)) << c.logged;
    EXPECT_TRUE(engine::Log::Contains("SoundResources.json"));
    EXPECT_EQ(s->Clip("crash") != nullptr, c.hasClip);
    EXPECT_NE(s->Clip("btnTap"), nullptr);
    if (c.hasClip) {
      // A bad value falls back to the generator's own, so the sound stays sensible.
      const engine::Synth::Params d = engine::Synth::DefaultParams(s->recipes["crash"].generator);
      EXPECT_LE(s->Clip("crash")->Length(), 10.0f);
      if (std::string(c.name) != "typo in a part") {
        EXPECT_NEAR(s->Clip("crash")->Length(), d.duration, 1e-3f);
      }
      EXPECT_LE(s->recipes["crash"].params.volume, 1.0f);
    }
  }
  engine::Log::ClearRing();
  LoadFrom(R"({"btnTapp": {"generator": "blip"}})");
  EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Warning, "btnTapp"));
}

TEST_F(SoundResourcesTest, AMalformedFileLeavesEverySoundSilentAndSaysWhere) {
  SoundResources* s = LoadFrom(R"({"btnTap": {"generator": "blip",)");
  ASSERT_NE(s, nullptr);  // the type's defaults: no recipes
  EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Error, "SoundResources.json"));
  for (const std::string& f : SoundResources::FieldNames()) EXPECT_EQ(s->Clip(f), nullptr) << f;
  EXPECT_EQ(s->MusicClip(), nullptr);
}

TEST_F(SoundResourcesTest, AMissingFileGivesNoTable) {
  tempRoot = fs::temp_directory_path() / ("tumblora-sound-empty-" + std::to_string(::getpid()));
  fs::create_directories(tempRoot / "resources");
  engine::Resources::SetRoot(tempRoot.string());
  SoundResources::Reset();
  EXPECT_EQ(SoundResources::Instance(), nullptr);
  EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Warning, "SoundResources"));
}

TEST_F(SoundResourcesTest, TheRecipeDecidesTheSound) {
  SoundResources* s = LoadFrom(R"({
    "jump":    {"generator": "sweep_up", "pitch": 300, "sweep": 900, "length": 0.3, "volume": 0.5, "wave": "sine"},
    "flipOne": {"generator": "sweep_up", "pitch": 300, "sweep": 900, "length": 0.3, "volume": 0.5, "wave": "sine",
                "envelope": {"attack": 0.0, "sustain": 1.0, "release": 0.15}},
    "stack":   {"generator": "sweep_up", "pitch": 600, "sweep": 1800, "length": 0.3, "volume": 0.5, "wave": "sine"},
    "ding":    {"generator": "coin_ding", "volume": 0.2},
    "music":   {"bpm": 100, "bars": 4, "volume": 0.3}
  })");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(Count(engine::LogLevel::Error), 0);
  const auto& plain = s->Clip("jump")->Samples();
  const auto& shaped = s->Clip("flipOne")->Samples();
  ASSERT_EQ(plain.size(), shaped.size());
  // The envelope's release fades the second half; the first half stays as the generator made it.
  auto rms = [](const std::vector<float>& v, size_t a, size_t b) {
    double sum = 0;
    for (size_t i = a; i < b; ++i) sum += static_cast<double>(v[i]) * v[i];
    return std::sqrt(sum / static_cast<double>(b - a));
  };
  size_t n = plain.size();
  EXPECT_NEAR(rms(shaped, 0, n / 4), rms(plain, 0, n / 4), 1e-6);
  EXPECT_LT(rms(shaped, n * 3 / 4, n), 0.5 * rms(plain, n * 3 / 4, n));

  // Double the pitch: twice the zero crossings.
  auto crossings = [](const std::vector<float>& v) {
    int c = 0;
    for (size_t i = 1; i < v.size(); ++i)
      if ((v[i - 1] < 0) != (v[i] < 0)) ++c;
    return c;
  };
  double ratio = static_cast<double>(crossings(s->Clip("stack")->Samples())) / crossings(plain);
  EXPECT_NEAR(ratio, 2.0, 0.05);

  // Parameters left out take the generator's own.
  const engine::Synth::Params d = engine::Synth::DefaultParams("coin_ding");
  EXPECT_NEAR(s->Clip("ding")->Length(), d.duration, 1e-4f);
  EXPECT_FLOAT_EQ(s->recipes["ding"].params.frequency, d.frequency);
  EXPECT_LE(s->Clip("ding")->Peak(), 0.2f + 1e-4f);

  auto music = s->MusicClip();
  ASSERT_NE(music, nullptr);
  EXPECT_NEAR(music->Length(), 4 * 4 * 60.0f / 100.0f, 1e-3f);
  EXPECT_NEAR(music->Peak(), 0.3f, 1e-4f);
}

TEST_F(SoundResourcesTest, ATableBuiltInCodeMakesItsClipsOnFirstUse) {
  auto asset = std::make_unique<SoundResources>();
  SoundRecipe r;
  r.generator = "thump";
  r.params = engine::Synth::DefaultParams("thump");
  asset->recipes["footstep"] = r;
  SoundResources::SetInstance(std::move(asset));
  SoundResources* s = SoundResources::Instance();
  EXPECT_FALSE(s->IsSynthesized());
  ASSERT_NE(s->Clip("footstep"), nullptr);
  EXPECT_TRUE(s->IsSynthesized());
  EXPECT_EQ(s->footstep.get(), s->Clip("footstep"));
  EXPECT_EQ(s->Clip("jump"), nullptr);
}

// Loading names every clip but synthesizes none: a run that never plays a sound on a device (the
// headless runner) never pays for one; asking for the samples makes them.
TEST_F(SoundResourcesTest, LoadingMakesNoSamplesUntilAClipIsNeeded) {
  SoundResources* s = SoundResources::Instance();
  ASSERT_NE(s, nullptr);
  ASSERT_NE(s->coinEat, nullptr);
  for (const std::string& f : SoundResources::FieldNames())
    if (const engine::AudioClip* c = s->Clip(f)) {
      EXPECT_FALSE(c->IsSynthesized()) << f;
    }
  EXPECT_EQ(s->coinEat->Name(), "coinEat");
  EXPECT_GT(s->coinEat->SampleCount(), 0u);
  EXPECT_TRUE(s->coinEat->IsSynthesized());
  EXPECT_FALSE(s->crash->IsSynthesized()) << "only the clip asked for";
  auto music = s->MusicClip();
  ASSERT_NE(music, nullptr);
  EXPECT_FALSE(music->IsSynthesized());
}

}  // namespace
