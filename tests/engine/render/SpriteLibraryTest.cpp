// Procedural sprites: every listed name draws something at any size, unknown names draw nothing,
// and the pictures are what their names say where it is cheap to tell (a gold coin, a round disc).
#include <gtest/gtest.h>

#include "PixelAt.h"
#include "engine/render/SpriteLibrary.h"

using namespace engine;

namespace {

TEST(SpriteLibraryTest, EveryNameDrawsAtEverySize) {
  for (const std::string& name : SpriteLibrary::Names())
    for (int size : {16, 64, 130}) {
      std::vector<uint8_t> img;
      ASSERT_TRUE(SpriteLibrary::Rasterize(name, size, img)) << name;
      ASSERT_EQ(img.size(), static_cast<size_t>(size) * size * 4);
      int opaque = 0;
      for (size_t i = 3; i < img.size(); i += 4) {
        opaque += img[i] > 128;
        // Premultiplied: no channel exceeds its alpha.
        ASSERT_LE(img[i - 1], img[i] + 1) << name;
        ASSERT_LE(img[i - 3], img[i] + 1) << name;
      }
      EXPECT_GT(opaque, size * size / 20) << name << " at " << size;
      EXPECT_LT(opaque, size * size) << name << " fills its whole square";
    }
}

TEST(SpriteLibraryTest, NamesTheUiUsesAreThere) {
  for (const char* n : {"circle", "coin", "key", "lock", "video", "medal_bronze", "medal_silver", "medal_gold",
                        "medal_none", "arrow", "star", "trophy"})
    EXPECT_TRUE(SpriteLibrary::Has(n)) << n;
}

TEST(SpriteLibraryTest, UnknownNamesAndBadSizesDrawNothing) {
  std::vector<uint8_t> img{1, 2, 3};
  EXPECT_FALSE(SpriteLibrary::Rasterize("no_such_sprite", 32, img));
  EXPECT_FALSE(SpriteLibrary::Rasterize("coin", 0, img));
  EXPECT_FALSE(SpriteLibrary::Rasterize("", 32, img));
  EXPECT_EQ(img.size(), 3u);
}

TEST(SpriteLibraryTest, CoinIsGoldAndRoundCircleIsWhiteAndRound) {
  const int s = 64;
  std::vector<uint8_t> coin, circle;
  ASSERT_TRUE(SpriteLibrary::Rasterize("coin", s, coin));
  ASSERT_TRUE(SpriteLibrary::Rasterize("circle", s, circle));
  Px c = At(coin, s, s / 2 - 12, s / 2);
  EXPECT_EQ(c.a, 255);
  EXPECT_GT(c.r, 200);
  EXPECT_GT(c.g, 130);
  EXPECT_LT(c.b, 100);
  EXPECT_EQ(At(coin, s, 0, 0).a, 0) << "corners of a round coin are clear";
  Px w = At(circle, s, s / 2, s / 2);
  EXPECT_EQ(w.r, 255);
  EXPECT_EQ(w.a, 255);
  EXPECT_EQ(At(circle, s, 2, 2).a, 0);
  EXPECT_EQ(At(circle, s, s / 2, 1).a, 255) << "the disc reaches the edge";
}

}  // namespace
