// The atlas of a game's own registered sprites (item icons): kept in its cache file only when every
// painter names its inputs, taken from the file without painting when those inputs are unchanged,
// painted again when one changes or the file is cut short, and never kept for a painter whose
// inputs are unknown. The icons' inputs text tells apart icons that draw differently.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/render/MeshIcon.h"
#include "engine/render/SpriteAtlas.h"

#include "support/TempDir.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

constexpr int kIconSize = 16;

class IconAtlasCache : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(temp.Path().empty());
    dir = temp.Path();
    file = (fs::path(dir) / "icon-atlas.bin").string();
  }
  // A sprite filled with one value; counts its paintings.
  SpriteLibrary::RegisteredSprite Flat(const std::string& name, uint8_t value, std::string inputs) {
    return {name,
            [this, value](int size, std::vector<uint8_t>& rgba) {
              ++paintings;
              rgba.assign(static_cast<size_t>(size) * static_cast<size_t>(size) * 4, value);
            },
            std::move(inputs)};
  }
  TempDir temp;
  std::string dir, file;
  std::atomic<int> paintings{0};
};

// The value a sprite's slot holds at its centre, in the top level.
int CentreOf(const SpriteAtlas& a, const std::string& name) {
  const SpriteAtlas::Slot* s = a.Find(name);
  if (!s) return -1;
  const SpriteAtlas::Level& l = a.Levels()[0];
  const int x = static_cast<int>((s->u0 + s->u1) * 0.5f * static_cast<float>(l.width));
  const int y = static_cast<int>((s->v0 + s->v1) * 0.5f * static_cast<float>(l.height));
  return l.rgba[(static_cast<size_t>(y) * static_cast<size_t>(l.width) + static_cast<size_t>(x)) * 4];
}

TEST_F(IconAtlasCache, KeptIconsAreReadBackWithoutPaintingAndChangedInputsPaintAgain) {
  const std::vector<SpriteLibrary::RegisteredSprite> icons = {Flat("hat_a", 40, "red hat"), Flat("hat_b", 90, "blue hat")};
  SpriteAtlas::Origin origin{};
  const SpriteAtlas first = SpriteAtlas::LoadOrBuild(file, "build 1", icons, kIconSize, &origin);
  EXPECT_EQ(origin, SpriteAtlas::Origin::Built);
  EXPECT_EQ(paintings, 2);
  ASSERT_TRUE(fs::exists(file));

  const SpriteAtlas kept = SpriteAtlas::LoadOrBuild(file, "build 1", icons, kIconSize, &origin);
  EXPECT_EQ(origin, SpriteAtlas::Origin::FromCache);
  EXPECT_EQ(paintings, 2) << "nothing painted for a good file";
  EXPECT_EQ(CentreOf(kept, "hat_a"), 40);
  EXPECT_EQ(CentreOf(kept, "hat_b"), 90);
  EXPECT_TRUE(kept.Levels()[0].rgba == first.Levels()[0].rgba);

  // The same names drawn from other inputs (a catalogue edit): the file is not theirs.
  const std::vector<SpriteLibrary::RegisteredSprite> edited = {Flat("hat_a", 40, "red hat"), Flat("hat_b", 200, "green hat")};
  const SpriteAtlas redrawn = SpriteAtlas::LoadOrBuild(file, "build 1", edited, kIconSize, &origin);
  EXPECT_EQ(origin, SpriteAtlas::Origin::RebuiltStale);
  EXPECT_EQ(CentreOf(redrawn, "hat_b"), 200);
  // Another build: stale too.
  SpriteAtlas::LoadOrBuild(file, "build 2", edited, kIconSize, &origin);
  EXPECT_EQ(origin, SpriteAtlas::Origin::RebuiltStale);
  SpriteAtlas::LoadOrBuild(file, "build 2", edited, kIconSize, &origin);
  EXPECT_EQ(origin, SpriteAtlas::Origin::FromCache);
}

TEST_F(IconAtlasCache, AFileCutShortIsPaintedAgainAndRewritten) {
  const std::vector<SpriteLibrary::RegisteredSprite> icons = {Flat("hat_a", 40, "red hat")};
  SpriteAtlas::LoadOrBuild(file, "build 1", icons, kIconSize);
  const auto whole = fs::file_size(file);
  fs::resize_file(file, whole / 2);
  SpriteAtlas::Origin origin{};
  const SpriteAtlas a = SpriteAtlas::LoadOrBuild(file, "build 1", icons, kIconSize, &origin);
  EXPECT_EQ(origin, SpriteAtlas::Origin::RebuiltDamaged);
  EXPECT_EQ(CentreOf(a, "hat_a"), 40);
  EXPECT_EQ(fs::file_size(file), whole);
}

TEST_F(IconAtlasCache, APainterWithoutInputsIsNeverKept) {
  const std::vector<SpriteLibrary::RegisteredSprite> icons = {Flat("hat_a", 40, "red hat"), Flat("mystery", 70, "")};
  SpriteAtlas::Origin origin{};
  for (int i = 0; i < 2; ++i) {
    const SpriteAtlas a = SpriteAtlas::LoadOrBuild(file, "build 1", icons, kIconSize, &origin);
    EXPECT_EQ(origin, SpriteAtlas::Origin::Built);
    EXPECT_EQ(CentreOf(a, "mystery"), 70);
  }
  EXPECT_EQ(paintings, 4);
  EXPECT_FALSE(fs::exists(file));
}

TEST(MeshIconInputs, DifferOnlyWhenTheIconWouldDrawDifferently) {
  const IconPart base{MeshShape::Sphere(0.2f), Matrix4x4::Identity(), Material(Color(0.8f, 0.1f, 0.1f))};
  const IconView view;
  const std::string same = MeshIconInputs({base}, view);
  EXPECT_EQ(MeshIconInputs({base}, view), same);

  struct Case {
    const char* what;
    std::vector<IconPart> parts;
    IconView view;
  };
  IconPart otherColour = base, otherPattern = base, otherShape = base, moved = base;
  otherColour.material.color = Color(0.8f, 0.1f, 0.11f);
  otherPattern.material.pattern = MaterialPattern::Stripes;
  otherShape.shape = MeshShape::Sphere(0.21f);
  moved.meshToIcon = Matrix4x4::TRS(Vector3(0, 0.01f, 0), Quaternion::Identity(), Vector3::One());
  IconView turned = view;
  turned.yawDeg += 1;
  const Case cases[] = {
      {"colour", {otherColour}, view}, {"pattern", {otherPattern}, view}, {"shape", {otherShape}, view},
      {"placement", {moved}, view},    {"view", {base}, turned},         {"one more part", {base, base}, view},
  };
  for (const Case& c : cases) EXPECT_NE(MeshIconInputs(c.parts, c.view), same) << c.what;
}

}  // namespace
