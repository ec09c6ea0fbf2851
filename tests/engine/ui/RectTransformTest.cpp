// Rect maths: anchors, pivot, offsets, canvas scaling, and the Transform kept in step.
#include <cmath>

#include "UiFixture.h"

namespace uitest {

// Checks that anchors, pivot, size and offsets give the right rect on screen, and that the rect
// and its Transform stay in step whichever of them is changed. The table cases each run through
// three tests: at the reference size, on a smaller screen of the same shape, and rebuilt from
// their own offsets. The canvas tests then vary the screen and the scale mode, and the last group
// moves, resizes, reparents, scales and rotates elements built with the fixture's Box. Many checks
// read a rect right after a change; Frame() is called only where a layout pass is part of what is
// tested.
struct RectCase {
  const char* name;
  Vector2 anchorMin, anchorMax, pivot;
  bool useOffsets;
  Vector2 a, b;  // anchoredPosition + sizeDelta, or offsetMin + offsetMax
  Rect expected;  // in canvas units from the canvas's bottom left, at 1080 x 1920
};

// Each expected rect can be worked out by hand. In the off-centre case the anchor is the canvas
// centre (540, 960), the position moves the pivot to (640, 760), and the rect starts a quarter of
// 400 to the left and three quarters of 200 below: (540, 610). Where the anchors are apart,
// sizeDelta is added to the distance between them: the bottom bar is 1080 - 100 = 980 wide.
const RectCase kCases[] = {
    {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, false, {0, 0}, {100, 100}, {490, 910, 100, 100}},
    {"top right corner", {1, 1}, {1, 1}, {1, 1}, false, {-20, -30}, {200, 100}, {860, 1790, 200, 100}},
    {"stretched with insets", {0, 0}, {1, 1}, {0.5f, 0.5f}, true, {10, 20}, {-30, -40}, {10, 20, 1040, 1860}},
    {"bottom bar", {0, 0}, {1, 0}, {0.5f, 0}, false, {0, 50}, {-100, 150}, {50, 50, 980, 150}},
    {"half width, left pivot", {0.25f, 0.5f}, {0.75f, 0.5f}, {0, 0.5f}, false, {10, 0}, {0, 80}, {280, 920, 540, 80}},
    {"off-centre pivot", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.25f, 0.75f}, false, {100, -200}, {400, 200}, {540, 610, 400, 200}},
};

class RectMathTest : public UiTest, public ::testing::WithParamInterface<RectCase> {
 protected:
  // Anchors and pivot are set first because offsets, size and position are all measured from them.
  // The element gets either offsets or size and position, never both, since each pair alone fixes
  // the rect.
  RectTransform* Make(const RectCase& c) {
    RectTransform* rt = RectTransform::Create(c.name, Root());
    rt->SetAnchors(c.anchorMin, c.anchorMax);
    rt->SetPivot(c.pivot);
    if (c.useOffsets) {
      rt->SetOffsetMin(c.a);
      rt->SetOffsetMax(c.b);
    } else {
      rt->SetSizeDelta(c.b);
      rt->SetAnchoredPosition(c.a);
    }
    return rt;
  }
};

// The fixture sets no screen size, so this relies on the defaults giving a scale of 1. Screen and
// canvas rects must then be equal.
TEST_P(RectMathTest, ReferenceResolutionMapsOneToOne) {
  const RectCase& c = GetParam();
  RectTransform* rt = Make(c);
  EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 1.0f);
  ExpectRect(rt->ScreenRect(), c.expected.x, c.expected.y, c.expected.width, c.expected.height);
  ExpectRect(rt->CanvasRect(), c.expected.x, c.expected.y, c.expected.width, c.expected.height);
  // The pivot is the Transform's world position: the world space of the UI is screen pixels.
  Vector3 world = rt->GetTransform().Position();
  // For the top right corner case the pivot is (1, 1), so the world position is the rect's far
  // corner: 860 + 200 = 1060 and 1790 + 100 = 1890.
  EXPECT_NEAR(world.x, c.expected.x + c.pivot.x * c.expected.width, 0.01f);
  EXPECT_NEAR(world.y, c.expected.y + c.pivot.y * c.expected.height, 0.01f);
}

