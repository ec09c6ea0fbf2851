// The sprite atlas and its cache file: a kept atlas is used only when it was made from the same
// inputs and is whole; a stale, truncated or damaged file is rebuilt (and rewritten) without a word
// to the player, and a folder that cannot be written just means no cache. The mip chain is the
// 2 x 2 average of the level above, down to one texel.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/render/SpriteAtlas.h"

#include "support/TempDir.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Has to differ from 32, the size the "another size" case below uses to make the kept file stale.
constexpr int kSize = 24;
// The order is part of the cache's inputs. "trophy" must stay off this list: one test expects it
// to have no slot and another appends it as the extra sprite.
const std::vector<std::string> kNames = {"coin", "star", "circle", "medal_gold", "check", "heart", "key", "lock", "gear"};

class SpriteAtlasCache : public ::testing::Test {
 protected:
  // The "cache" folder is named here but not created, so the first LoadOrBuild has to make it. A
  // failed ASSERT in SetUp keeps the test body from running with an empty path.
  void SetUp() override {
    ASSERT_FALSE(temp.Path().empty());
    dir = temp.Path();
    file = (fs::path(dir) / "cache" / "atlas.bin").string();
  }
  // Reads the disk again on every call, so a test sees what the latest LoadOrBuild or Write left
  // there.
  std::string Bytes() const { return ReadAll(file); }
  void Write(const std::string& bytes) const { WriteAll(file, bytes); }
  // GoogleTest constructs a new fixture for each test, so each gets its own folder and no atlas
  // file carries over from one to the next.
  TempDir temp;
  std::string dir, file;
};

// Compares pixels only; slots are checked by the tests themselves. The ASSERT on the level count
// leaves this helper before b could be indexed past its end. The pixel arrays are compared inside
// EXPECT_TRUE so that a mismatch prints the level number and not the whole array.
void ExpectSamePixels(const SpriteAtlas& a, const SpriteAtlas& b) {
  ASSERT_EQ(a.Levels().size(), b.Levels().size());
  for (size_t l = 0; l < a.Levels().size(); ++l) {
    EXPECT_EQ(a.Levels()[l].width, b.Levels()[l].width);
    EXPECT_EQ(a.Levels()[l].height, b.Levels()[l].height);
    EXPECT_TRUE(a.Levels()[l].rgba == b.Levels()[l].rgba) << "level " << l;
  }
}

TEST_F(SpriteAtlasCache, ASecondStartTakesTheAtlasFromTheFileWithTheSamePixels) {
  SpriteAtlas::Origin origin{};
  const SpriteAtlas first = SpriteAtlas::LoadOrBuild(file, "build 1", kNames, kSize, &origin);
  EXPECT_EQ(origin, SpriteAtlas::Origin::Built) << "no file yet";
  ASSERT_TRUE(fs::exists(file)) << "the folder is made and the atlas kept";
  const SpriteAtlas second = SpriteAtlas::LoadOrBuild(file, "build 1", kNames, kSize, &origin);
  EXPECT_EQ(origin, SpriteAtlas::Origin::FromCache);
  // Build never sees the file, so this catches a wrong atlas that was saved and loaded
  // consistently, which comparing with first alone would miss.
  ExpectSamePixels(second, SpriteAtlas::Build(kNames, kSize));
  ExpectSamePixels(second, first);
  for (const std::string& n : kNames) {
    const SpriteAtlas::Slot* a = first.Find(n);
    const SpriteAtlas::Slot* b = second.Find(n);
    ASSERT_TRUE(a && b) << n;
    // u0 and v1 together take in one horizontal and one vertical coordinate of the slot.
    EXPECT_EQ(a->u0, b->u0);
    EXPECT_EQ(a->v1, b->v1);
  }
  EXPECT_EQ(second.Find("trophy"), nullptr) << "a name outside the list has no slot";
}

