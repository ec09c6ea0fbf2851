// Layout runs only where something changed, and what it produces is what laying out every frame
// produces: fields set directly on groups, the canvas and scroll views, rect values, activity,
// reparenting and the screen size all reach the layout; a settled canvas stays settled.
#include <vector>

#include "UiFixture.h"
#include "engine/ui/HorizontalLayout.h"
#include "engine/ui/ScrollView.h"

namespace uitest {

class LayoutOnChangeTest : public UiTest {
 protected:
  void SetUp() override {
    panel = Box("panel", Root(), {0, 0}, {1000, 200});
    row = panel->GetGameObject().AddComponent<HorizontalLayout>();
    row->childAlignment = TextAnchor::MiddleLeft;
    for (int i = 0; i < 3; ++i) kids.push_back(Box("k" + std::to_string(i), &panel->GetTransform(), {0, 0}, {100, 50}));
    Settle();
  }
  // Frames until a pass finds nothing to do (a pass that moved something asks for one more).
  void Settle() {
    for (int i = 0; i < 4; ++i) Frame();
  }
  float X(int k) { return kids[static_cast<size_t>(k)]->ScreenRect().x; }

  RectTransform* panel = nullptr;
  HorizontalLayout* row = nullptr;
  std::vector<RectTransform*> kids;
};

TEST_F(LayoutOnChangeTest, ASettledCanvasIsLeftAlone) {
  EXPECT_FALSE(canvas->GetGameObject().SubtreeChanged());
  EXPECT_NEAR(X(1), 140, 0.01f);
  // A tween on a hidden element flags nothing; a visible one does.
  auto* hidden = Box("hidden", Root(), {0, 0}, {10, 10});
  hidden->GetGameObject().SetActive(false);
  Settle();
  hidden->GetTransform().SetLocalScale({2, 2, 1});
  EXPECT_FALSE(canvas->GetGameObject().SubtreeChanged());
  kids[0]->GetTransform().SetLocalScale({1.5f, 1.5f, 1});
  EXPECT_TRUE(canvas->GetGameObject().SubtreeChanged());
  EXPECT_TRUE(panel->GetGameObject().SubtreeChanged());
  EXPECT_FALSE(kids[1]->GetGameObject().SubtreeChanged()) << "only the way up is flagged";
}

TEST_F(LayoutOnChangeTest, FieldsSetDirectlyAreLaidOutNextFrame) {
  row->spacing = 50;  // no setter: the group's fields are compared every pass
  Frame();
  EXPECT_NEAR(X(1), 190, 0.01f);
  row->padding.left = 100;
  Frame();
  EXPECT_NEAR(X(0), 140, 0.01f);
  kids[0]->ignoreLayout = true;
  Frame();
  EXPECT_NEAR(X(1), 140, 0.01f) << "the second child moves into the first one's place";
}

TEST_F(LayoutOnChangeTest, SizesFollowEveryChangeUpTheChain) {
  // A child stretched over the first box follows the box's size, its parent's and the screen's.
  auto* fill = RectTransform::Create("fill", &kids[0]->GetTransform());
  fill->Stretch();
  Settle();
  EXPECT_NEAR(fill->Size().x, 100, 0.01f);
  kids[0]->SetSizeDelta({300, 50});
  EXPECT_NEAR(fill->Size().x, 300, 0.01f);
  Frame();
  EXPECT_NEAR(X(1), 340, 0.01f);

  // A new parent of another size.
  auto* other = Box("other", Root(), {0, -500}, {640, 64});
  fill->GetTransform().SetParent(&other->GetTransform(), false);
  EXPECT_NEAR(fill->Size().x, 640, 0.01f);

  // The screen: a canvas sized by it resizes everything stretched over it.
  auto* full = RectTransform::Create("full", Root());
  full->Stretch();
  EXPECT_NEAR(full->Size().x, 1080, 0.01f);
  ui.SetScreenSize({540, 1920});
  EXPECT_NEAR(full->Size().x, canvas->Size().x, 0.01f);
  EXPECT_NE(full->Size().x, 1080);
  canvas->referenceResolution = {720, 1280};  // set directly: seen at the next pass
  Frame();
  EXPECT_NEAR(full->Size().x, canvas->Size().x, 0.01f);
}

TEST_F(LayoutOnChangeTest, ActivityAndOrderReachTheRow) {
  kids[0]->GetGameObject().SetActive(false);
  Frame();
  EXPECT_NEAR(X(1), 40, 0.01f);
  kids[0]->GetGameObject().SetActive(true);
  kids[2]->GetTransform().SetAsFirstSibling();
  Frame();
  EXPECT_NEAR(X(2), 40, 0.01f);
  EXPECT_NEAR(X(0), 140, 0.01f);
  DestroyImmediate(&kids[2]->GetGameObject());
  Frame();
  EXPECT_NEAR(X(0), 40, 0.01f);
}

// A fitted row grows when one child grows; an untouched sibling stretched over the row has to follow
// it although nothing under that sibling changed (sizes reach down past unflagged subtrees).
TEST_F(LayoutOnChangeTest, UntouchedSubtreesFollowASizeChangeAbove) {
  row->fitToContent = true;
  auto* band = RectTransform::Create("band", &panel->GetTransform());
  band->ignoreLayout = true;
  band->Stretch();
  auto* mark = RectTransform::Create("mark", &band->GetTransform());
  mark->SetAnchors({1, 0.5f}, {1, 0.5f});  // pinned to the band's right edge
  mark->SetSize({10, 10});
  Settle();
  EXPECT_NEAR(panel->Size().x, 300, 0.01f);
  EXPECT_NEAR(mark->ScreenRect().Center().x, panel->ScreenRect().XMax(), 0.01f);

  const float before = mark->GetTransform().Position().x;
  kids[1]->SetSizeDelta({250, 50});
  Settle();
  // The Transforms first: the rect getters would sync on their own.
  // The panel grows by 150 about its centre: its right edge moves 75.
  EXPECT_NEAR(mark->GetTransform().Position().x - before, 75, 0.01f) << "the layout synced the Transform";
  EXPECT_NEAR(panel->Size().x, 450, 0.01f);
  EXPECT_NEAR(band->ScreenRect().width, panel->ScreenRect().width, 0.01f);
  EXPECT_NEAR(mark->ScreenRect().Center().x, panel->ScreenRect().XMax(), 0.01f);
}

}  // namespace uitest
