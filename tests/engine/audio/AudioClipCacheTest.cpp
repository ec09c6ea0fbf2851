// Synthesized clips kept in the cache folder: a later clip with the same name and inputs takes its
// samples from the file without running its recipe; a file from another build or other inputs, or
// one that is cut short, padded or damaged, is never trusted: the recipe runs again and the file is
// rewritten whole. Clips without inputs, unsafe names and a folder that cannot be written keep
// nothing and still sound right.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioClipCache.h"
#include "engine/core/Log.h"

#include "support/TempDir.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Runs AudioClipCache against a folder inside a temporary directory and judges it by the samples a
// clip returns, the number of recipe runs and the bytes left on disk. The folder and build stamp
// are set on the class, not on an object, so SetUp points them at this test's directory and
// TearDown clears them. Clip makes a new lazy clip on each call, so asking twice for one name
// stands for two program starts. File, Bytes and Write reach the kept file directly, past the
// cache.
class AudioClipCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetEcho(false);
    // A fatal failure here ends SetUp and skips the test body. With an empty path the cache folder
    // would become a relative "cache" in the working directory.
    ASSERT_FALSE(temp.Path().empty());
    dir = temp.Path();
    AudioClipCache::SetFolder((fs::path(dir) / "cache").string(), "build 1");
  }
  void TearDown() override {
    // The folder outlives the fixture, so without this later tests in the same process would still
    // use it.
    AudioClipCache::SetFolder({}, {});
    Log::SetEcho(true);
  }
  // A fresh clip (as a later start makes it) whose recipe counts its runs.
  std::shared_ptr<AudioClip> Clip(const std::string& name = "coinEat", const std::string& inputs = "ding 988 Hz",
                                  float value = 0.25f) {
    // The recipe captures this, so a clip must not be synthesized after its fixture is gone.
    return AudioClip::MakeLazy(
        name,
        [this, value] {
          ++recipeRuns;
          std::vector<float> s(3000);
          // A seven-step ramp scaled by value: 0.25 gives 0 up to 0.25 * 6 / 7, about 0.214. Clips
          // made with different values therefore have different samples, which shows whose samples
          // came back.
          for (size_t i = 0; i < s.size(); ++i) s[i] = value * static_cast<float>(i % 7) / 7.0f;
          return s;
        },
        inputs);
  }
  std::string File(const std::string& name = "coinEat") const {
    // Repeats the cache's own naming, "sound-coinEat.clip" for coinEat, so a change of naming
    // there must be made here too.
    return (fs::path(dir) / "cache" / ("sound-" + name + ".clip")).string();
  }
  std::string Bytes() const { return ReadAll(File()); }
  void Write(const std::string& bytes) const { WriteAll(File(), bytes); }
  TempDir temp;
  std::string dir;
  std::atomic<int> recipeRuns{0};
};

TEST_F(AudioClipCacheTest, ALaterClipReadsTheKeptSamplesWithoutRunningItsRecipe) {
  const std::vector<float> made = Clip()->Samples();
  EXPECT_EQ(recipeRuns, 1);
  ASSERT_TRUE(fs::exists(File())) << "the folder is made and the clip kept";
  auto later = Clip();
  EXPECT_FALSE(later->IsSynthesized()) << "still lazy: nothing is read before the samples are needed";
  // Equality is exact, float by float: the file must give back the same values, not close ones.
  EXPECT_EQ(later->Samples(), made);
  EXPECT_EQ(recipeRuns, 1);
}

