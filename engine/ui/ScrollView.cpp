/*
 * Moves a content rect along one axis inside a viewport and, when paged, settles it on a page. The
 * kept position is offset_, in viewport units; SetContentOffset alone writes it and places the
 * content, so drags, snaps, jumps and layout passes all end there. A touch runs BeginDrag, Drag
 * and EndDrag, while Update samples the speed during the drag and afterwards plays the snap that
 * EndDrag started.
 */
#include "engine/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

namespace engine {

RectTransform* ScrollView::ViewportRect() const {
  if (RectTransform* v = viewport.Get()) return v;
  return GetGameObject().GetComponent<RectTransform>();
}

int ScrollView::PageCount() const {
  if (pageCount > 0) return pageCount;
  RectTransform* c = content.Get();
  if (!c) return 0;
  int n = 0;
  for (auto& ch : c->GetGameObject().Children())
    if (ch->ActiveSelf())
      if (RectTransform* rt = ch->GetComponent<RectTransform>(); rt && !rt->ignoreLayout) ++n;
  return n;
}

float ScrollView::ScrollRange() const {
  RectTransform* v = ViewportRect();
  RectTransform* c = content.Get();
  if (!v || !c) return 0;
  float view = horizontal ? v->Size().x : v->Size().y;
  float cont = horizontal ? c->Size().x : c->Size().y;
  return std::max(0.0f, cont - view);
}

// Stores the clamped value, so a shrinking range lowers the position for good. Without content the
// range is 0, and the position falls back to 0.
void ScrollView::SetContentOffset(float offset) {
  float range = ScrollRange();
  offset_ = std::clamp(offset, 0.0f, range);
  RectTransform* v = ViewportRect();
  RectTransform* c = content.Get();
  if (!v || !c) return;
  Rect view = v->LocalRect();
  Rect cr = c->RectInParent();
  Vector2 pv = c->Pivot();
  Vector2 pivotPos{cr.x + pv.x * cr.width, cr.y + pv.y * cr.height};
  if (horizontal) {
    // The content's left edge sits offset_ to the left of the viewport's.
    pivotPos.x = view.x - offset_ + pv.x * cr.width;
  } else {
    // The content's top edge sits offset_ above the viewport's.
    pivotPos.y = view.YMax() + offset_ - (1.0f - pv.y) * cr.height;
  }
  c->SetPivotPositionInParent(pivotPos);
}

void ScrollView::Refresh() { SetContentOffset(offset_); }

float ScrollView::NormalizedPosition() const {
  float range = ScrollRange();
  return range > 0 ? std::clamp(offset_ / range, 0.0f, 1.0f) : 0.0f;
}

void ScrollView::SetNormalizedPosition(float t) {
  snapping_ = false;
  SetContentOffset(Mathf::Clamp01(t) * ScrollRange());
  if (paged) NotifyPage(CurrentPage());
}

float ScrollView::PagePosition() const {
  int n = PageCount();
  if (n <= 1) return 0;
  return NormalizedPosition() * static_cast<float>(n - 1);
}

int ScrollView::CurrentPage() const {
  int n = PageCount();
  if (n <= 1) return 0;
  // Halves round up: position 1.5 counts as page 2.
  return std::clamp(static_cast<int>(std::lround(PagePosition())), 0, n - 1);
}

void ScrollView::SnapTo(int page, bool instant) {
  int n = PageCount();
  if (n <= 0) {
    SetContentOffset(0);
    snapping_ = false;
    return;
  }
  page = std::clamp(page, 0, n - 1);
  // Pages divide the range evenly: 3 pages over a range of 2000 rest at 0, 1000 and 2000. A single
  // page rests at 0, which avoids dividing by n - 1.
  float target = n > 1 ? ScrollRange() * static_cast<float>(page) / static_cast<float>(n - 1) : 0.0f;
  targetPage_ = page;
  if (instant || snapTime <= 0) {
    snapping_ = false;
    SetContentOffset(target);
  } else {
    snapping_ = true;
    snapFrom_ = offset_;
    snapTo_ = target;
    snapT_ = 0;
  }
  // Listeners hear of the page as the snap starts, not when it arrives.
  NotifyPage(page);
}

void ScrollView::NotifyPage(int page) {
  if (page == lastNotifiedPage_) return;
  lastNotifiedPage_ = page;
  onPageChanged.Invoke(page);
}

void ScrollView::BeginDrag() {
  dragging_ = true;
  snapping_ = false;
  dragVelocity_ = 0;
  pendingDrag_ = 0;
  dragStartPage_ = CurrentPage();
}

void ScrollView::Drag(Vector2 screenDelta) {
  if (!dragging_) return;
  RectTransform* v = ViewportRect();
  if (!v) return;
  // Screen pixels -> the viewport's local units.
  Matrix4x4 m = v->LocalToScreenMatrix();
  Vector3 axis = m.MultiplyVector(horizontal ? Vector3{1, 0, 0} : Vector3{0, 1, 0});
  // The content keeps up with the finger at any scale: at 2 pixels per unit, 30 pixels to the left
  // raise a horizontal offset by 15.
  float ppu = axis.Magnitude();
  if (ppu < 1e-6f) return;
  float d = (horizontal ? -screenDelta.x : screenDelta.y) / ppu;
  pendingDrag_ += d;
  SetContentOffset(offset_ + d);
}

void ScrollView::EndDrag() {
  if (!dragging_) return;
  dragging_ = false;
  float dt = Engine::Current().UnscaledDeltaTime();
  // Takes in movement since the last Update, which the release speed would otherwise miss. From
  // 400, another 20 units in 0.02 s give 0.5 * 400 + 0.5 * 1000 = 700.
  if (pendingDrag_ != 0 && dt > 0) dragVelocity_ = 0.5f * dragVelocity_ + 0.5f * pendingDrag_ / dt;
  pendingDrag_ = 0;
  if (!paged) return;
  int n = PageCount();
  int target = CurrentPage();
  // A flick adds a step only while the nearest page is still the starting one. From page 1, a fast
  // release at 1.3 goes to 2; at 1.6 the nearest is already 2, so it isn't pushed on to 3.
  if (std::fabs(dragVelocity_) > flickSpeed && target == dragStartPage_)
    target = dragStartPage_ + (dragVelocity_ > 0 ? 1 : -1);
  SnapTo(std::clamp(target, 0, std::max(0, n - 1)));
}

void ScrollView::Update() {
  float dt = Engine::Current().UnscaledDeltaTime();
  if (dragging_) {
    if (dt > 0) dragVelocity_ = 0.5f * dragVelocity_ + 0.5f * pendingDrag_ / dt;
    pendingDrag_ = 0;
    return;
  }
  if (!snapping_) return;
  snapT_ += snapTime > 0 ? dt / snapTime : 1.0f;
  float t = std::min(snapT_, 1.0f);
  float eased = 1.0f - (1.0f - t) * (1.0f - t) * (1.0f - t);  // ease out cubic
  SetContentOffset(snapFrom_ + (snapTo_ - snapFrom_) * eased);
  if (snapT_ >= 1.0f) snapping_ = false;
}

void ScrollView::OnEnable() { Engine::Current().GetSystem<UISystem>().RegisterLayoutElement(this); }

bool ScrollView::LayoutInputsChanged() {
  LayoutInputs in{viewport.Get(), content.Get(), horizontal, offset_};
  // offset_ is one of the inputs, so scrolling counts as a change. The first call reports a change
  // whatever the values are.
  if (inputsKnown_ && in == lastInputs_) return false;
  lastInputs_ = in;
  inputsKnown_ = true;
  return true;
}

void ScrollView::OnDisable() {
  if (Engine::HasCurrent())
    if (UISystem* s = Engine::Current().FindSystem<UISystem>()) s->UnregisterLayoutElement(this);
  dragging_ = false;
  // Finishes a running snap at once, so the content isn't left between two pages.
  if (snapping_) {
    snapping_ = false;
    SetContentOffset(snapTo_);
  }
}

}  // namespace engine
