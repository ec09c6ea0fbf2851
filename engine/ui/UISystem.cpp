/*
 * Lays out the canvases, lists what to draw, finds what lies under a point and routes touches to
 * buttons and scroll views. LayoutAll flags objects whose fields changed, then sizes fitted groups
 * bottom-up and arranges top-down, skipping subtrees that are unchanged. Drawing and hit testing
 * share Walk, which carries matrix, alpha and clipping down the hierarchy, so the two agree on
 * order and placement. Each touch has an entry in pointers_ from PointerDown to PointerUp, and it
 * ends either as a press or as a drag.
 */
#include "engine/ui/UISystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/input/Finger.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"

namespace engine {

namespace {

// What an object inherits from its ancestors during Walk. It is copied at each level, so siblings
// don't affect each other. clip has a meaning only while clipped is true.
struct WalkState {
  Matrix4x4 m;
  float alpha = 1;
  bool blocks = true;
  bool clipped = false;
  Rect clip;
};

// Solves screen = o + local.x * ax + local.y * ay for local. With scale 2 and origin (100, 50),
// the point (110, 70) gives dx 10, dy 20, det 4 and local (5, 10). Returns false when the axes
// collapse, as with a zero scale, since no single local point exists then.
bool ScreenToLocal2D(const Matrix4x4& m, Vector2 screen, Vector2& local) {
  Vector3 ax = m.MultiplyVector({1, 0, 0});
  Vector3 ay = m.MultiplyVector({0, 1, 0});
  float det = ax.x * ay.y - ax.y * ay.x;
  if (std::fabs(det) < 1e-12f) return false;
  Vector3 o = m.MultiplyPoint({0, 0, 0});
  float dx = screen.x - o.x, dy = screen.y - o.y;
  local = {(dx * ay.y - dy * ay.x) / det, (ax.x * dy - ax.y * dx) / det};
  return true;
}

void Corners(const Matrix4x4& m, const Rect& r, Vector2 out[4]) {
  Vector2 local[4] = {{r.x, r.y}, {r.x, r.YMax()}, {r.XMax(), r.YMax()}, {r.XMax(), r.y}};
  for (int i = 0; i < 4; ++i) {
    Vector3 p = m.MultiplyPoint({local[i].x, local[i].y, 0});
    out[i] = {p.x, p.y};
  }
}

// The upright box around the corners. For a rotated RectMask it is larger than the mask itself,
// and both drawing and hit tests clip to this box.
Rect Bounds(const Vector2 c[4]) {
  Vector2 mn = c[0], mx = c[0];
  for (int i = 1; i < 4; ++i) {
    mn = {std::min(mn.x, c[i].x), std::min(mn.y, c[i].y)};
    mx = {std::max(mx.x, c[i].x), std::max(mx.y, c[i].y)};
  }
  return Rect::MinMax(mn, mx);
}

// Depth-first over a canvas: f(graphic, rectTransform, state) for every enabled graphic, in
// drawing order.
template <class F>
void Walk(GameObject& go, const WalkState& parent, bool root, F& f) {
  RectTransform* rt = go.GetComponent<RectTransform>();
  if (!rt) return;  // not a UI object: nothing below it is laid out on the canvas
  WalkState s = parent;
  if (root) {
    s.m = rt->LocalToScreenMatrix();
  } else {
    // Children build on the matrix handed down rather than asking for their own, and FeedbackScale
    // is added here, so it enlarges or shrinks the drawn and the touchable area alike.
    const Transform& t = go.GetTransform();
    s.m = parent.m * Matrix4x4::TRS(t.LocalPosition(), t.LocalRotation(), t.LocalScale() * rt->FeedbackScale());
  }
  for (CanvasGroup* cg : go.GetComponents<CanvasGroup>()) {
    if (!cg->Enabled()) continue;
    // Groups multiply down the tree: 0.5 inside 0.5 shows at 0.25. A group that ignores its
    // parents starts afresh, so the inner one would show at 0.5 and could take touches again under
    // a blocking parent.
    if (cg->ignoreParentGroups) {
      s.alpha = cg->alpha;
      s.blocks = cg->blocksRaycasts;
    } else {
      s.alpha *= cg->alpha;
      s.blocks = s.blocks && cg->blocksRaycasts;
    }
  }
  for (auto& c : go.Components())
    if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->Enabled()) f(*g, *rt, s);
  // The mask narrows only the state for the children. Graphics on the masked object were already
  // visited with s, so they are clipped by masks further up but not by their own.
  WalkState below = s;
  if (RectMask* mask = go.GetComponent<RectMask>(); mask && mask->Enabled()) {
    Vector2 c[4];
    Corners(s.m, rt->LocalRect(), c);
    Rect b = Bounds(c);
    below.clip = s.clipped ? Rect::Intersect(s.clip, b) : b;
    below.clipped = true;
  }
  for (auto& ch : go.Children())
    if (ch->ActiveInHierarchy()) Walk(*ch, below, false, f);
}

// Returns the nearest active button even if it isn't interactable. Callers check that afterwards,
// so a non-interactable button stops the search instead of passing the tap to a button above it.
Button* FirstButton(const GameObject& from) {
  for (const GameObject* g = &from; g; g = g->Parent())
    for (Button* b : g->GetComponents<Button>())
      if (b->IsActiveAndEnabled()) return b;
  return nullptr;
}

ScrollView* FirstScrollView(const GameObject& from) {
  for (const GameObject* g = &from; g; g = g->Parent())
    for (ScrollView* v : g->GetComponents<ScrollView>())
      if (v->IsActiveAndEnabled()) return v;
  return nullptr;
}

// Fitted groups take the size of their row (children's current sizes).
void FitGroups(GameObject& go) {
  for (LayoutGroup* g : go.GetComponents<LayoutGroup>()) {
    if (!g->Enabled() || !g->fitToContent) continue;
    RectTransform* rt = go.GetComponent<RectTransform>();
    Vector2 size = rt->Size();
    // Only the main axis is replaced; the cross size stays as it was. An equal size isn't written
    // again, so a settled row causes no further change.
    Vector2 want = size;
    (g->IsHorizontal() ? want.x : want.y) = g->PreferredMainSize();
    if (!(want == size)) rt->SetSize(want);
  }
}

// Children go first because a fitted parent is measured from their current sizes.
void FitPass(GameObject& go) {
  if (!go.GetComponent<RectTransform>()) return;
  for (auto& ch : go.Children())
    if (ch->ActiveInHierarchy()) FitPass(*ch);
  FitGroups(go);
}

void ArrangePass(GameObject& go) {
  RectTransform* rt = go.GetComponent<RectTransform>();
  if (!rt) return;
  rt->Sync();
  for (LayoutGroup* g : go.GetComponents<LayoutGroup>())
    if (g->Enabled()) g->Arrange();
  for (auto& ch : go.Children())
    if (ch->ActiveInHierarchy()) ArrangePass(*ch);
  // Scroll views come after the children, once the content below has been arranged, because the
  // scroll range is read from the content's size.
  for (ScrollView* v : go.GetComponents<ScrollView>())
    if (v->Enabled()) v->Refresh();
}

// The passes of a layout that skips subtrees which are still as the last pass left them: nothing
// in them changed (no flag) and no size or tree shape anywhere changed since the last pass began
// (a size reaches down to the children; a pass that changes one makes the next one whole).
struct GuidedLayout {
  unsigned long long epoch, structure;  // at the start of the previous pass
  // Reads the live counters on each call, so a size changed halfway through a pass also stops the
  // skipping for the rest of it.
  bool Whole() const {
    return RectTransform::SizeEpoch() != epoch || GameObject::StructureVersion() != structure;
  }
  bool Skip(const GameObject& go) const { return !go.SubtreeChanged() && !Whole(); }

