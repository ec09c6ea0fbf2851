// Paged horizontal scroll view: snapping, dragging through touches, flicks.
#include <vector>

#include "UiFixture.h"
#include "engine/ui/HorizontalLayout.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/ScrollView.h"

namespace uitest {

// Drives a paged scroll view with injected touches and checks where it comes to rest. SetUp builds
// a masked view whose content is a row of three pages, and each test then snaps directly or swipes
// and lets the snap settle. The normalized position runs from 0 on the first page to 1 on the
// last, so page 1 sits at 0.5. Page changes are gathered in order in pageEvents.
class ScrollViewTest : public UiTest {
 protected:
  // An 800 x 600 view in the middle of the screen (x 140..940) with three 800-wide pages.
  void SetUp() override {
    RectTransform* view = Box("view", Root(), {0, 0}, {800, 600});
    view->GetGameObject().GetComponent<Image>()->color.a = 0;
    view->GetGameObject().AddComponent<RectMask>();
    content = RectTransform::Create("content", &view->GetTransform());
    // The content is pinned to the view's left edge and stretches over its height, so scrolling
    // only moves it left. Its width starts at 0 because the row, with fitToContent, sizes it to
    // the pages.
    content->SetAnchors({0, 0}, {0, 1});
    content->SetPivot({0, 0.5f});
    content->SetSizeDelta({0, 0});
    auto* row = content->GetGameObject().AddComponent<HorizontalLayout>();
    row->fitToContent = true;
    for (int i = 0; i < 3; ++i) pages.push_back(Box("page" + std::to_string(i), &content->GetTransform(), {0, 0}, {800, 600}));
    scroll = view->GetGameObject().AddComponent<ScrollView>();
    scroll->content = content;
    scroll->onPageChanged.Add([this](int p) { pageEvents.push_back(p); });
    // One layout pass has to run first: it places the pages and gives the content its width, which
    // the scroll range depends on.
    Frame();
  }

  // Drags finger 0 from `from` by `dx` pixels in `steps` frames, then lifts it.
  void Swipe(Vector2 from, float dx, int steps) {
    input.InjectFingerDown(0, from);
    Frame();
    // The finger is already down at the start point, so the moves begin at step 1 and the last one
    // lands exactly dx away. Fewer steps make the same distance faster.
    for (int i = 1; i <= steps; ++i) {
      input.InjectFingerMove(0, {from.x + dx * static_cast<float>(i) / static_cast<float>(steps), from.y});
      Frame();
    }
    input.InjectFingerUp(0);
    Frame();
  }
  void Settle() {
    // The limit of 120 frames is 2 seconds, so a snap that never ends fails the test's next check
    // and does not hang it.
    for (int i = 0; i < 120 && scroll->IsSnapping(); ++i) Frame();
  }

