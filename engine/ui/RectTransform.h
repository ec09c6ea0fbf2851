#pragma once
// The rectangle of a UI element, placed relative to its parent's rectangle.
//
// Units: canvas units (the canvas's reference resolution, 1080 x 1920 by default). x grows to the
// right, y upwards. Anchors and the pivot are fractions (0,0 bottom left, 1,1 top right).
//
//   size              = (anchorMax - anchorMin) * parentSize + sizeDelta
//   pivot position    = anchor reference + anchoredPosition, where the anchor reference is the point
//                       between the anchor corners at the pivot's fractions (relative to the parent's
//                       pivot, in the parent's local units)
//   offsetMin / Max   = the distances of the rect's lower-left / upper-right corners from the
//                       lower-left / upper-right anchor corners
//
// Position lives in the object's Transform too: the element keeps its Transform's local position equal
// to its pivot position, so tweens that move the Transform move the element, and a root canvas puts
// its Transform at the screen centre with the canvas scale: the world space of the UI is screen
// pixels (origin bottom left). When the Transform was moved from outside, the anchored position is
// taken from it at the next sync; when the parent's rect changes, the anchored position is kept and the
// Transform follows. Rotation and scale come from the Transform as they are (scale about the pivot).
//
// A RectTransform under a root canvas's object (directly or through other RectTransforms) belongs to
// that canvas. Set a RectTransform's values before parenting or after: both work.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Math.h"
#include "engine/ui/Rect.h"

namespace engine {

class Canvas;

class RectTransform : public Component {
 public:
  // New UI object under `parent` (or a root) with anchors and pivot at the centre and size 100 x 100.
  static RectTransform* Create(const std::string& name, Transform* parent = nullptr, bool active = true);

  Vector2 AnchorMin() const { return anchorMin_; }
  Vector2 AnchorMax() const { return anchorMax_; }
  Vector2 Pivot() const { return pivot_; }
  Vector2 AnchoredPosition() const;
  Vector2 SizeDelta() const { return sizeDelta_; }
  Vector2 OffsetMin() const;
  Vector2 OffsetMax() const;
  // The anchored position is kept by every setter except the offsets (as in any rect layout tool).
  void SetAnchorMin(Vector2 v);
  void SetAnchorMax(Vector2 v);
  void SetAnchors(Vector2 mn, Vector2 mx);
  void SetPivot(Vector2 v);
  void SetAnchoredPosition(Vector2 v);
  void SetSizeDelta(Vector2 v);
  void SetOffsetMin(Vector2 v);
  void SetOffsetMax(Vector2 v);
  // sizeDelta such that the rect has this size under the current anchors and parent.
  void SetSize(Vector2 size);
  void SetWidth(float w) { SetSize({w, Size().y}); }
  void SetHeight(float h) { SetSize({Size().x, h}); }
  // Anchors at the parent's corners, pivot kept, the rect inset by the given margins.
  void Stretch(float left = 0, float bottom = 0, float right = 0, float top = 0);

  // --- computed, in the element's own local units ---
  Vector2 Size() const;
  // Relative to the pivot: x, y = -pivot * size.
  Rect LocalRect() const;
  // The parent's rect size (the canvas size for a root canvas's children; 0 without a parent rect).
  Vector2 ParentSize() const;
  // The rect in the parent's local space (ignores this element's rotation and scale).
  Rect RectInParent() const;
  // The point between the anchors at the pivot fractions, in the parent's local space.
  Vector2 AnchorReference() const;
  // Places the pivot at `p` in the parent's local space (sets the anchored position).
  void SetPivotPositionInParent(Vector2 p);

  // --- screen (pixels, origin bottom left) ---
  // Own local units -> screen pixels, through the chain of parents up to the canvas.
  Matrix4x4 LocalToScreenMatrix() const;
  Vector2 LocalToScreen(Vector2 local) const;
  // False when the element is degenerate (zero scale).
  bool ScreenToLocal(Vector2 screen, Vector2& local) const;
  // Corners in screen pixels: bottom left, top left, top right, bottom right.
  void ScreenCorners(Vector2 out[4]) const;
  // Axis-aligned bounds of the corners in screen pixels.
  Rect ScreenRect() const;
  // The pivot in screen pixels (equals the Transform's world position after a sync).
  Vector2 ScreenPosition() const;
  // The rect's centre in screen pixels (where "fly from A to B" effects start and end).
  Vector2 ScreenCenter() const;
  bool ContainsScreenPoint(Vector2 screen) const;
  // The same bounds in canvas units, measured from the canvas's bottom-left corner.
  Rect CanvasRect() const;

  // The root canvas this element belongs to, or null.
  Canvas* GetCanvas() const;
  RectTransform* ParentRect() const;

  // Extra scale drawn on top of the Transform's (a pressed button's feedback); not part of the
  // Transform, so tweens and pulses on the scale are not disturbed.
  float FeedbackScale() const { return feedbackScale_; }
  void SetFeedbackScale(float s) { feedbackScale_ = s; }

  // Layout rows skip this element.
  bool ignoreLayout = false;

  // Brings the Transform and the anchored position in line (see the header comment). The UI system
  // runs it over every canvas each frame; the getters above run it on the way up themselves.
  void Sync();
  // Sync of this element and all its ancestors, outermost first.
  void SyncChain();

  void Awake() override;

 private:
  Vector2 ComputeAnchorReference(const RectTransform* parent) const;
  // A rect value changed: flags the object for the next layout pass and drops every cached size.
  void Changed();

 public:
  // Drops every cached size (a canvas's screen size or fields changed).
  static void SizesChanged();
  // Changes with every change of a rect value or a canvas's size (compared for equality only).
  static unsigned long long SizeEpoch();

 private:
  void WriteTransform();

  Vector2 anchorMin_{0.5f, 0.5f};
  Vector2 anchorMax_{0.5f, 0.5f};
  Vector2 pivot_{0.5f, 0.5f};
  mutable Vector2 anchoredPosition_{};
  Vector2 sizeDelta_{100, 100};
  float feedbackScale_ = 1.0f;

  // What the last sync saw and wrote, to tell outside moves of the Transform from our own writes.
  // Hierarchy lookups, cached: layout asks for them many times per element and frame.
  friend class Canvas;
  Canvas* CanvasHere() const;
  mutable Ref<RectTransform> parentRect_;
  mutable const GameObject* parentRectOf_ = nullptr;
  mutable Ref<Canvas> canvasHere_;
  mutable bool canvasChecked_ = false;
  mutable bool synced_ = false;
  mutable const GameObject* syncedParent_ = nullptr;
  mutable Vector2 syncedReference_{};
  mutable Vector2 writtenLocal_{};
  // Size() as last computed, valid while no rect value, canvas or tree shape changed since.
  mutable Vector2 size_{};
  mutable unsigned long long sizeEpoch_ = 0, sizeStructure_ = 0;
};

}  // namespace engine