// 720 / 1080 and 1280 / 1920 are both 2/3, so the scale is 2/3 however width and height are
// weighted. The corner rect's 200 x 100 becomes about 133.3 x 66.7 pixels.
TEST_P(RectMathTest, SameAspectScreenScalesEverything) {
  const RectCase& c = GetParam();
  ui.SetScreenSize({720, 1280});
  RectTransform* rt = Make(c);
  const float s = 720.0f / 1080.0f;
  EXPECT_NEAR(canvas->ScaleFactor(), s, 1e-6f);
  ExpectRect(rt->ScreenRect(), c.expected.x * s, c.expected.y * s, c.expected.width * s, c.expected.height * s);
  // Canvas units do not change with the screen.
  ExpectRect(rt->CanvasRect(), c.expected.x, c.expected.y, c.expected.width, c.expected.height, 0.05f);
}

// Cases given as size and position must yield matching offsets. The top right corner case has its
// far corner at (-20, -30) from the anchor, so offsetMax is (-20, -30) and offsetMin is (-220,
// -130). Setting those on a second element must give back the same rect, position and size.
TEST_P(RectMathTest, OffsetsAndAnchoredPositionDescribeTheSameRect) {
  const RectCase& c = GetParam();
  RectTransform* rt = Make(c);
  RectTransform* copy = RectTransform::Create("copy", Root());
  copy->SetAnchors(c.anchorMin, c.anchorMax);
  copy->SetPivot(c.pivot);
  copy->SetOffsetMin(rt->OffsetMin());
  copy->SetOffsetMax(rt->OffsetMax());
  ExpectRect(copy->ScreenRect(), c.expected.x, c.expected.y, c.expected.width, c.expected.height);
  EXPECT_NEAR(copy->AnchoredPosition().x, rt->AnchoredPosition().x, 0.01f);
  EXPECT_NEAR(copy->SizeDelta().y, rt->SizeDelta().y, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Cases, RectMathTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<RectCase>& i) {
                           // GoogleTest accepts only letters, digits and underscores in these
                           // names, and they must be unique within the suite. "half width, left
                           // pivot" becomes "half_width__left_pivot", so two case names must not
                           // differ in punctuation alone. The cast is needed because isalnum is
                           // undefined for negative char values.
                           std::string n = i.param.name;
                           for (char& ch : n)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return n;
                         });

using CanvasScaleTest = UiTest;

TEST_F(CanvasScaleTest, MatchHalfGivesUpSomeOfBothOnATallerPhone) {
  ui.SetScreenSize({1080, 2340});
  // The width ratio is 1 and the height ratio 2340 / 1920 = 1.21875. Matching half way takes their
  // geometric mean, about 1.104, which leaves a canvas of about 978 x 2120 units: narrower and
  // taller than the reference.
  float s = std::sqrt(2340.0f / 1920.0f);
  EXPECT_NEAR(canvas->ScaleFactor(), s, 1e-5f);
  EXPECT_NEAR(canvas->Size().x, 1080.0f / s, 0.01f);
  EXPECT_NEAR(canvas->Size().y, 2340.0f / s, 0.01f);
  // A top-right badge stays in the top-right corner of the real screen.
  RectTransform* rt = RectTransform::Create("badge", Root());
  rt->SetAnchors({1, 1}, {1, 1});
  rt->SetPivot({1, 1});
  rt->SetSizeDelta({200, 100});
  rt->SetAnchoredPosition({-20, -30});
  Rect r = rt->ScreenRect();
  // With the pivot in the rect's own top-right corner, XMax is the pivot's x. The 20 unit margin
  // is scaled like the size is, to about 22 pixels.
  EXPECT_NEAR(r.XMax(), 1080.0f - 20.0f * s, 0.01f);
  EXPECT_NEAR(r.YMax(), 2340.0f - 30.0f * s, 0.01f);
  EXPECT_NEAR(r.width, 200.0f * s, 0.01f);
}

// Fit expects the smaller of the width and height ratios and Fill the larger: for 540 x 1920 the
// ratios are 0.5 and 1. ConstantPixelSize stays at 1 on a half-size screen.
TEST_F(CanvasScaleTest, ScaleModes) {
  struct {
    Canvas::ScaleMode mode;
    Vector2 screen;
    float expected;
  } cases[] = {
      {Canvas::ScaleMode::Fit, {1080, 2340}, 1.0f},
      {Canvas::ScaleMode::Fit, {1440, 1920}, 1.0f},
      {Canvas::ScaleMode::Fit, {540, 1920}, 0.5f},
      {Canvas::ScaleMode::Fill, {540, 1920}, 1.0f},
      {Canvas::ScaleMode::ConstantPixelSize, {540, 960}, 1.0f},
      {Canvas::ScaleMode::MatchWidthOrHeight, {2160, 1920}, std::sqrt(2.0f)},
  };
  for (auto& c : cases) {
    EXPECT_NEAR(Canvas::ComputeScaleFactor(c.screen, {1080, 1920}, c.mode, 0.5f), c.expected, 1e-5f);
  }
  // The ratios here are 2 for width and 1 for height. A match of 0 follows the width alone, 1 the
  // height alone, and the 0.5 in the table above gives the square root of 2.
  EXPECT_NEAR(Canvas::ComputeScaleFactor({2160, 1920}, {1080, 1920}, Canvas::ScaleMode::MatchWidthOrHeight, 0.0f), 2.0f,
              1e-5f);
  EXPECT_NEAR(Canvas::ComputeScaleFactor({2160, 1920}, {1080, 1920}, Canvas::ScaleMode::MatchWidthOrHeight, 1.0f), 1.0f,
              1e-5f);
}

