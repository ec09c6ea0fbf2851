#pragma once
// Layout, drawing order and touches of every canvas.
//
// Screen: pixels, origin bottom left, y up; 1080 x 1920 unless SetScreenSize is called (the client
// sets the window's drawable size). The world space of UI objects is this screen space (see
// RectTransform), so a UI object's Transform position is where it is on screen. A 3D world point
// reaches the screen through the camera: ViewportToScreen(camera.WorldToViewportPoint(p)).
//
// Drawing order (the renderer follows it, so do hit tests, in reverse): root canvases in ascending
// sortOrder (equal orders in enabling order); within a canvas the hierarchy depth first, an object
// before its children, children in sibling order, an object's graphics in component order. Later
// items are drawn over earlier ones. CollectDrawList produces exactly that list with screen corners,
// effective colours and clip rects; a renderer may also walk Canvases() and their children itself.
// Inactive objects, disabled graphics and subtrees under a disabled canvas are skipped.
//
// Hit testing: the topmost raycast-target graphic under a point, skipping subtrees whose CanvasGroup
// does not block raycasts and points clipped away by a RectMask. Any hit means the point is over the
// user interface. A tap presses the first Button found on the hit object or its ancestors; a scroll
// view on the way up takes drags.
//
// Layout runs in LateUpdate (after game logic and tweens of the frame) and before each frame's
// queued touches are tested; it syncs every RectTransform with its Transform, places canvases and
// arranges layout groups. Only what changed is laid out: a canvas, and within it a subtree, is
// visited when something under it changed since its last pass (GameObject::SubtreeChanged:
// transforms, activity, components, children; rect values; the fields of its layout groups, scroll
// views and the canvas itself), and everything is visited when a size or the tree's shape changed
// since the last pass began. A pass that itself moves something is followed by another, so what it
// produces is what laying out everything every frame would. Creating the UI system installs it as
// the input system's router.
#include <map>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/input/PointerRouter.h"
#include "engine/ui/UIDrawItem.h"

namespace engine {

class Button;
class Canvas;
class Graphic;
class ScrollView;

class UISystem : public EngineSystem, public PointerRouter {
 public:
  // After the tween system's LateUpdate, before the renderer.
  static constexpr int SystemOrder = 900;
  // Pixels (at the reference scale) a touch must travel before it drags a scroll view.
  static constexpr float DragThreshold = 10.0f;

  UISystem();
  ~UISystem() override;
  int Order() const override { return SystemOrder; }

  void SetScreenSize(Vector2 pixels);
  Vector2 ScreenSize() const { return screenSize_; }
  // Screen pixels per unit of the 1080 x 1920 reference at match 0.5 (1 headless).
  float ReferenceScale() const;
  Vector2 ViewportToScreen(Vector2 viewport) const { return {viewport.x * screenSize_.x, viewport.y * screenSize_.y}; }
  Vector2 ScreenToViewport(Vector2 screen) const;

  // Root canvases that are active and enabled, in drawing order.
  std::vector<Canvas*> Canvases() const;
  void LayoutAll();
  // Layout of one subtree: fitted layout groups sized bottom-up, then every RectTransform synced,
  // layout groups arranged and scroll views re-placed top-down.
  static void LayoutSubtree(GameObject& root);
  // Appends the frame's draw items in drawing order (runs the layout first).
  void CollectDrawList(std::vector<UIDrawItem>& out);

  // Topmost raycast-target graphic at the point, or null.
  Graphic* Raycast(Vector2 screen);
  // Every hit, topmost first.
  std::vector<Graphic*> RaycastAll(Vector2 screen);
  bool IsPointerOverUI(Vector2 screen) { return Raycast(screen) != nullptr; }
  // The button a tap at this point would press (null when none, or not interactable).
  Button* ButtonAt(Vector2 screen);

  // PointerRouter
  void BeginInput() override { LayoutAll(); }
  bool IsOverUI(Vector2 screen) override { return IsPointerOverUI(screen); }
  void PointerDown(Finger& f) override;
  void PointerMove(Finger& f) override;
  void PointerUp(Finger& f) override;

  void LateUpdate() override { LayoutAll(); }

  // Canvas bookkeeping (Canvas::OnEnable / OnDisable).
  void RegisterCanvas(Canvas* c);
  void UnregisterCanvas(Canvas* c);
  // Layout groups and scroll views while enabled: their public fields are checked every pass.
  void RegisterLayoutElement(Component* c);
  void UnregisterLayoutElement(Component* c);

 private:
  struct Pointer {
    Ref<Button> button;        // pressed on touch down, clicked if lifted over it
    bool buttonShowsPressed = false;
    Ref<ScrollView> scroll;    // drags when the touch travels far enough
    bool dragging = false;
    Vector2 last;              // position at the previous drag step
  };
  void CollectHits(Vector2 screen, std::vector<Graphic*>& topFirst);
  void SetButtonFeedback(Pointer& p, bool on);

  Vector2 screenSize_{1080, 1920};
  std::vector<Canvas*> canvases_;  // enabling order
  std::vector<Component*> layoutElements_;  // LayoutGroup and ScrollView, enabling order
  unsigned long long lastPassEpoch_ = 0, lastPassStructure_ = 0;  // at the start of the last pass
  std::map<int, Pointer> pointers_;
};

}  // namespace engine