  void Fit(GameObject& go) const {
    if (!go.GetComponent<RectTransform>()) return;
    for (auto& ch : go.Children())
      if (ch->ActiveInHierarchy() && !Skip(*ch)) Fit(*ch);
    FitGroups(go);
  }
  // As ArrangePass; each object's flag is cleared when it is visited, so what the pass itself moves
  // flags it again for the next pass. Skipped, inactive and non-UI children lose their flags too.
  void Arrange(GameObject& go) const {
    RectTransform* rt = go.GetComponent<RectTransform>();
    if (!rt) {
      go.ClearSubtreeChanged();
      return;
    }
    go.ClearOwnChangedFlag();
    rt->Sync();
    for (LayoutGroup* g : go.GetComponents<LayoutGroup>())
      if (g->Enabled()) g->Arrange();
    for (auto& ch : go.Children()) {
      if (!ch->ActiveInHierarchy()) {
        ch->ClearSubtreeChanged();
      } else if (!Skip(*ch)) {
        Arrange(*ch);
      }
    }
    for (ScrollView* v : go.GetComponents<ScrollView>())
      if (v->Enabled()) v->Refresh();
  }
};

}  // namespace

UISystem::UISystem() {
  InputSystem& in = Engine::Current().GetSystem<InputSystem>();
  in.SetPointerRouter(this);
  in.SetPixelsPerUnit(ReferenceScale());
}