TEST_F(AudioClipCacheTest, AFileFromAnotherBuildOrOtherInputsIsRemade) {
  // Leaves a file stamped "build 1" for the first case to find out of date.
  Clip()->Samples();
  struct Case {
    const char* what;
    const char* stamp;
    const char* inputs;
    float value;
  };
  // Each case changes one thing from the file before it. The first changes only the stamp; the
  // second keeps "build 2" and finds the file the first case rewrote, so only the inputs differ.
  // Its value also differs, so old samples would show up as wrong ones.
  const Case cases[] = {{"another build", "build 2", "ding 988 Hz", 0.25f},
                        {"other inputs", "build 2", "ding 990 Hz", 0.5f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AudioClipCache::SetFolder((fs::path(dir) / "cache").string(), c.stamp);
    const int runs = recipeRuns;
    auto clip = Clip("coinEat", c.inputs, c.value);
    EXPECT_EQ(clip->Samples(), Clip("other", "", c.value)->Samples()) << "the recipe's own samples";
    // One run for the clip under test and one for the "other" clip, which has no inputs and so
    // cannot come from a file.
    EXPECT_EQ(recipeRuns, runs + 2);
    EXPECT_EQ(Clip("coinEat", c.inputs, c.value)->Samples(), clip->Samples());
    EXPECT_EQ(recipeRuns, runs + 2) << "the rewritten file is used next time";
  }
}

TEST_F(AudioClipCacheTest, ADamagedFileIsNeverTrusted) {
  const std::vector<float> good = Clip()->Samples();
  const std::string whole = Bytes();
  // 3000 floats alone take 12000 bytes, so a larger file also has a header, which the cuts and
  // changes below rely on.
  ASSERT_GT(whole.size(), 3000u * sizeof(float));
  struct Damage {
    const char* what;
    std::string bytes;
  };
  std::string flipped = whole, lastFlipped = whole, badMagic = whole, longer = whole;
  flipped[whole.size() / 2] ^= 0x40;
  lastFlipped.back() ^= 0x01;
  badMagic[0] = 'X';
  // The sample count in the header (after magic, version, width and key) made one larger.
  longer[24] = static_cast<char>(longer[24] + 1);
  const Damage cases[] = {
      {"empty", ""},
      {"half a header", whole.substr(0, 20)},
      {"header only", whole.substr(0, 40)},
      {"samples cut short", whole.substr(0, whole.size() / 2)},
      {"one byte missing", whole.substr(0, whole.size() - 1)},
      {"one byte more", whole + "x"},
      {"a changed sample", flipped},
      {"the last byte changed", lastFlipped},
      {"bad magic", badMagic},
      {"a count the file does not hold", longer},
      {"garbage", std::string(whole.size(), '\x5a')},
  };
  for (const Damage& d : cases) {
    SCOPED_TRACE(d.what);
    Write(d.bytes);
    const int runs = recipeRuns;
    AudioClipCache::Origin origin{};
    // The inner clip has no inputs, so it keeps no file of its own and runs the counted recipe
    // exactly once whenever the cache asks for samples.
    const std::vector<float> s = AudioClipCache::LoadOrMake("coinEat", "ding 988 Hz",
                                                            [this] { return Clip("x", "")->Samples(); }, &origin);
    EXPECT_EQ(s, good);
    EXPECT_EQ(recipeRuns, runs + 1) << "remade, not read";
    // Either reason for remaking is accepted, since damage can also make a file look like one with
    // another key.
    EXPECT_TRUE(origin == AudioClipCache::Origin::RemadeDamaged || origin == AudioClipCache::Origin::RemadeStale)
        << static_cast<int>(origin);
    // Comparing all bytes also requires that the same stamp, inputs and samples give the same file
    // each time. It leaves a whole file behind for the next case.
    EXPECT_EQ(Bytes(), whole) << "the file is whole again";
  }
}

TEST_F(AudioClipCacheTest, ClipsThatCannotBeKeptSoundTheSameAndLeaveNoFile) {
  struct Case {
    const char* what;
    std::string name, inputs;
    bool unwritable;
  };
  // The unwritable case must stay last, because it moves the cache folder and nothing in the loop
  // moves it back.
  const Case cases[] = {{"no inputs", "coinEat", "", false},
                        {"a name leading out of the folder", "../escape", "x", false},
                        {"a name with a slash", "a/b", "x", false},
                        {"a folder that cannot be made", "coinEat", "x", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.unwritable) {
      // A plain file stands where a parent folder is needed, so "file/cache" cannot be created.
      std::ofstream(fs::path(dir) / "file") << "not a folder";
      AudioClipCache::SetFolder((fs::path(dir) / "file" / "cache").string(), "build 1");
    }
    const int runs = recipeRuns;
    EXPECT_EQ(Clip(c.name, c.inputs)->Samples().size(), 3000u);
    EXPECT_EQ(Clip(c.name, c.inputs)->Samples().size(), 3000u);
    // Two clips, two runs: had the first been kept, the second would have added none.
    EXPECT_EQ(recipeRuns, runs + 2) << "nothing kept, so made each time";
  }
  EXPECT_FALSE(fs::exists(File()));
}

TEST_F(AudioClipCacheTest, WithoutAFolderNothingIsKept) {
  AudioClipCache::SetFolder({}, {});
  Clip()->Samples();
  Clip()->Samples();
  EXPECT_EQ(recipeRuns, 2);
  // Without a folder set, the cache must not even create the one SetUp had named.
  EXPECT_FALSE(fs::exists(fs::path(dir) / "cache"));
}

}  // namespace