  RectTransform* content = nullptr;
  std::vector<RectTransform*> pages;
  ScrollView* scroll = nullptr;
  std::vector<int> pageEvents;
};

TEST_F(ScrollViewTest, PagesMapToNormalizedPositions) {
  EXPECT_EQ(scroll->PageCount(), 3);
  // Three pages make 2400 units, and the view shows 800 of them, which leaves 1600 to scroll.
  EXPECT_NEAR(scroll->ScrollRange(), 1600, 0.01f);
  EXPECT_FLOAT_EQ(scroll->NormalizedPosition(), 0);
  scroll->SnapTo(1, true);
  EXPECT_FLOAT_EQ(scroll->NormalizedPosition(), 0.5f);
  ExpectRect(pages[1]->ScreenRect(), 140, 660, 800, 600);
  scroll->SnapTo(7, true);  // clamped
  EXPECT_EQ(scroll->CurrentPage(), 2);
  ExpectRect(pages[2]->ScreenRect(), 140, 660, 800, 600);
  // 0.7 of 1600 is 1120, or 1.4 pages, and the nearest page is 1.
  scroll->SetNormalizedPosition(0.7f);
  EXPECT_EQ(scroll->CurrentPage(), 1);
  EXPECT_NEAR(content->ScreenRect().x, 140 - 0.7f * 1600, 0.05f);
  scroll->SetNormalizedPosition(-3);
  EXPECT_FLOAT_EQ(scroll->NormalizedPosition(), 0);
  // There is one event for each change of page: the snap to 7 reports the clamped page 2, and the
  // position of -3 reports page 0.
  EXPECT_EQ(pageEvents, (std::vector<int>{1, 2, 1, 0}));
}

TEST_F(ScrollViewTest, AnimatedSnapEndsExactlyOnThePageEvenWhilePaused) {
  // With game time stopped the snap must still advance, so it cannot run on scaled time.
  engine.SetTimeScale(0);
  scroll->SnapTo(2);
  EXPECT_TRUE(scroll->IsSnapping());
  EXPECT_EQ(scroll->TargetPage(), 2);
  Frame();
  float mid = scroll->NormalizedPosition();
  EXPECT_GT(mid, 0.0f);
  EXPECT_LT(mid, 1.0f);
  Settle();
  EXPECT_FALSE(scroll->IsSnapping());
  EXPECT_FLOAT_EQ(scroll->NormalizedPosition(), 1.0f);
}

TEST_F(ScrollViewTest, DragPastHalfAPageSnapsToTheNextPage) {
  // 500 of 800 is 0.625 of a page, past the half, so distance alone is enough to turn it.
  Swipe({540, 960}, -500, 30);  // slow: 500 px over half a second
  EXPECT_EQ(scroll->TargetPage(), 1);
  Settle();
  EXPECT_FLOAT_EQ(scroll->NormalizedPosition(), 0.5f);
}

TEST_F(ScrollViewTest, ShortSlowDragSnapsBack) {
  Swipe({540, 960}, -200, 40);
  Settle();
  EXPECT_FLOAT_EQ(scroll->NormalizedPosition(), 0.0f);
  EXPECT_TRUE(pageEvents.empty());
}

TEST_F(ScrollViewTest, QuickFlickTurnsOnePage) {
  // 150 pixels are under a fifth of a page and would snap back if dragged slowly. Covered in 2
  // frames they make a flick, and its speed turns the page.
  Swipe({540, 960}, -150, 2);
  EXPECT_EQ(scroll->TargetPage(), 1);
  Settle();
  EXPECT_FLOAT_EQ(scroll->NormalizedPosition(), 0.5f);
  // A flick the other way from the first page stays on it.
  scroll->SnapTo(0, true);
  Swipe({540, 960}, 150, 2);
  Settle();
  EXPECT_FLOAT_EQ(scroll->NormalizedPosition(), 0.0f);
}

TEST_F(ScrollViewTest, DraggingCancelsTheButtonUnderTheFinger) {
  int clicks = 0;
  MakeButton("tile", &pages[0]->GetTransform(), {0, 0}, {200, 200}, &clicks);
  Swipe({540, 960}, -300, 10);
  EXPECT_EQ(clicks, 0);
  Settle();
  scroll->SnapTo(0, true);
  // Jitter under the drag threshold still clicks.
  Swipe({540, 960}, -4, 2);
  EXPECT_EQ(clicks, 1);
  EXPECT_FLOAT_EQ(scroll->NormalizedPosition(), 0.0f);
}

TEST_F(ScrollViewTest, PagesOutsideTheViewCannotBePressed) {
  int clicks = 0;
  MakeButton("tile", &pages[1]->GetTransform(), {0, 0}, {800, 600}, &clicks);
  // Page 1 spans x 940 to 1740 here, so the tap is on the button but outside the mask. The second
  // tap, after the snap, shows that the same button does react once visible.
  Tap({1000, 960});  // right of the view, where page 1 lies unseen
  EXPECT_EQ(clicks, 0);
  scroll->SnapTo(1, true);
  Tap({540, 960});
  EXPECT_EQ(clicks, 1);
}

TEST_F(ScrollViewTest, RebuiltContentKeepsItsPlaceInRange) {
  scroll->SnapTo(2, true);
  pages[2]->GetGameObject().SetActive(false);
  // The row is laid out again with two pages, so the range shrinks from 1600 to 800. The old
  // offset of 1600 would show empty space, so it must be pulled back to the new end, where page 1
  // fills the view.
  Frame();
  EXPECT_EQ(scroll->PageCount(), 2);
  EXPECT_FLOAT_EQ(scroll->NormalizedPosition(), 1.0f);
  ExpectRect(pages[1]->ScreenRect(), 140, 660, 800, 600);
}

}  // namespace uitest
