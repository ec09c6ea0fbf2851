// Icons drawn from meshes: the parts land fitted in the square in their materials, hidden faces
// and depth are respected, patterns show; sprites a game registers are drawn by its painter and
// never replace a built-in one.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <vector>

#include "PixelAt.h"
#include "engine/render/MeshIcon.h"
#include "engine/render/SpriteLibrary.h"

using namespace engine;

namespace {

IconPart Sphere(float r, Vector3 at, Color c) {
  return IconPart{MeshShape::Sphere(r), Matrix4x4::TRS(at, Quaternion::Identity(), Vector3::One()), Material(c)};
}

TEST(MeshIcon, ASphereIsFittedInTheSquareInItsColourWithClearCorners) {
  std::vector<uint8_t> rgba;
  IconView view;
  view.pitchDeg = 0;
  RasterizeMeshIcon({Sphere(0.3f, {0, 0, 0}, Color(1, 0, 0))}, view, 64, rgba);
  ASSERT_EQ(rgba.size(), 64u * 64u * 4u);
  const Px centre = At(rgba, 64, 32, 32);
  EXPECT_EQ(centre.a, 255);
  EXPECT_GT(centre.r, 150);
  EXPECT_LT(centre.g, 10);
  EXPECT_EQ(At(rgba, 64, 1, 1).a, 0);
  EXPECT_EQ(At(rgba, 64, 62, 62).a, 0);
  // Fitted: the disc reaches close to the margins on both axes.
  EXPECT_EQ(At(rgba, 64, 32, 8).a, 255);
  EXPECT_EQ(At(rgba, 64, 8, 32).a, 255);
}

TEST(MeshIcon, TheNearerPartHidesTheFartherOne) {
  std::vector<uint8_t> rgba;
  IconView view;
  view.pitchDeg = 0;
  // The camera sits on -Z: the green sphere is nearer.
  RasterizeMeshIcon({Sphere(0.3f, {0, 0, 0.5f}, Color(1, 0, 0)), Sphere(0.2f, {0, 0, -0.5f}, Color(0, 1, 0))}, view,
                    64, rgba);
  const Px centre = At(rgba, 64, 32, 32);
  EXPECT_GT(centre.g, 150);
  EXPECT_LT(centre.r, 10);
}

TEST(MeshIcon, StripesShowBothColours) {
  Material m(Color(1, 0, 0), MaterialPattern::Stripes, Color(1, 1, 1), 8);
  std::vector<uint8_t> rgba;
  RasterizeMeshIcon({IconPart{MeshShape::Box({1, 1, 1}), Matrix4x4::Identity(), m}}, IconView{}, 64, rgba);
  std::set<int> greens;
  for (int y = 10; y < 54; ++y) greens.insert(At(rgba, 64, 32, y).g / 64);
  EXPECT_GE(greens.size(), 2u) << "red and white bands";
  // As the scene's shader draws them: a band centred on every half cell (scale 8: y = 1/16, 3/16...).
  EXPECT_FLOAT_EQ(PatternAt(m, {0, 1.0f / 16.0f, 0}, -0.5f, 0.5f), 1.0f);
  EXPECT_FLOAT_EQ(PatternAt(m, {0, 0.0f, 0}, -0.5f, 0.5f), 0.0f);
}

TEST(MeshIcon, NothingToDrawLeavesItClear) {
  std::vector<uint8_t> rgba;
  RasterizeMeshIcon({}, IconView{}, 16, rgba);
  for (size_t i = 3; i < rgba.size(); i += 4) EXPECT_EQ(rgba[i], 0);
}

TEST(SpriteRegistry, RegisteredSpritesAreDrawnByTheirPainterAndBuiltInsStay) {
  int calls = 0;
  EXPECT_TRUE(SpriteLibrary::Register("test_icon_a", [&calls](int size, std::vector<uint8_t>& rgba) {
    ++calls;
    rgba.assign(static_cast<size_t>(size) * static_cast<size_t>(size) * 4, 200);
  }));
  EXPECT_TRUE(SpriteLibrary::Has("test_icon_a"));
  EXPECT_TRUE(SpriteLibrary::IsRegistered("test_icon_a"));
  std::vector<uint8_t> px;
  ASSERT_TRUE(SpriteLibrary::Rasterize("test_icon_a", 8, px));
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(px.size(), 8u * 8u * 4u);
  EXPECT_EQ(px[5], 200);
  EXPECT_FALSE(SpriteLibrary::Register("coin", [](int, std::vector<uint8_t>&) {})) << "built-ins are never replaced";
  EXPECT_FALSE(SpriteLibrary::Register("", [](int, std::vector<uint8_t>&) {}));
  // A painter that writes the wrong size gives a clear sprite rather than a short buffer.
  SpriteLibrary::Register("test_icon_b", [](int, std::vector<uint8_t>& rgba) { rgba.assign(3, 255); });
  ASSERT_TRUE(SpriteLibrary::Rasterize("test_icon_b", 4, px));
  EXPECT_EQ(px.size(), 64u);
  EXPECT_EQ(px[3], 0);
}

}  // namespace
