// Drawing order, opacity groups, hit testing and buttons.
#include <vector>

#include "UiFixture.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/Text.h"

namespace uitest {

using HitTest = UiTest;

// Middle of the 1080 x 1920 canvas, where a Box at {0, 0} under the root is centred. Positions are
// offsets from the parent's centre, so a 400-wide box there spans x 340..740.
const Vector2 kCentre{540, 960};

// Reduces a raycast to the object that owns the topmost graphic, or null on a miss, so a test can
// compare a hit and a miss in the same way.
GameObject* HitObject(UISystem& ui, Vector2 p) {
  Graphic* g = ui.Raycast(p);
  return g ? &g->GetGameObject() : nullptr;
}

// Spans on x: back 340..740, front 440..840, child 365..415. Each probe is chosen by what overlaps
// there: 540 lies in back and front, 360 in back alone, just left of the child, and 390 in back
// and its child.
TEST_F(HitTest, LaterSiblingsAndChildrenAreOnTop) {
  RectTransform* back = Box("back", Root(), {0, 0}, {400, 400});
  RectTransform* front = Box("front", Root(), {100, 0}, {400, 400});
  RectTransform* child = Box("child", &back->GetTransform(), {-150, 0}, {50, 50});
  EXPECT_EQ(HitObject(ui, kCentre), &front->GetGameObject());
  EXPECT_EQ(HitObject(ui, {540 - 180, 960}), &back->GetGameObject());
  EXPECT_EQ(HitObject(ui, {540 - 150, 960}), &child->GetGameObject());
  // Moving the back panel to the end of the list brings it and its child to the front.
  back->GetTransform().SetAsLastSibling();
  EXPECT_EQ(HitObject(ui, kCentre), &back->GetGameObject());
  // Hits come topmost first: back, now the last sibling, then front. The child ends at x 415 and
  // so is not among them.
  auto all = ui.RaycastAll(kCentre);
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(&all[1]->GetGameObject(), &front->GetGameObject());
  EXPECT_EQ(HitObject(ui, {10, 10}), nullptr);
  EXPECT_FALSE(ui.IsPointerOverUI({10, 10}));
}

// The draw list runs bottom to top, the reverse of RaycastAll: canvases by sort order, then within
// a canvas each parent, its children, and the next sibling. That puts child before front although
// it was created after it.
TEST_F(HitTest, DrawListFollowsTheSameOrder) {
  RectTransform* back = Box("back", Root(), {0, 0}, {400, 400});
  Box("front", Root(), {100, 0}, {400, 400});
  Box("child", &back->GetTransform(), {-150, 0}, {50, 50});
  Canvas* overlay = Canvas::Create("Overlay", 10);
  Box("popup", &overlay->GetTransform(), {0, 0}, {10, 10});
  // An overlay made first still draws last: sort order wins over creation order.
  Canvas* under = Canvas::Create("Under", -5);
  Box("bg", &under->GetTransform(), {0, 0}, {10, 10});
  std::vector<UIDrawItem> items;
  ui.CollectDrawList(items);
  std::vector<std::string> names;
  for (auto& i : items) names.push_back(i.graphic->GetGameObject().Name());
  EXPECT_EQ(names, (std::vector<std::string>{"bg", "back", "child", "front", "popup"}));
  // back is centred on 540, 960 and is 400 wide, so its left edge is 540 - 200 = 340 and its top
  // edge 960 + 200 = 1160.
  EXPECT_NEAR(items[1].corners[0].x, 340, 0.01f);
  EXPECT_NEAR(items[1].corners[2].y, 1160, 0.01f);
  // The popup spans just 535..545, yet it wins at the centre because its canvas has the highest
  // sort order.
  EXPECT_EQ(HitObject(ui, kCentre), &overlay->GetGameObject().GetTransform().GetChild(0)->GetGameObject());
}

// Each switch on top is tried alone and put back before the next one, so a hit on back can be
// blamed on that switch and not on an earlier one.
TEST_F(HitTest, TouchTargetsAndWhatLetsTouchesThrough) {
  RectTransform* back = Box("back", Root(), {0, 0}, {400, 400});
  RectTransform* top = Box("top", Root(), {0, 0}, {200, 200});
  Image* img = top->GetGameObject().GetComponent<Image>();

  img->raycastTarget = false;
  EXPECT_EQ(HitObject(ui, kCentre), &back->GetGameObject());
  img->raycastTarget = true;

  img->SetEnabled(false);
  EXPECT_EQ(HitObject(ui, kCentre), &back->GetGameObject());
  img->SetEnabled(true);

  top->GetGameObject().SetActive(false);
  EXPECT_EQ(HitObject(ui, kCentre), &back->GetGameObject());
  top->GetGameObject().SetActive(true);

  // A fully transparent group still blocks; only blocksRaycasts lets touches through.
  auto* group = top->GetGameObject().AddComponent<CanvasGroup>();
  group->alpha = 0;
  EXPECT_EQ(HitObject(ui, kCentre), &top->GetGameObject());
  // This stays off for the rest of the test, which is why back, not top, is the expected hit until
  // the label takes touches.
  group->blocksRaycasts = false;
  EXPECT_EQ(HitObject(ui, kCentre), &back->GetGameObject());

  // Texts take no touches unless asked.
  RectTransform* label = RectTransform::Create("label", Root());
  label->SetSize({400, 400});
  Text* text = label->GetGameObject().AddComponent<Text>();
  EXPECT_EQ(HitObject(ui, kCentre), &back->GetGameObject());
  text->raycastTarget = true;
  EXPECT_EQ(HitObject(ui, kCentre), &label->GetGameObject());
}

// The effective alpha is the image's own alpha times that of every enabled group above it: 0.5 *
// 0.4 * 0.5 = 0.1 for c. The groups leave the colour channels as they are.
TEST_F(HitTest, GroupAlphaMultipliesDownTheTree) {
  RectTransform* a = Box("a", Root(), {0, 0}, {100, 100});
  RectTransform* b = Box("b", &a->GetTransform(), {0, 0}, {100, 100});
  RectTransform* c = Box("c", &b->GetTransform(), {0, 0}, {100, 100});
  Image* img = c->GetGameObject().GetComponent<Image>();
  img->color = {1, 0, 0, 0.5f};
  auto* ga = a->GetGameObject().AddComponent<CanvasGroup>();
  auto* gb = b->GetGameObject().AddComponent<CanvasGroup>();
  ga->alpha = 0.5f;
  gb->alpha = 0.4f;
  EXPECT_FLOAT_EQ(img->EffectiveColor().a, 0.1f);
  EXPECT_FLOAT_EQ(img->EffectiveColor().r, 1.0f);
  std::vector<UIDrawItem> items;
  ui.CollectDrawList(items);
  ASSERT_EQ(items.size(), 3u);
  // a and b have opaque images, so their alphas show the groups alone: 0.5 for a, then 0.5 * 0.4 =
  // 0.2 for b.
  EXPECT_FLOAT_EQ(items[0].color.a, 0.5f);
  EXPECT_FLOAT_EQ(items[1].color.a, 0.2f);
  EXPECT_FLOAT_EQ(items[2].color.a, 0.1f);

  // b's group now cuts off a's: 0.5 * 0.4 = 0.2. Once b's group is disabled, both its alpha and
  // its cut-off stop counting, and a's group applies again: 0.5 * 0.5 = 0.25.
  gb->ignoreParentGroups = true;
  EXPECT_FLOAT_EQ(img->EffectiveColor().a, 0.2f);
  gb->ignoreParentGroups = false;
  gb->SetEnabled(false);
  EXPECT_FLOAT_EQ(img->EffectiveColor().a, 0.25f);

  // Invisible items are left out of the draw list but still exist for touches.
  ga->alpha = 0;
  items.clear();
  ui.CollectDrawList(items);
  EXPECT_TRUE(items.empty());
  EXPECT_TRUE(ui.IsPointerOverUI(kCentre));
}

// The mask spans x 440..640 and y 860..1060. The view's own image takes no touches here, so each
// hit must come from a child, and a miss shows that the mask cut the child off.
TEST_F(HitTest, MaskClipsTouchesAndDrawing) {
  RectTransform* view = Box("view", Root(), {0, 0}, {200, 200});
  view->GetGameObject().AddComponent<RectMask>();
  view->GetGameObject().GetComponent<Image>()->raycastTarget = false;
  RectTransform* inside = Box("inside", &view->GetTransform(), {0, 0}, {100, 100});
  RectTransform* outside = Box("outside", &view->GetTransform(), {300, 0}, {100, 100});
  EXPECT_EQ(HitObject(ui, kCentre), &inside->GetGameObject());
  EXPECT_EQ(HitObject(ui, {840, 960}), nullptr);
  // Straddling the edge: only the part inside the mask takes touches.
  outside->SetAnchoredPosition({120, 0});
  // The box now spans x 610..710. 620 lies within both box and mask; 660 is the box's own centre
  // but past the mask's edge at 640.
  EXPECT_EQ(HitObject(ui, {620, 960}), &outside->GetGameObject());
  EXPECT_EQ(HitObject(ui, {660, 960}), nullptr);
  std::vector<UIDrawItem> items;
  ui.CollectDrawList(items);
  ASSERT_EQ(items.size(), 3u);
  // A mask clips its children and not the graphic on its own object, so the view's item is
  // unclipped while the last child carries the view's rect.
  EXPECT_FALSE(items[0].clipped);
  EXPECT_TRUE(items[2].clipped);
  ExpectRect(items[2].clipRect, 440, 860, 200, 200);
}

// Half the reference size gives a scale of 0.5, so the box spans 345..395 in screen pixels. 400
// would be a hit if the width were left at 100 unscaled pixels, which is what the second probe
// rules out.
TEST_F(HitTest, ScaledScreenHitsInPixels) {
  ui.SetScreenSize({540, 960});
  RectTransform* box = Box("box", Root(), {200, 0}, {100, 100});  // canvas 740 = screen 370
  EXPECT_EQ(HitObject(ui, {370, 480}), &box->GetGameObject());
  EXPECT_EQ(HitObject(ui, {400, 480}), nullptr);
}

// One button spanning x 390..690 and y 885..1035, a count of its clicks, and a record for every
// finger-down of whether it began over the interface. {100, 100} is the tests' point off the
// button.
class ButtonTest : public UiTest {
 protected:
  void SetUp() override {
    button = MakeButton("button", Root(), {0, 0}, {300, 150}, &clicks);
    input.FingerDown().Add([this](Finger& f) { downOverUI.push_back(f.startedOverUI); });
  }
  Button* button = nullptr;
  int clicks = 0;
  std::vector<bool> downOverUI;
};

TEST_F(ButtonTest, TapClicksOnceAndIsOverTheInterface) {
  Tap(kCentre);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(button->ClickCount(), 1);
  Tap({100, 100});
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(downOverUI, (std::vector<bool>{true, false}));
}

// Holding shrinks the drawn rect to 0.95 about its centre: 300 x 150 becomes 285 x 142.5. The
// feedback scale is kept apart from the Transform's scale. The click comes on release, and the
// detour off the button does not cost it.
TEST_F(ButtonTest, PressedFeedbackWhileHeldOnTheButton) {
  RectTransform* rt = button->GetGameObject().GetComponent<RectTransform>();
  input.InjectFingerDown(0, kCentre);
  Frame();
  EXPECT_TRUE(button->IsPressed());
  EXPECT_FLOAT_EQ(rt->FeedbackScale(), 0.95f);
  ExpectRect(rt->ScreenRect(), 540 - 142.5f, 960 - 71.25f, 285, 142.5f, 0.02f);
  EXPECT_EQ(rt->GetTransform().LocalScale(), (Vector3{1, 1, 1}));  // tweens on the scale are left alone
  // Sliding off shows it released; sliding back presses it again.
  input.InjectFingerMove(0, {100, 100});
  Frame();
  EXPECT_FALSE(button->IsPressed());
  input.InjectFingerMove(0, kCentre);
  Frame();
  EXPECT_TRUE(button->IsPressed());
  input.InjectFingerUp(0);
  Frame();
  EXPECT_FALSE(button->IsPressed());
  EXPECT_FLOAT_EQ(rt->FeedbackScale(), 1.0f);
  EXPECT_EQ(clicks, 1);
}

// A click needs both ends of the touch on the button, so each half of the test gets one end wrong.
TEST_F(ButtonTest, ReleasedElsewhereOrPressedElsewhereDoesNotClick) {
  input.InjectFingerDown(0, kCentre);
  Frame();
  input.InjectFingerUp(0, {100, 100});
  Frame();
  EXPECT_EQ(clicks, 0);
  input.InjectFingerDown(0, {100, 100});
  Frame();
  input.InjectFingerUp(0, kCentre);
  Frame();
  EXPECT_EQ(clicks, 0);
}

// The label lets touches pass by default, but the icon's image catches them. The press then has to
// climb from the icon to the button that is its parent.
TEST_F(ButtonTest, LabelAndIconChildrenPressTheButtonBelowThem) {
  RectTransform* label = RectTransform::Create("label", &button->GetTransform());
  label->SetSize({300, 150});
  label->GetGameObject().AddComponent<Text>()->text = "CONTINUE";
  Box("icon", &button->GetTransform(), {0, 0}, {50, 50});
  Tap(kCentre);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(ui.ButtonAt(kCentre), button);
}

// The group's flag, the button's own flag and an inactive object each make Press() return false.
// The single successful Press() in between accounts for the one click at the end.
TEST_F(ButtonTest, NonInteractableButtonsDoNotClickButStillCoverTheGame) {
  auto* group = button->GetGameObject().AddComponent<CanvasGroup>();
  group->interactable = false;
  EXPECT_FALSE(button->Press());
  Tap(kCentre);
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(downOverUI, (std::vector<bool>{true}));
  group->interactable = true;
  button->interactable = false;
  EXPECT_FALSE(button->Press());
  button->interactable = true;
  EXPECT_TRUE(button->Press());
  button->GetGameObject().SetActive(false);
  EXPECT_FALSE(button->Press());
  EXPECT_EQ(clicks, 1);
}

// The cover is a later sibling, not a child of the button, so a touch it catches does not climb to
// the button, even while the cover has no Button itself.
TEST_F(ButtonTest, ButtonsUnderAnotherElementAreNotReached) {
  RectTransform* cover = Box("cover", Root(), {0, 0}, {1000, 1000});
  Tap(kCentre);
  EXPECT_EQ(clicks, 0);
  // A click that hides the cover (a popup closing) lets the next tap through.
  int coverClicks = 0;
  Button* close = cover->GetGameObject().AddComponent<Button>();
  // The cover is deactivated from inside its own click, so the handler changes the tree while the
  // touch is still being dealt with.
  close->onClick.Add([&] {
    ++coverClicks;
    cover->GetGameObject().SetActive(false);
  });
  Tap(kCentre);
  Tap(kCentre);
  EXPECT_EQ(coverClicks, 1);
  EXPECT_EQ(clicks, 1);
}

// The Frame() after Destroy lets the object go before the finger lifts. From then on the button
// pointer must not be used; the test reads just the counter.
TEST_F(ButtonTest, DestroyedWhileHeldIsHarmless) {
  input.InjectFingerDown(0, kCentre);
  Frame();
  Destroy(&button->GetGameObject());
  Frame();
  input.InjectFingerUp(0);
  Frame();
  EXPECT_EQ(clicks, 0);
}

}  // namespace uitest
