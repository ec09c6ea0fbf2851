/*
 * Turns anchors, pivot and sizeDelta into a rect, keeps the Transform's local position in step
 * with it, and maps it to the screen. Sizes are derived from the parent's size and cached until
 * the shared epoch or the object tree's version moves on. Setters sync, store, then sync again,
 * and the anchored position getter syncs first, so a tween's move of the Transform is not lost.
 * The screen methods build on one matrix chained up through the parents.
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"

namespace engine {

namespace {
Vector2 Mul(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }

// Bumped by every change of a rect value or a canvas's size: a size cached under another value is
// derived again (sizes follow the parents' sizes, so one change can move many).
unsigned long long gSizeEpoch = 1;

}  // namespace

// A missing canvas is remembered too. Whether the canvas is a root one is asked on each call, so
// moving it under another canvas needs no cache reset.
Canvas* RectTransform::CanvasHere() const {
  // A canvas added later clears canvasChecked_ (Canvas::Awake); a destroyed one reads empty.
  if (!canvasChecked_) {
    canvasHere_ = GetGameObject().GetComponent<Canvas>();
    canvasChecked_ = true;
  }
  Canvas* c = canvasHere_.Get();
  return (c && c->IsRootCanvas()) ? c : nullptr;
}

RectTransform* RectTransform::Create(const std::string& name, Transform* parent, bool active) {
  GameObject* go = GameObject::Create(name, parent, false);
  RectTransform* rt = go->AddComponent<RectTransform>();
  if (active) go->SetActive(true);
  return rt;
}

void RectTransform::Awake() { Sync(); }

void RectTransform::Changed() {
  ++gSizeEpoch;
  // Inactive elements are laid out when activated (which flags them anyway).
  if (GetGameObject().ActiveInHierarchy()) GetGameObject().MarkChanged();
}

void RectTransform::SizesChanged() { ++gSizeEpoch; }

unsigned long long RectTransform::SizeEpoch() { return gSizeEpoch; }

RectTransform* RectTransform::ParentRect() const {
  GameObject* p = GetGameObject().Parent();
  if (!p) return nullptr;
  // The Ref and its owner are checked as well as the raw pointer, which alone could match a new
  // object at a reused address. A parent without a RectTransform is looked up afresh each time, so
  // one added later is found.
  if (parentRectOf_ == p)
    if (RectTransform* cached = parentRect_.Get())
      if (&cached->GetGameObject() == p) return cached;
  RectTransform* found = p->GetComponent<RectTransform>();
  parentRect_ = found;
  parentRectOf_ = p;
  return found;
}

Canvas* RectTransform::GetCanvas() const {
  Canvas* found = nullptr;
  // Later finds overwrite earlier ones, so the topmost canvas wins.
  for (const GameObject* g = &GetGameObject(); g; g = g->Parent())
    if (Canvas* c = g->GetComponent<Canvas>()) found = c;
  return found;
}

// ------------------------------------------------------------------ size and anchors

Vector2 RectTransform::ParentSize() const {
  RectTransform* p = ParentRect();
  return p ? p->Size() : Vector2{};
}

Vector2 RectTransform::Size() const {
  if (Canvas* c = CanvasHere()) return c->Size();
  if (sizeEpoch_ == gSizeEpoch && sizeStructure_ == GameObject::StructureVersion()) return size_;
  // Anchors 0 to 1 under a parent 1080 wide with sizeDelta -40 give 1040. ParentSize climbs the
  // tree through the parents' own caches.
  size_ = Mul(anchorMax_ - anchorMin_, ParentSize()) + sizeDelta_;
  sizeEpoch_ = gSizeEpoch;
  sizeStructure_ = GameObject::StructureVersion();
  return size_;
}

Rect RectTransform::LocalRect() const {
  Vector2 s = Size();
  return {-pivot_.x * s.x, -pivot_.y * s.y, s.x, s.y};
}

Vector2 RectTransform::ComputeAnchorReference(const RectTransform* parent) const {
  if (!parent) return {};
  Rect pr = parent->LocalRect();
  Vector2 frac = anchorMin_ + Mul(anchorMax_ - anchorMin_, pivot_);
  return pr.Min() + Mul(frac, pr.Size());
}

Vector2 RectTransform::AnchorReference() const { return ComputeAnchorReference(ParentRect()); }

Vector2 RectTransform::AnchoredPosition() const {
  const_cast<RectTransform*>(this)->Sync();
  return anchoredPosition_;
}

Vector2 RectTransform::OffsetMin() const { return AnchoredPosition() - Mul(sizeDelta_, pivot_); }
Vector2 RectTransform::OffsetMax() const {
  return AnchoredPosition() + Mul(sizeDelta_, Vector2{1, 1} - pivot_);
}

// The first Sync takes over an outside move while the old anchor reference still holds; the second
// writes the Transform for the new value. The setters below follow the same order.
void RectTransform::SetAnchorMin(Vector2 v) {
  Sync();
  if (!(anchorMin_ == v)) Changed();
  anchorMin_ = v;
  Sync();
}
void RectTransform::SetAnchorMax(Vector2 v) {
  Sync();
  if (!(anchorMax_ == v)) Changed();
  anchorMax_ = v;
  Sync();
}
void RectTransform::SetAnchors(Vector2 mn, Vector2 mx) {
  Sync();
  if (!(anchorMin_ == mn) || !(anchorMax_ == mx)) Changed();
  anchorMin_ = mn;
  anchorMax_ = mx;
  Sync();
}
void RectTransform::SetPivot(Vector2 v) {
  Sync();
  if (!(pivot_ == v)) Changed();
  pivot_ = v;
  Sync();
}
void RectTransform::SetAnchoredPosition(Vector2 v) {
  Sync();
  if (!(anchoredPosition_ == v)) Changed();
  anchoredPosition_ = v;
  Sync();
}
void RectTransform::SetSizeDelta(Vector2 v) {
  Sync();
  if (!(sizeDelta_ == v)) Changed();
  sizeDelta_ = v;
  Sync();
}

// With pivot 0.5, sizeDelta 100 and position 0 the offsets are -50 and 50. Setting -30 gives
// offset 20, sizeDelta 80 and position 10: the lower edge is 10 - 40 = -30 and the upper one stays
// at 50.
void RectTransform::SetOffsetMin(Vector2 v) {
  Sync();
  Vector2 offset = v - (anchoredPosition_ - Mul(sizeDelta_, pivot_));
  Changed();
  sizeDelta_ -= offset;
  anchoredPosition_ += Mul(offset, Vector2{1, 1} - pivot_);
  Sync();
}

// The mirror case: the position moves by the pivot's share of the growth, so the lower-left corner
// stays.
void RectTransform::SetOffsetMax(Vector2 v) {
  Sync();
  Vector2 offset = v - (anchoredPosition_ + Mul(sizeDelta_, Vector2{1, 1} - pivot_));
  Changed();
  sizeDelta_ += offset;
  anchoredPosition_ += Mul(offset, pivot_);
  Sync();
}

void RectTransform::SetSize(Vector2 size) { SetSizeDelta(size - Mul(anchorMax_ - anchorMin_, ParentSize())); }

// right and top are negated because offsetMax is positive outwards.
void RectTransform::Stretch(float left, float bottom, float right, float top) {
  SetAnchors({0, 0}, {1, 1});
  SetOffsetMin({left, bottom});
  SetOffsetMax({-right, -top});
}

Rect RectTransform::RectInParent() const {
  Vector2 s = Size();
  Vector2 p = AnchorReference() + AnchoredPosition();
  return {p.x - pivot_.x * s.x, p.y - pivot_.y * s.y, s.x, s.y};
}

void RectTransform::SetPivotPositionInParent(Vector2 p) { SetAnchoredPosition(p - AnchorReference()); }

// ------------------------------------------------------------------ sync with the Transform

void RectTransform::Sync() {
  GameObject& go = GetGameObject();
  // synced_ is cleared so that, should this stop being a root canvas, its screen-centre position
  // is not read as an outside move.
  if (Canvas* c = CanvasHere()) {
    c->ApplyTransform();
    synced_ = false;
    return;
  }
  Vector2 ref = ComputeAnchorReference(ParentRect());
  Transform& t = GetTransform();
  Vector3 lp = t.LocalPosition();
  Vector2 cur{lp.x, lp.y};
  if (synced_ && !(cur == writtenLocal_)) {
    // Moved from outside (a tween, or a reparent that kept the world position): the Transform wins.
    Vector2 base = (syncedParent_ == go.Parent()) ? syncedReference_ : ref;
    // Under the same parent the old reference is used, so a parent resized meanwhile adds nothing:
    // a reference gone from 50 to 60 and a Transform moved to 90 give 40, and the element lands at
    // 100. A new parent has its own local space, so the new reference applies.
    anchoredPosition_ = cur - base;
  }
  synced_ = true;
  syncedParent_ = go.Parent();
  syncedReference_ = ref;
  Vector2 want = ref + anchoredPosition_;
  if (!(want == cur)) t.SetLocalPosition({want.x, want.y, lp.z});
  writtenLocal_ = want;
}

void RectTransform::SyncChain() {
  if (RectTransform* p = ParentRect()) p->SyncChain();
  Sync();
}

// ------------------------------------------------------------------ screen

Matrix4x4 RectTransform::LocalToScreenMatrix() const {
  const GameObject& go = GetGameObject();
  // Built from the canvas's scale and screen size, not its Transform, so it does not depend on
  // ApplyTransform having run.
  if (Canvas* c = CanvasHere()) {
    float s = c->ScaleFactor();
    Vector2 p = Mul(pivot_, c->ScreenSize());
    return Matrix4x4::TRS({p.x, p.y, 0}, Quaternion::Identity(), {s, s, 1});
  }
  const_cast<RectTransform*>(this)->Sync();
  const Transform& t = GetTransform();
  // The feedback scale enters here, so it reaches the child elements and hit tests too.
  Matrix4x4 local = Matrix4x4::TRS(t.LocalPosition(), t.LocalRotation(), t.LocalScale() * feedbackScale_);
  if (RectTransform* p = ParentRect()) return p->LocalToScreenMatrix() * local;
  if (GameObject* parent = go.Parent()) return parent->GetTransform().LocalToWorldMatrix() * local;
  return local;
}

Vector2 RectTransform::LocalToScreen(Vector2 local) const {
  Vector3 p = LocalToScreenMatrix().MultiplyPoint({local.x, local.y, 0});
  return {p.x, p.y};
}

bool RectTransform::ScreenToLocal(Vector2 screen, Vector2& local) const {
  Matrix4x4 m = LocalToScreenMatrix();
  Vector3 ax = m.MultiplyVector({1, 0, 0});
  Vector3 ay = m.MultiplyVector({0, 1, 0});
  // The screen is a plane: solve in 2D so a non-zero z in the chain does not matter.
  float det = ax.x * ay.y - ax.y * ay.x;
  if (std::fabs(det) < 1e-12f) return false;
  Vector3 o = m.MultiplyPoint({0, 0, 0});
  float dx = screen.x - o.x, dy = screen.y - o.y;
  // Cramer's rule: at scale 2 the axes are (2, 0) and (0, 2), det is 4, and dx = 10 gives 10 * 2 /
  // 4 = 5.
  local = {(dx * ay.y - dy * ay.x) / det, (ax.x * dy - ax.y * dx) / det};
  return true;
}

void RectTransform::ScreenCorners(Vector2 out[4]) const {
  Matrix4x4 m = LocalToScreenMatrix();
  Rect r = LocalRect();
  Vector2 local[4] = {{r.x, r.y}, {r.x, r.YMax()}, {r.XMax(), r.YMax()}, {r.XMax(), r.y}};
  for (int i = 0; i < 4; ++i) {
    Vector3 p = m.MultiplyPoint({local[i].x, local[i].y, 0});
    out[i] = {p.x, p.y};
  }
}

Rect RectTransform::ScreenRect() const {
  Vector2 c[4];
  ScreenCorners(c);
  Vector2 mn = c[0], mx = c[0];
  for (int i = 1; i < 4; ++i) {
    mn = {std::min(mn.x, c[i].x), std::min(mn.y, c[i].y)};
    mx = {std::max(mx.x, c[i].x), std::max(mx.y, c[i].y)};
  }
  return Rect::MinMax(mn, mx);
}

Vector2 RectTransform::ScreenPosition() const { return LocalToScreen({0, 0}); }

Vector2 RectTransform::ScreenCenter() const { return LocalToScreen(LocalRect().Center()); }

// Tested in local space, so a rotated element is hit by its true shape, not its screen bounds; one
// with zero scale is not hit.
bool RectTransform::ContainsScreenPoint(Vector2 screen) const {
  Vector2 local;
  return ScreenToLocal(screen, local) && LocalRect().Contains(local);
}

// Without a canvas the result stays in screen pixels.
Rect RectTransform::CanvasRect() const {
  Rect r = ScreenRect();
  Canvas* c = GetCanvas();
  if (!c) return r;
  return Rect::MinMax(c->ScreenToCanvas(r.Min()), c->ScreenToCanvas(r.Max()));
}

}  // namespace engine