TEST_F(SpriteAtlasCache, ChangedInputsRebuildTheAtlasAndReplaceTheFile) {
  SpriteAtlas::LoadOrBuild(file, "build 1", kNames, kSize);
  std::vector<std::string> reordered = kNames;
  // Same names and same count, only the first two places exchanged: the list has to be compared in
  // order, not as a set.
  std::swap(reordered[0], reordered[1]);
  std::vector<std::string> more = kNames;
  more.push_back("trophy");
  struct Case {
    const char* what;
    std::string stamp;
    std::vector<std::string> names;
    int size;
  };
  // Each case differs from the first inputs in exactly one respect, so an input left out of the
  // staleness check fails under its own name.
  for (const Case& c : {Case{"another build", "build 2", kNames, kSize}, Case{"another order", "build 1", reordered, kSize},
                        Case{"one sprite more", "build 1", more, kSize}, Case{"another size", "build 1", kNames, 32}}) {
    SCOPED_TRACE(c.what);
    // The file holds the first inputs' atlas before each case.
    SpriteAtlas::LoadOrBuild(file, "build 1", kNames, kSize);
    SpriteAtlas::Origin origin{};
    const SpriteAtlas a = SpriteAtlas::LoadOrBuild(file, c.stamp, c.names, c.size, &origin);
    // The file is whole but made from other inputs, which is reported apart from RebuiltDamaged.
    EXPECT_EQ(origin, SpriteAtlas::Origin::RebuiltStale);
    ExpectSamePixels(a, SpriteAtlas::Build(c.names, c.size));
    ASSERT_NE(a.Find(c.names[0]), nullptr);
    // The slots must follow the new inputs as well as the pixels. In the reordered case names[0]
    // is "star", which now takes the place "coin" had.
    EXPECT_EQ(a.Find(c.names[0])->u0, SpriteAtlas::Build(c.names, c.size).Find(c.names[0])->u0);
    SpriteAtlas::LoadOrBuild(file, c.stamp, c.names, c.size, &origin);
    EXPECT_EQ(origin, SpriteAtlas::Origin::FromCache) << "the rebuilt atlas was written back";
  }
}

TEST_F(SpriteAtlasCache, ADamagedFileIsRebuiltSilentlyAndWrittenAgain) {
  SpriteAtlas::LoadOrBuild(file, "b", kNames, kSize);
  const std::string good = Bytes();
  // Keeps the fixed offsets used below (2, 20 and 28) inside the file, so each cut really shortens
  // it and each flip hits an existing byte.
  ASSERT_GT(good.size(), 200u);
  const SpriteAtlas fresh = SpriteAtlas::Build(kNames, kSize);
  // XOR with a nonzero value changes the byte whatever it held, while writing a constant could
  // happen to match it. For example 0x00 becomes 0x5A and 0x5A becomes 0x00. It works on a copy of
  // good, so damage does not add up between cases.
  auto flipped = [&](size_t at) {
    std::string s = good;
    s[at] = static_cast<char>(s[at] ^ 0x5A);
    return s;
  };
  struct Case {
    const char* what;
    std::string bytes;
  };
  // The cases cover wrong lengths in both directions and wrong content at the right length. The
  // flips and the 'z' filler keep the exact size, so a length check alone would let them through.
  for (const Case& c : {Case{"empty", ""}, Case{"only part of the header", good.substr(0, 20)},
                        Case{"truncated in the pixels", good.substr(0, good.size() / 2)},
                        Case{"last byte missing", good.substr(0, good.size() - 1)},
                        Case{"a byte more", good + "x"}, Case{"a pixel changed", flipped(good.size() / 2)},
                        Case{"the last pixel changed", flipped(good.size() - 1)},
                        Case{"the magic word damaged", flipped(2)}, Case{"the size field damaged", flipped(28)},
                        Case{"not an atlas at all", std::string(good.size(), 'z')}}) {
    SCOPED_TRACE(c.what);
    Write(c.bytes);
    SpriteAtlas::Origin origin{};
    const SpriteAtlas a = SpriteAtlas::LoadOrBuild(file, "b", kNames, kSize, &origin);
    EXPECT_EQ(origin, SpriteAtlas::Origin::RebuiltDamaged);
    ExpectSamePixels(a, fresh);
    // Byte equality also requires that the same inputs give the same file each time; anything
    // variable in the header, such as a time, would break it.
    EXPECT_EQ(Bytes(), good) << "the file is whole again";
    // Leaving the pixels in the file, the file is checked whole all the same.
    Write(c.bytes);
    const SpriteAtlas left = SpriteAtlas::LoadOrBuild(file, "b", kNames, kSize, &origin, SpriteAtlas::Pixels::LeftInFile);
    EXPECT_EQ(origin, SpriteAtlas::Origin::RebuiltDamaged);
    EXPECT_TRUE(left.PixelsInFile());
    EXPECT_EQ(Bytes(), good) << "the file is whole again";
  }
}

