#pragma once
// A scrolling window onto a larger content rect, horizontal by default, optionally paged.
//
// The content (a child of the viewport) moves inside the viewport along the scroll axis. The
// normalized position runs from 0 (content's start edge at the viewport's start edge: left, or top for
// vertical views) to 1 (content's end edge at the viewport's end edge); content no larger than the
// viewport stays at 0. Set `content`'s anchors and pivot as you like: the view places it by its rect.
//
// Paged: page i sits at normalized position i / (pages - 1). Releasing a drag snaps to the nearest
// page, or one page on in the direction of a quick swipe (faster than flickSpeed canvas units per
// second). Snapping eases over snapTime seconds of real time, so it works while the game is paused.
// A page count of 0 means one page per active child of the content.
//
// Dragging comes from the UI system's touch routing: a touch that starts on anything inside the
// view and moves further than the drag threshold drags the content (and cancels a button press).
// Touches need something to hit: give the viewport an Image (a transparent one will do) and a
// RectMask so pages outside it are neither drawn nor pressed.
//
// The view starts at position 0 and keeps its position when the content changes size (the UI
// system re-places the content every layout pass, clamped to the new range).
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {

class RectTransform;

class ScrollView : public Component {
 public:
  Ref<RectTransform> viewport;  // empty: this object's own rect
  Ref<RectTransform> content;   // a child of the viewport
  bool horizontal = true;  // false: vertical
  bool paged = true;
  int pageCount = 0;
  float snapTime = 0.2f;
  float flickSpeed = 800.0f;
  // Fires when the page the view rests on (or is snapping to) changes.
  Event<int> onPageChanged;

  int PageCount() const;
  // The page nearest to the current position.
  int CurrentPage() const;
  // The page being snapped to (or the current one when at rest).
  int TargetPage() const { return snapping_ ? targetPage_ : CurrentPage(); }
  // Eases to the page (clamped), or jumps there when instant.
  void SnapTo(int page, bool instant = false);
  float NormalizedPosition() const;
  // Jumps there at once (clamped to 0..1); stops any snapping.
  void SetNormalizedPosition(float t);
  bool IsDragging() const { return dragging_; }
  bool IsSnapping() const { return snapping_; }

  // Touch routing (screen pixels).
  void BeginDrag();
  void Drag(Vector2 screenDelta);
  void EndDrag();

  RectTransform* ViewportRect() const;
  // How far the content can travel, in the viewport's local units (0 when it fits).
  float ScrollRange() const;

  // Re-places the content from the kept position (layout pass).
  void Refresh();

  void Update() override;
  void OnEnable() override;
  void OnDisable() override;
  // Its fields or position differ from the last call's (the UI system asks every layout pass).
  bool LayoutInputsChanged();

 private:
  void SetContentOffset(float offset);  // 0..ScrollRange along the scroll axis
  float PagePosition() const;           // fractional page index of the current offset
  void NotifyPage(int page);

  bool dragging_ = false;
  bool snapping_ = false;
  int targetPage_ = 0;
  float offset_ = 0;
  float snapFrom_ = 0, snapTo_ = 0, snapT_ = 0;
  float dragVelocity_ = 0;      // canvas units per second along the axis, towards higher offsets
  int dragStartPage_ = 0;
  int lastNotifiedPage_ = 0;
  float pendingDrag_ = 0;       // drag since the last velocity sample
  struct LayoutInputs {
    const RectTransform* viewport = nullptr;
    const RectTransform* content = nullptr;
    bool horizontal = true;
    float offset = 0;
    bool operator==(const LayoutInputs&) const = default;
  };
  LayoutInputs lastInputs_;
  bool inputsKnown_ = false;
};

}  // namespace engine
