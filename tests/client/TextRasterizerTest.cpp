// The rasterizer keeps its fonts at the size and outline last asked for. What it draws must not
// depend on what it drew or measured before: a text drawn after many others is byte for byte what a
// fresh rasterizer draws, and a measured size is the drawn one.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/render/sdl/TextRasterizer.h"

namespace {

using engine::TextBitmap;
using engine::TextRasterizer;
using engine::TextStyle;

struct Case {
  const char* name;
  const char* text;
  int pixelSize;
  int outline;
  bool bold;
  int wrapWidth;
};

const Case kCases[] = {
    {"outlined title", "LEVEL 1", 52, 3, true, 0},
    {"plain regular", "Next item at level 2", 20, 0, false, 0},
    {"rich text with an outline", "<b>x</b>1 <color=#FF3040>red</color> coins", 30, 2, false, 0},
    {"wrapped lines", "DAILY GIFT GROWS BY 4 EVERY DAY", 18, 1, true, 120},
};

TextStyle StyleOf(const Case& c) {
  TextStyle s;
  s.pixelSize = c.pixelSize;
  s.outline = c.outline;
  s.bold = c.bold;
  s.wrapWidth = c.wrapWidth;
  s.outlineColor = engine::Color(0.1f, 0.1f, 0.3f, 1.0f);
  return s;
}

// Draws and measures at many sizes and outlines, in both faces.
void Churn(TextRasterizer& r) {
  for (int size = 9; size < 90; size += 3) {
    TextStyle s;
    s.pixelSize = size;
    s.outline = size % 4;
    s.bold = size % 2 == 0;
    TextBitmap b;
    r.Render("Churn 0123", s, b);
    int w = 0, h = 0;
    r.Measure("a different text", s, w, h);
  }
}

class TextRasterizerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    if (!raster_.Init(error)) GTEST_SKIP() << error;
  }
  TextRasterizer raster_;
};

TEST_F(TextRasterizerTest, ATextDrawsTheSameWhateverWasDrawnOrMeasuredBefore) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    TextRasterizer fresh;
    std::string error;
    ASSERT_TRUE(fresh.Init(error)) << error;
    TextBitmap want;
    ASSERT_TRUE(fresh.Render(c.text, StyleOf(c), want));

    Churn(raster_);
    TextBitmap afterChurn;
    ASSERT_TRUE(raster_.Render(c.text, StyleOf(c), afterChurn));
    EXPECT_EQ(afterChurn.width, want.width);
    EXPECT_EQ(afterChurn.height, want.height);
    EXPECT_EQ(afterChurn.lines, want.lines);
    EXPECT_TRUE(afterChurn.rgba == want.rgba) << "pixels differ";

    TextBitmap again;  // its fonts now cached
    ASSERT_TRUE(raster_.Render(c.text, StyleOf(c), again));
    EXPECT_TRUE(again.rgba == want.rgba) << "pixels differ from a cached font";
  }
}

// Pixels of the outline colour (bluish dark; the text itself is white).
int OutlinePixels(const TextBitmap& b) {
  int n = 0;
  for (size_t i = 0; i + 3 < b.rgba.size(); i += 4)
    if (b.rgba[i + 3] > 0 && b.rgba[i] < 128 && b.rgba[i + 2] > b.rgba[i]) ++n;
  return n;
}

// The first and last column of row y with at least minAlpha; {-1, -1} for an empty row.
std::pair<int, int> CoveredSpan(const TextBitmap& b, int y, int minAlpha) {
  std::pair<int, int> span{-1, -1};
  for (int x = 0; x < b.width; ++x) {
    if (b.rgba[(static_cast<size_t>(y) * static_cast<size_t>(b.width) + static_cast<size_t>(x)) * 4 + 3] < minAlpha) continue;
    if (span.first < 0) span.first = x;
    span.second = x;
  }
  return span;
}

TEST_F(TextRasterizerTest, AnOutlineShowsOnlyWhereAsked) {
  const Case& c = kCases[0];
  TextStyle plain = StyleOf(c);
  plain.outline = 0;
  TextRasterizer fresh;
  std::string error;
  ASSERT_TRUE(fresh.Init(error)) << error;
  TextBitmap freshPlain;
  ASSERT_TRUE(fresh.Render(c.text, plain, freshPlain));

  // Outlined first, then plain at the same size and face: the two must not share a font.
  TextBitmap withOutline, without;
  ASSERT_TRUE(raster_.Render(c.text, StyleOf(c), withOutline));
  ASSERT_TRUE(raster_.Render(c.text, plain, without));
  EXPECT_EQ(withOutline.width, without.width + 2 * c.outline);
  EXPECT_GT(OutlinePixels(withOutline), 200);
  EXPECT_EQ(OutlinePixels(without), 0);
  EXPECT_TRUE(without.rgba == freshPlain.rgba) << "the plain text took the outlined glyphs";

  // The outline goes all round: on every row of the text it reaches nearly its width past the
  // glyphs on both sides (the plain text sits `outline` pixels in).
  const int o = c.outline;
  int rows = 0;
  for (int y = 0; y < without.height; ++y) {
    const auto glyphs = CoveredSpan(without, y, 200);
    if (glyphs.first < 0) continue;
    ++rows;
    const auto drawn = CoveredSpan(withOutline, y + o, 1);
    EXPECT_LE(drawn.first, glyphs.first + 1) << "row " << y;
    EXPECT_GE(drawn.second, glyphs.second + 2 * o - 1) << "row " << y;
  }
  EXPECT_GT(rows, 10);
}

TEST_F(TextRasterizerTest, AMeasuredSizeIsTheDrawnSizeAtEverySize) {
  // Sizes tried in the order a shrinking text tries them, then back up: the measuring font is
  // resized each time and must never answer for the size before.
  std::vector<int> sizes;
  for (int s = 124; s > 12; s = s * 92 / 100) sizes.push_back(s);
  for (int s = 14; s < 130; s += 23) sizes.push_back(s);
  for (const Case& c : kCases) {
    for (int size : sizes) {
      SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(size));
      TextStyle s = StyleOf(c);
      s.pixelSize = size;
      int w = 0, h = 0;
      raster_.Measure(c.text, s, w, h);
      TextBitmap b;
      ASSERT_TRUE(raster_.Render(c.text, s, b));
      EXPECT_EQ(w, b.width);
      EXPECT_EQ(h, b.height);
    }
  }
}

}  // namespace