TEST_F(SpriteAtlasCache, AFolderThatCannotBeWrittenMeansNoCache) {
  // A plain file where the cache folder should be: nothing can be made under it.
  const std::string blocker = (fs::path(dir) / "blocked").string();
  // The temporary stream is destroyed at the end of this statement, so the file is closed and on
  // disk before LoadOrBuild runs. A regular file in the way blocks the folder even for a user whom
  // permission bits would not stop.
  std::ofstream(blocker) << "a file";
  const std::string inside = (fs::path(blocker) / "atlas.bin").string();
  SpriteAtlas::Origin origin{};
  const SpriteAtlas a = SpriteAtlas::LoadOrBuild(inside, "b", kNames, kSize, &origin);
  EXPECT_EQ(origin, SpriteAtlas::Origin::Built);
  ExpectSamePixels(a, SpriteAtlas::Build(kNames, kSize));
  std::string why;
  EXPECT_FALSE(a.Save(inside, 1, &why));
  // The message has to name the path that failed.
  EXPECT_NE(why.find(inside), std::string::npos) << why;
  SpriteAtlas::LoadOrBuild(inside, "b", kNames, kSize, &origin);
  EXPECT_EQ(origin, SpriteAtlas::Origin::Built) << "still nothing kept, still drawn";
  EXPECT_FALSE(fs::exists(inside));
}

// The pixels a LeftInFile atlas hands over band by band, put back together as levels.
std::vector<SpriteAtlas::Level> ReadLevels(const SpriteAtlas& a, int bandRows, SpriteAtlas::LoadResult* outResult) {
  std::vector<SpriteAtlas::Level> levels;
  *outResult = a.ReadBands(bandRows, [&](const SpriteAtlas::Band& b) {
    // A new level starts with height 0, and height then doubles as the next expected row: after a
    // band with y 0 and 4 rows it is 4, so the next band must have y 4.
    if (static_cast<size_t>(b.level) == levels.size()) levels.push_back({b.width, 0, {}});
    SpriteAtlas::Level& l = levels.back();
    EXPECT_EQ(b.level + 1, static_cast<int>(levels.size())) << "levels in order";
    EXPECT_EQ(b.y, l.height) << "bands in order, none left out";
    // Band sizes are rounded down to an even number, but not below 2: 1 and 3 allow 2 rows, 7
    // allows 6, 64 stays 64.
    EXPECT_LE(b.rows, std::max(2, bandRows & ~1));
    l.height += b.rows;
    l.rgba.insert(l.rgba.end(), b.rgba, b.rgba + static_cast<size_t>(b.width) * static_cast<size_t>(b.rows) * 4);
  });
  // When the result is not Loaded the levels may be incomplete, so callers check outResult before
  // using them.
  return levels;
}