TEST_F(CanvasScaleTest, ScreenResizeMovesAnchoredElementsAtTheNextLayout) {
  RectTransform* rt = RectTransform::Create("corner", Root());
  rt->SetAnchors({1, 0}, {1, 0});
  rt->SetPivot({1, 0});
  rt->SetSizeDelta({100, 100});
  rt->SetAnchoredPosition({-10, 10});
  EXPECT_NEAR(rt->GetTransform().Position().x, 1070.0f, 0.01f);
  ui.SetScreenSize({1440, 1920});
  // The element's Transform holds a world position in pixels, so it has to be worked out again
  // after the resize. The anchored position is in canvas units and must stay at -10.
  Frame();  // layout in LateUpdate
  float s = canvas->ScaleFactor();
  EXPECT_NEAR(rt->GetTransform().Position().x, 1440.0f - 10.0f * s, 0.01f);
  EXPECT_NEAR(rt->AnchoredPosition().x, -10.0f, 1e-4f);
}

using RectSyncTest = UiTest;

// Box leaves the anchors at the parent's centre, so the local position equals the anchored
// position. The pivot lands at (590, 935), and half the size is taken off to get the rect's corner
// (540, 885).
TEST_F(RectSyncTest, MovingTheTransformMovesTheElement) {
  RectTransform* rt = Box("box", Root(), {0, 0}, {100, 100});
  rt->GetTransform().SetLocalPosition({50, -25, 0});  // what a tween does
  EXPECT_NEAR(rt->AnchoredPosition().x, 50.0f, 1e-4f);
  EXPECT_NEAR(rt->AnchoredPosition().y, -25.0f, 1e-4f);
  ExpectRect(rt->ScreenRect(), 540, 885, 100, 100);
  // World moves work too (fly-to targets are world positions of UI objects).
  rt->GetTransform().SetPosition({100, 200, 0});
  ExpectRect(rt->ScreenRect(), 50, 150, 100, 100);
}

// The panel's top-right corner is at (740, 1160), which puts the child's pivot at (715, 1135).
// Widening the panel to 600 moves that corner to x 840, so the child must follow to 815 with its
// offset of -25 unchanged.
TEST_F(RectSyncTest, ParentResizeKeepsTheChildsAnchoredPosition) {
  RectTransform* panel = Box("panel", Root(), {0, 0}, {400, 400});
  RectTransform* child = Box("child", &panel->GetTransform(), {0, 0}, {50, 50});
  child->SetAnchors({1, 1}, {1, 1});
  child->SetAnchoredPosition({-25, -25});
  ExpectRect(child->ScreenRect(), 690, 1110, 50, 50);
  panel->SetSize({600, 400});
  Frame();
  ExpectRect(child->ScreenRect(), 790, 1110, 50, 50);
  EXPECT_NEAR(child->GetTransform().Position().x, 815.0f, 0.01f);
}

TEST_F(RectSyncTest, MoveAndParentResizeInOneFrameKeepBoth) {
  RectTransform* panel = Box("panel", Root(), {0, 0}, {400, 400});
  RectTransform* child = Box("child", &panel->GetTransform(), {0, 0}, {50, 50});
  child->SetAnchors({1, 1}, {1, 1});
  child->SetAnchoredPosition({-25, -25});
  // A tween nudges the child while the panel grows, before any layout pass runs.
  panel->SetSize({600, 400});
  // On the 400 wide panel the child's local x is 200 - 25 = 175; on the 600 wide one it is 300 -
  // 25 = 275. The nudge must count as 10 from the place that fits the new size. Taking 185 against
  // the new anchor at 300 would give -115 instead of -15.
  Vector3 lp = child->GetTransform().LocalPosition();
  child->GetTransform().SetLocalPosition({lp.x + 10, lp.y, lp.z});
  EXPECT_NEAR(child->AnchoredPosition().x, -15.0f, 1e-4f);
  EXPECT_NEAR(child->ScreenRect().x, 800.0f, 0.01f);
}