UISystem::~UISystem() {
  if (!Engine::HasCurrent()) return;
  // Clears the router only if it is still this one, so a router installed later is kept.
  if (InputSystem* in = Engine::Current().FindSystem<InputSystem>())
    if (in->GetPointerRouter() == this) in->SetPointerRouter(nullptr);
}

void UISystem::SetScreenSize(Vector2 pixels) {
  // At least one pixel per side, which keeps ScreenToViewport from dividing by zero.
  Vector2 size{std::max(1.0f, pixels.x), std::max(1.0f, pixels.y)};
  if (!(size == screenSize_)) RectTransform::SizesChanged();
  screenSize_ = size;
  if (InputSystem* in = Engine::Current().FindSystem<InputSystem>()) in->SetPixelsPerUnit(ReferenceScale());
}

float UISystem::ReferenceScale() const {
  return Canvas::ComputeScaleFactor(screenSize_, {1080, 1920}, Canvas::ScaleMode::MatchWidthOrHeight, 0.5f);
}

Vector2 UISystem::ScreenToViewport(Vector2 screen) const {
  return {screen.x / screenSize_.x, screen.y / screenSize_.y};
}

void UISystem::RegisterCanvas(Canvas* c) {
  if (std::find(canvases_.begin(), canvases_.end(), c) == canvases_.end()) canvases_.push_back(c);
}

void UISystem::UnregisterCanvas(Canvas* c) {
  canvases_.erase(std::remove(canvases_.begin(), canvases_.end(), c), canvases_.end());
}

std::vector<Canvas*> UISystem::Canvases() const {
  std::vector<Canvas*> out;
  for (Canvas* c : canvases_)
    if (c->IsActiveAndEnabled() && c->IsRootCanvas()) out.push_back(c);
  // The sort must be stable: canvases with equal sortOrder keep their enabling order, which
  // decides which one is drawn on top.
  std::stable_sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) { return a->sortOrder < b->sortOrder; });
  return out;
}

// Visits the whole subtree whatever its change flags say, and leaves those flags and the stored
// counters alone.
void UISystem::LayoutSubtree(GameObject& root) {
  FitPass(root);
  ArrangePass(root);
}

void UISystem::RegisterLayoutElement(Component* c) {
  if (std::find(layoutElements_.begin(), layoutElements_.end(), c) == layoutElements_.end())
    layoutElements_.push_back(c);
}