TEST_F(SpriteAtlasCache, PixelsLeftInTheFileComeBackBandByBandAsTheAtlasAndAreNotHeldMeanwhile) {
  const SpriteAtlas fresh = SpriteAtlas::Build(kNames, kSize);
  for (const int bandRows : {1, 3, 7, 64, 100000}) {
    SCOPED_TRACE("bands of " + std::to_string(bandRows) + " rows");
    // Without a file the first inner pass must build; it leaves the file that the second pass then
    // takes from the cache.
    fs::remove(file);
    for (const auto expected : {SpriteAtlas::Origin::Built, SpriteAtlas::Origin::FromCache}) {
      SpriteAtlas::Origin origin{};
      const SpriteAtlas a = SpriteAtlas::LoadOrBuild(file, "b", kNames, kSize, &origin, SpriteAtlas::Pixels::LeftInFile);
      EXPECT_EQ(origin, expected);
      ASSERT_TRUE(a.PixelsInFile());
      EXPECT_TRUE(a.Levels().empty());
      // Level count, size and slots stay available while the pixels are only in the file.
      ASSERT_EQ(a.LevelCount(), static_cast<int>(fresh.Levels().size()));
      EXPECT_EQ(a.Width(), fresh.Levels()[0].width);
      EXPECT_EQ(a.Height(), fresh.Levels()[0].height);
      SpriteAtlas::LoadResult r{};
      const std::vector<SpriteAtlas::Level> levels = ReadLevels(a, bandRows, &r);
      EXPECT_EQ(r, SpriteAtlas::LoadResult::Loaded);
      ASSERT_EQ(levels.size(), fresh.Levels().size());
      for (size_t l = 0; l < levels.size(); ++l) {
        EXPECT_EQ(levels[l].height, fresh.Levels()[l].height) << "level " << l;
        EXPECT_TRUE(levels[l].rgba == fresh.Levels()[l].rgba) << "level " << l;
      }
      // "gear" is the last name in the list, so a slot table cut short would show here.
      const SpriteAtlas::Slot* s = a.Find("gear");
      const SpriteAtlas::Slot* t = fresh.Find("gear");
      ASSERT_TRUE(s && t);
      EXPECT_EQ(s->u0, t->u0);
      EXPECT_EQ(s->v1, t->v1);
    }
  }
}

TEST_F(SpriteAtlasCache, AFileChangedAfterItsPixelsWereLeftThereFailsTheBandRead) {
  const SpriteAtlas a = SpriteAtlas::LoadOrBuild(file, "b", kNames, kSize, nullptr, SpriteAtlas::Pixels::LeftInFile);
  const std::string good = Bytes();
  // Overwrites the file behind a, which still holds the slots and inputs of stamp "b".
  SpriteAtlas::LoadOrBuild(file, "another build", kNames, kSize);
  const std::string otherBuild = Bytes();
  std::string flipped = good;
  // The length stays the same, so only a check of the content can notice this.
  flipped[good.size() - 3] = static_cast<char>(flipped[good.size() - 3] ^ 0x21);
  struct Case {
    const char* what;
    std::string bytes;
    SpriteAtlas::LoadResult result;
  };
  // The first case is the control: it puts the original bytes back and must load, which shows that
  // the later failures come from the changed bytes. The last file is whole but carries another
  // stamp, hence Stale and not Damaged.
  for (const Case& c : {Case{"as written", good, SpriteAtlas::LoadResult::Loaded},
                        Case{"a pixel changed", flipped, SpriteAtlas::LoadResult::Damaged},
                        Case{"truncated", good.substr(0, good.size() - 100), SpriteAtlas::LoadResult::Damaged},
                        Case{"a byte more", good + "x", SpriteAtlas::LoadResult::Damaged},
                        Case{"rewritten by another build", otherBuild, SpriteAtlas::LoadResult::Stale}}) {
    SCOPED_TRACE(c.what);
    Write(c.bytes);
    SpriteAtlas::LoadResult r{};
    ReadLevels(a, 64, &r);
    EXPECT_EQ(r, c.result);
  }
  fs::remove(file);
  SpriteAtlas::LoadResult r{};
  ReadLevels(a, 64, &r);
  EXPECT_EQ(r, SpriteAtlas::LoadResult::Missing) << "removed";
}