// Both panels are 200 wide, with left edges at 140 and 740. Passing false keeps the offset of 10
// from the new parent's corner, so the child jumps 600 to the right. Passing true keeps the pivot
// at x 750, which seen from a's corner at 140 is an anchored x of 610.
TEST_F(RectSyncTest, ReparentWithoutKeepingWorldKeepsAnchoredPosition) {
  RectTransform* a = Box("a", Root(), {-300, 0}, {200, 200});
  RectTransform* b = Box("b", Root(), {300, 0}, {200, 200});
  RectTransform* child = Box("child", &a->GetTransform(), {0, 0}, {20, 20});
  child->SetAnchors({0, 0}, {0, 0});
  child->SetAnchoredPosition({10, 10});
  ExpectRect(child->ScreenRect(), 140, 860, 20, 20);
  child->GetTransform().SetParent(&b->GetTransform(), false);
  ExpectRect(child->ScreenRect(), 740, 860, 20, 20);
  // Keeping the world position keeps the element where it is on screen.
  child->GetTransform().SetParent(&a->GetTransform(), true);
  ExpectRect(child->ScreenRect(), 740, 860, 20, 20);
  EXPECT_NEAR(child->AnchoredPosition().x, 610.0f, 0.01f);
}

TEST_F(RectSyncTest, ScaleAndRotationOfTheTransformApplyAroundThePivot) {
  RectTransform* parent = Box("parent", Root(), {0, 0}, {200, 100});
  RectTransform* child = Box("child", &parent->GetTransform(), {50, 0}, {20, 20});
  // Scaling spreads children as well as enlarging them: the child's centre moves from 50 to 100
  // right of the parent's pivot, so its 40 wide rect starts at 540 + 100 - 20 = 620.
  parent->GetTransform().SetLocalScale({2, 2, 1});
  ExpectRect(parent->ScreenRect(), 340, 860, 400, 200);
  ExpectRect(child->ScreenRect(), 620, 940, 40, 40);
  // The scale goes back to 1 so that the rotation is checked alone.
  parent->GetTransform().SetLocalScale({1, 1, 1});
  parent->GetTransform().SetLocalEulerAngles({0, 0, 90});
  // Rotated a quarter turn: the wide panel stands upright.
  ExpectRect(parent->ScreenRect(), 490, 860, 100, 200, 0.05f);
  EXPECT_TRUE(parent->ContainsScreenPoint({540, 1050}));
  // This point lies inside the unrotated panel (x 440 to 640) but outside the upright one (x 490
  // to 590), so the hit test must take the rotation into account.
  EXPECT_FALSE(parent->ContainsScreenPoint({630, 960}));
  Vector2 local;
  ASSERT_TRUE(parent->ScreenToLocal(parent->LocalToScreen({37, -12}), local));
  EXPECT_NEAR(local.x, 37.0f, 1e-3f);
  EXPECT_NEAR(local.y, -12.0f, 1e-3f);
}

TEST_F(RectSyncTest, StretchFillsTheParentLessMargins) {
  RectTransform* panel = Box("panel", Root(), {0, 0}, {400, 300});
  RectTransform* fill = RectTransform::Create("fill", &panel->GetTransform());
  // The margins are in the order left, bottom, right, top. The panel spans 340 to 740 and 810 to
  // 1110, so the fill spans 350 to 710 and 830 to 1070.
  fill->Stretch(10, 20, 30, 40);
  ExpectRect(fill->ScreenRect(), 350, 830, 360, 240);
  // A bar's fill driven by its right anchor (a progress value).
  fill->Stretch();
  // Stretch() leaves no margins, so moving the right anchor alone sets the width: a quarter of 400
  // is 100.
  fill->SetAnchorMax({0.25f, 1});
  ExpectRect(fill->ScreenRect(), 340, 810, 100, 300);
}

// b hangs two levels below the canvas, so the lookup has to go past its direct parent. An element
// created without a parent has no canvas and must report null.
TEST_F(RectSyncTest, ElementsKnowTheirCanvas) {
  RectTransform* a = Box("a", Root(), {0, 0}, {10, 10});
  RectTransform* b = Box("b", &a->GetTransform(), {0, 0}, {10, 10});
  EXPECT_EQ(b->GetCanvas(), canvas);
  EXPECT_EQ(a->ParentRect(), canvas->GetRectTransform());
  RectTransform* loose = RectTransform::Create("loose");
  EXPECT_EQ(loose->GetCanvas(), nullptr);
}

}  // namespace uitest