void UISystem::UnregisterLayoutElement(Component* c) {
  layoutElements_.erase(std::remove(layoutElements_.begin(), layoutElements_.end(), c), layoutElements_.end());
}

void UISystem::LayoutAll() {
  // Fields set directly (no setter to flag them) are compared with the last pass's.
  for (Component* e : layoutElements_) {
    bool changed = false;
    if (auto* g = dynamic_cast<LayoutGroup*>(e)) {
      changed = g->LayoutInputsChanged();
    } else if (auto* v = dynamic_cast<ScrollView*>(e)) {
      changed = v->LayoutInputsChanged();
    }
    if (changed) e->GetGameObject().MarkChanged();
  }
  for (Canvas* c : Canvases())
    if (c->LayoutInputsChanged()) c->GetGameObject().MarkChanged();
  // The pass compares against the previous counters, and the current ones are stored before any
  // layout work. If the epoch is 7 here and the pass raises it to 9, the next pass finds 9 against
  // 7 and visits everything. Storing them afterwards would hide the pass's own changes.
  const GuidedLayout pass{lastPassEpoch_, lastPassStructure_};
  lastPassEpoch_ = RectTransform::SizeEpoch();
  lastPassStructure_ = GameObject::StructureVersion();
  for (Canvas* c : Canvases()) {
    // Runs for each canvas, even one whose subtree is then skipped.
    c->ApplyTransform();
    GameObject& go = c->GetGameObject();
    if (pass.Skip(go)) continue;  // nothing moved: the last pass's result stands
    pass.Fit(go);
    pass.Arrange(go);
  }
}

void UISystem::CollectDrawList(std::vector<UIDrawItem>& out) {
  LayoutAll();
  for (Canvas* c : Canvases()) {
    auto f = [&](Graphic& g, RectTransform& rt, const WalkState& s) {
      UIDrawItem item;
      item.color = g.color;
      item.color.a *= s.alpha;
      // Written as a negation so that a NaN alpha is dropped too.
      if (!(item.color.a > 0)) return;
      item.graphic = &g;
      item.canvas = c;
      if (g.GetKind() == Graphic::Kind::Image) {
        item.image = static_cast<const Image*>(&g);
      } else {
        item.text = static_cast<const Text*>(&g);
      }
      item.localRect = rt.LocalRect();
      Corners(s.m, item.localRect, item.corners);
      item.pixelScale = {s.m.MultiplyVector({1, 0, 0}).Magnitude(), s.m.MultiplyVector({0, 1, 0}).Magnitude()};
      item.clipped = s.clipped;
      item.clipRect = s.clip;
      // A clipped item is left out when masks leave no area, for example two nested masks that
      // don't overlap.
      if (item.clipped && (item.clipRect.width <= 0 || item.clipRect.height <= 0)) return;
      out.push_back(item);
    };
    Walk(c->GetGameObject(), WalkState{}, true, f);
  }
}

// Uses the placement from the last layout and doesn't run one itself; BeginInput does that before
// touches are tested.
void UISystem::CollectHits(Vector2 screen, std::vector<Graphic*>& topFirst) {
  topFirst.clear();
  for (Canvas* c : Canvases()) {
    auto f = [&](Graphic& g, RectTransform& rt, const WalkState& s) {
      if (!g.raycastTarget || !s.blocks) return;
      if (s.clipped && !s.clip.Contains(screen)) return;
      Vector2 local;
      // Tested in the element's own space, so a rotated or scaled rect is hit by its real outline
      // and not by its box.
      if (ScreenToLocal2D(s.m, screen, local) && rt.LocalRect().Contains(local)) topFirst.push_back(&g);
    };
    Walk(c->GetGameObject(), WalkState{}, true, f);
  }
  // Walk yields drawing order, in which the last item is on top, so reversing puts the topmost hit
  // first.
  std::reverse(topFirst.begin(), topFirst.end());
}

Graphic* UISystem::Raycast(Vector2 screen) {
  std::vector<Graphic*> hits;
  CollectHits(screen, hits);
  return hits.empty() ? nullptr : hits.front();
}