TEST_F(SpriteAtlasCache, WithoutAFileToLeaveThemInThePixelsStayInMemory) {
  const std::string blocker = (fs::path(dir) / "blocked").string();
  std::ofstream(blocker) << "a file";
  const SpriteAtlas a = SpriteAtlas::LoadOrBuild((fs::path(blocker) / "atlas.bin").string(), "b", kNames, kSize, nullptr,
                                                 SpriteAtlas::Pixels::LeftInFile);
  // LeftInFile is a request, not a guarantee. A caller has to ask PixelsInFile to know whether to
  // use Levels or ReadBands.
  EXPECT_FALSE(a.PixelsInFile());
  ExpectSamePixels(a, SpriteAtlas::Build(kNames, kSize));
  SpriteAtlas::LoadResult r{};
  ReadLevels(a, 64, &r);
  EXPECT_EQ(r, SpriteAtlas::LoadResult::Missing);
}

TEST(SpriteAtlasMips, EachLevelAveragesTheTwoByTwoBlockAboveItDownToOneTexel) {
  const SpriteAtlas a = SpriteAtlas::Build(kNames, kSize);
  const auto& levels = a.Levels();
  ASSERT_GT(levels.size(), 3u);
  EXPECT_EQ(levels.back().width, 1);
  EXPECT_EQ(levels.back().height, 1);
  int checked = 0;
  for (size_t l = 1; l < levels.size(); ++l) {
    const auto& up = levels[l - 1];
    const auto& lv = levels[l];
    // Odd sizes round down and a side stops at 1: 5 gives 2, 1 stays 1.
    EXPECT_EQ(lv.width, std::max(1, up.width / 2));
    EXPECT_EQ(lv.height, std::max(1, up.height / 2));
    // With a side of 1 there is no full 2 x 2 block, and the reads at 2x + 1 or 2y + 1 would leave
    // the level.
    if (up.width < 2 || up.height < 2) continue;
    for (int y = 0; y < lv.height; y += 3)
      for (int x = 0; x < lv.width; x += 5)
        for (int k = 0; k < 4; ++k) {
          auto at = [&](int sx, int sy) { return up.rgba[(static_cast<size_t>(sy) * up.width + sx) * 4 + k]; };
          const int sum = at(2 * x, 2 * y) + at(2 * x + 1, 2 * y) + at(2 * x, 2 * y + 1) + at(2 * x + 1, 2 * y + 1);
          // Adding 2 rounds to nearest with halves upward: a sum of 2 gives 1, a sum of 1 gives 0.
          // Four values of 255 sum to 1020 and give 255 again.
          ASSERT_EQ(lv.rgba[(static_cast<size_t>(y) * lv.width + x) * 4 + k], (sum + 2) / 4)
              << "level " << l << " at " << x << "," << y;
          ++checked;
        }
  }
  // The loop samples every third row and fifth column and skips thin levels, so this makes sure it
  // did not pass on next to nothing.
  EXPECT_GT(checked, 1000);
  // Something was drawn: the base level is not empty and its coin slot is opaque in the middle.
  const SpriteAtlas::Slot* coin = a.Find("coin");
  ASSERT_NE(coin, nullptr);
  // Slot coordinates are fractions of the atlas: u0 0.25 and u1 0.5 in a width of 96 give column
  // 36.
  const int cx = static_cast<int>((coin->u0 + coin->u1) * 0.5f * levels[0].width);
  const int cy = static_cast<int>((coin->v0 + coin->v1) * 0.5f * levels[0].height);
  EXPECT_EQ(levels[0].rgba[(static_cast<size_t>(cy) * levels[0].width + cx) * 4 + 3], 255);
}

}  // namespace
