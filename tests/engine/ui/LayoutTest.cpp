// Layout rows and columns.
#include <vector>

#include "UiFixture.h"
#include "engine/ui/HorizontalLayout.h"
#include "engine/ui/VerticalLayout.h"

namespace uitest {

// Fixture for row and column tests, which add a layout to the panel, fill it with boxes and
// compare screen rects. A rect's x and y are its lower left corner, with y growing upwards.
// ForceRebuild lays out at once, while Frame() goes through the regular pass.
class LayoutTest : public UiTest {
 protected:
  // A 1000 x 200 panel centred on the canvas (screen rect 40..1040 x 860..1060).
  void SetUp() override { panel = Box("panel", Root(), {0, 0}, {1000, 200}); }
  // Makes one box per size, in sibling order. All start at the panel's centre, so different
  // positions afterwards are the layout's work.
  std::vector<RectTransform*> Children(std::vector<Vector2> sizes) {
    std::vector<RectTransform*> out;
    for (size_t i = 0; i < sizes.size(); ++i)
      out.push_back(Box("c" + std::to_string(i), &panel->GetTransform(), {0, 0}, sizes[i]));
    return out;
  }
  RectTransform* panel = nullptr;
};

// x starts at 40 + 20 = 60 and moves on by width plus spacing: 60 + 100 + 10 = 170, then 170 + 200
// + 10 = 380. Each child is centred on y 960 by its own height: 960 - 25 = 935 and 960 - 40 = 920.
TEST_F(LayoutTest, RowPlacesChildrenLeftToRightWithSpacingAndPadding) {
  auto* row = panel->GetGameObject().AddComponent<HorizontalLayout>();
  row->spacing = 10;
  row->padding.left = 20;
  row->childAlignment = TextAnchor::MiddleLeft;
  auto kids = Children({{100, 50}, {200, 80}, {50, 50}});
  row->ForceRebuild();
  ExpectRect(kids[0]->ScreenRect(), 60, 935, 100, 50);
  ExpectRect(kids[1]->ScreenRect(), 170, 920, 200, 80);
  ExpectRect(kids[2]->ScreenRect(), 380, 935, 50, 50);
}

TEST_F(LayoutTest, AlignmentMovesTheWholeRow) {
  auto* row = panel->GetGameObject().AddComponent<HorizontalLayout>();
  row->spacing = 10;
  row->padding.top = 5;
  auto kids = Children({{100, 50}, {200, 80}, {50, 50}});
  // The row is 100 + 10 + 200 + 10 + 50 = 370 wide. The top padding leaves 195 of the height to
  // align in, so it lowers the upper and middle cases and has no effect on the lower one.
  struct {
    TextAnchor a;
    float firstX, firstY;
  } cases[] = {
      {TextAnchor::UpperRight, 40 + 1000 - 370, 1060 - 5 - 50},
      {TextAnchor::MiddleCenter, 40 + (1000 - 370) / 2.0f, 860 + (195 - 50) / 2.0f},
      {TextAnchor::LowerLeft, 40, 860},
  };
  for (auto& c : cases) {
    row->childAlignment = c.a;
    row->ForceRebuild();
    EXPECT_NEAR(kids[0]->ScreenRect().x, c.firstX, 0.01f) << static_cast<int>(c.a);
    EXPECT_NEAR(kids[0]->ScreenRect().y, c.firstY, 0.01f) << static_cast<int>(c.a);
    EXPECT_NEAR(kids[1]->ScreenRect().x, c.firstX + 110, 0.01f);
  }
}

// The first box's top is 1260 - 10 = 1250, so its bottom is at 1150; the second's bottom is 1150 -
// 20 - 50 = 1080. Each is centred on x 540 by its own width.
TEST_F(LayoutTest, ColumnRunsTopToBottom) {
  panel->SetSize({300, 600});  // screen 390..690 x 660..1260
  auto* col = panel->GetGameObject().AddComponent<VerticalLayout>();
  col->spacing = 20;
  col->padding.top = 10;
  col->childAlignment = TextAnchor::UpperCenter;
  auto kids = Children({{100, 100}, {200, 50}});
  col->ForceRebuild();
  ExpectRect(kids[0]->ScreenRect(), 490, 1150, 100, 100);
  ExpectRect(kids[1]->ScreenRect(), 440, 1080, 200, 50);
}

// Skipped children leave no gap: the fourth box follows the first directly, at 40 + 100 = 140.
TEST_F(LayoutTest, InactiveAndIgnoredChildrenAreSkipped) {
  auto* row = panel->GetGameObject().AddComponent<HorizontalLayout>();
  auto kids = Children({{100, 50}, {100, 50}, {100, 50}, {100, 50}});
  kids[1]->GetGameObject().SetActive(false);
  kids[2]->ignoreLayout = true;
  kids[2]->SetAnchoredPosition({0, 0});
  row->ForceRebuild();
  EXPECT_NEAR(kids[0]->ScreenRect().x, 40, 0.01f);
  EXPECT_NEAR(kids[3]->ScreenRect().x, 140, 0.01f);
  ExpectRect(kids[2]->ScreenRect(), 490, 935, 100, 50);  // left where it was put
  // Reactivated: the next layout pass (in LateUpdate) takes it back into the row.
  kids[1]->GetGameObject().SetActive(true);
  Frame();
  EXPECT_NEAR(kids[1]->ScreenRect().x, 140, 0.01f);
  EXPECT_NEAR(kids[3]->ScreenRect().x, 240, 0.01f);
}

// kids keeps creation order while the row follows sibling order, so index 2 is expected first.
TEST_F(LayoutTest, SiblingOrderIsRowOrder) {
  auto* row = panel->GetGameObject().AddComponent<HorizontalLayout>();
  auto kids = Children({{100, 50}, {100, 50}, {100, 50}});
  kids[2]->GetTransform().SetAsFirstSibling();
  row->ForceRebuild();
  EXPECT_NEAR(kids[2]->ScreenRect().x, 40, 0.01f);
  EXPECT_NEAR(kids[0]->ScreenRect().x, 140, 0.01f);
  EXPECT_NEAR(kids[1]->ScreenRect().x, 240, 0.01f);
}

// With the layout in control the boxes' own sizes, 10, 500 and 30, no longer matter. The 1000 less
// 40 of padding and two gaps of 10 is split evenly, about 313.33 each, and the height is 200 - 20
// = 180.
TEST_F(LayoutTest, ControlledChildrenShareTheRow) {
  auto* row = panel->GetGameObject().AddComponent<HorizontalLayout>();
  row->padding = {20, 20, 10, 10};
  row->spacing = 10;
  row->childControlWidth = row->childControlHeight = true;
  row->childForceExpandWidth = true;
  auto kids = Children({{10, 10}, {500, 10}, {30, 10}});
  row->ForceRebuild();
  float w = (1000 - 40 - 20) / 3.0f;
  for (int i = 0; i < 3; ++i) ExpectRect(kids[i]->ScreenRect(), 60 + i * (w + 10), 870, w, 180, 0.02f);
}

TEST_F(LayoutTest, FittedContentGrowsFromItsPivot) {
  // Scroll-view content: anchored and pivoted at the left, as wide as its pages.
  RectTransform* content = RectTransform::Create("content", &panel->GetTransform());
  // Both anchors sit on the left edge and span the full height, so a zero size delta gives no
  // width of its own but the panel's height of 200. With the pivot at x 0, the fitted width of
  // 1865 grows to the right and the left edge stays at 40.
  content->SetAnchors({0, 0}, {0, 1});
  content->SetPivot({0, 0.5f});
  content->SetSizeDelta({0, 0});
  auto* row = content->GetGameObject().AddComponent<HorizontalLayout>();
  row->fitToContent = true;
  row->spacing = 10;
  row->padding.left = 5;
  for (int i = 0; i < 17; ++i) Box("item", &content->GetTransform(), {0, 0}, {100, 100});
  Frame();
  EXPECT_NEAR(content->Size().x, 5 + 17 * 100 + 16 * 10, 0.01f);
  EXPECT_NEAR(content->ScreenRect().x, 40, 0.01f);
  EXPECT_NEAR(content->Size().y, 200, 0.01f);
}

// The inner row starts 0 wide and is fitted to 50 + 10 + 50 = 110. A single Frame() has to be
// enough, so the inner size must be known before the outer row places what follows; otherwise
// after would land at 40 instead of 150.
TEST_F(LayoutTest, NestedFittedRowsSizeBottomUp) {
  auto* outer = panel->GetGameObject().AddComponent<HorizontalLayout>();
  outer->spacing = 0;
  RectTransform* inner = RectTransform::Create("inner", &panel->GetTransform());
  inner->SetSize({0, 100});
  auto* innerRow = inner->GetGameObject().AddComponent<HorizontalLayout>();
  innerRow->fitToContent = true;
  innerRow->spacing = 10;
  Box("a", &inner->GetTransform(), {0, 0}, {50, 50});
  Box("b", &inner->GetTransform(), {0, 0}, {50, 50});
  RectTransform* after = Box("after", &panel->GetTransform(), {0, 0}, {40, 40});
  Frame();
  EXPECT_NEAR(inner->Size().x, 110, 0.01f);
  EXPECT_NEAR(after->ScreenRect().x, 40 + 110, 0.01f);
}

}  // namespace uitest