std::vector<Graphic*> UISystem::RaycastAll(Vector2 screen) {
  std::vector<Graphic*> hits;
  CollectHits(screen, hits);
  return hits;
}

// Looks only at the topmost hit, so a raycast target lying over a button hides it unless that
// target belongs to the button's own subtree.
Button* UISystem::ButtonAt(Vector2 screen) {
  Graphic* g = Raycast(screen);
  if (!g) return nullptr;
  Button* b = FirstButton(g->GetGameObject());
  return (b && b->IsInteractable()) ? b : nullptr;
}

// ------------------------------------------------------------------ touch routing

void UISystem::SetButtonFeedback(Pointer& p, bool on) {
  Button* b = p.button.Get();
  // The flag lets a pointer add at most one press and take back only what it added. Several
  // fingers on one button therefore stay balanced.
  if (!b || on == p.buttonShowsPressed) return;
  p.buttonShowsPressed = on;
  if (on) {
    b->AddPressed();
  } else {
    b->RemovePressed();
  }
}

void UISystem::PointerDown(Finger& f) {
  auto old = pointers_.find(f.index);
  // A leftover entry for the same finger index gives its press back before it goes, or the button
  // would keep looking pressed.
  if (old != pointers_.end()) {
    SetButtonFeedback(old->second, false);
    pointers_.erase(old);
  }
  Pointer& p = pointers_[f.index];
  Graphic* hit = Raycast(f.screenPosition);
  if (!hit) return;
  Button* b = FirstButton(hit->GetGameObject());
  if (b && b->IsInteractable()) {
    p.button = b;
    SetButtonFeedback(p, true);
  }
  // A touch may hold both a button and a scroll view. Which of them gets it is settled in
  // PointerMove, by the distance travelled.
  p.scroll = FirstScrollView(hit->GetGameObject());
}

void UISystem::PointerMove(Finger& f) {
  auto it = pointers_.find(f.index);
  if (it == pointers_.end()) return;
  Pointer& p = it->second;
  ScrollView* sv = p.scroll.Get();
  if (sv && !p.dragging) {
    Vector2 d = f.screenPosition - f.startScreenPosition;
    // The threshold grows with the screen: at a reference scale of 2 the touch must travel more
    // than 20 pixels.
    if (d.Magnitude() > DragThreshold * ReferenceScale()) {
      p.dragging = true;
      SetButtonFeedback(p, false);
      // Forgetting the button ends the press for good, so lifting the finger over it later doesn't
      // click.
      p.button.Reset();
      sv->BeginDrag();
      // Passes the whole distance since touch down, so the content catches up with the finger
      // instead of lagging by the threshold.
      sv->Drag(d);
      p.last = f.screenPosition;
      return;
    }
  }
  if (p.dragging) {
    if (sv) sv->Drag(f.screenPosition - p.last);
    p.last = f.screenPosition;
    return;
  }
  // Feedback follows the finger: it goes off when the touch slides away from the button and
  // returns when it slides back.
  if (p.button) SetButtonFeedback(p, ButtonAt(f.screenPosition) == p.button.Get());
}

void UISystem::PointerUp(Finger& f) {
  auto it = pointers_.find(f.index);
  if (it == pointers_.end()) return;
  // Works on a copy and removes the entry first, so the touch is already over when EndDrag or
  // Press runs and p doesn't depend on the map.
  Pointer p = it->second;
  pointers_.erase(it);
  if (p.dragging) {
    if (ScrollView* sv = p.scroll.Get()) sv->EndDrag();
    return;
  }
  Button* b = p.button.Get();
  if (!b) return;
  SetButtonFeedback(p, false);
  // Checked again at the lift position: the press counts only if this button is still the topmost
  // there and still interactable.
  if (ButtonAt(f.screenPosition) == b) b->Press();
}

}  // namespace engine
