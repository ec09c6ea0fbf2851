/*
 * Places a row or column of child rects by reading their sizes first, then writing anchors, size
 * and position through each child's setters. The axis the group runs along is called main and the
 * other cross, so both directions share one path. Enabling registers the group with the UI system
 * and disabling takes it out; LayoutInputsChanged finds edits to the directly set fields by
 * comparing them with a stored copy.
 */
#include "engine/ui/LayoutGroup.h"

#include <algorithm>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

namespace engine {

namespace {
std::vector<RectTransform*> LaidOutChildren(const GameObject& go) {
  std::vector<RectTransform*> out;
  for (auto& ch : go.Children()) {
    if (!ch->ActiveInHierarchy()) continue;
    RectTransform* rt = ch->GetComponent<RectTransform>();
    if (rt && !rt->ignoreLayout) out.push_back(rt);
  }
  return out;
}
}  // namespace

// Padding 10 + 10, three children of 100 and spacing 5 give 20 + 300 + 10 = 330. The empty check
// keeps the unsigned size() - 1 from wrapping.
float LayoutGroup::PreferredMainSize() const {
  auto kids = LaidOutChildren(GetGameObject());
  float total = horizontal_ ? padding.left + padding.right : padding.top + padding.bottom;
  for (RectTransform* k : kids) total += horizontal_ ? k->Size().x : k->Size().y;
  if (!kids.empty()) total += spacing * static_cast<float>(kids.size() - 1);
  return total;
}

void LayoutGroup::Arrange() {
  RectTransform* self = GetGameObject().GetComponent<RectTransform>();
  if (!self) return;
  auto kids = LaidOutChildren(GetGameObject());
  // From here on n is at least 1, which the n - 1 and the division by n below rely on.
  if (kids.empty()) return;
  Rect r = self->LocalRect();
  float x0 = r.x + padding.left, x1 = r.XMax() - padding.right;
  float y0 = r.y + padding.bottom, y1 = r.YMax() - padding.top;
  float innerMain = horizontal_ ? x1 - x0 : y1 - y0;
  float innerCross = horizontal_ ? y1 - y0 : x1 - x0;
  bool controlMain = horizontal_ ? childControlWidth : childControlHeight;
  bool expandMain = horizontal_ ? childForceExpandWidth : childForceExpandHeight;
  bool controlCross = horizontal_ ? childControlHeight : childControlWidth;
  size_t n = kids.size();
  float gaps = spacing * static_cast<float>(n - 1);

  std::vector<Vector2> sizes;
  for (RectTransform* k : kids) {
    Vector2 s = k->Size();
    float& mainS = horizontal_ ? s.x : s.y;
    float& crossS = horizontal_ ? s.y : s.x;
    // Both flags are needed, else the child keeps its own length. An inner length of 320 with
    // spacing 10 and three children gives (320 - 20) / 3 = 100 each; too little room gives 0, not
    // a negative size.
    if (controlMain && expandMain) mainS = std::max(0.0f, (innerMain - gaps) / static_cast<float>(n));
    if (controlCross) crossS = std::max(0.0f, innerCross);
    sizes.push_back(s);
  }
  float total = gaps;
  for (Vector2 s : sizes) total += horizontal_ ? s.x : s.y;

  float hf = HorizontalFraction(childAlignment), vf = VerticalFraction(childAlignment);
  // Horizontal rows run left to right, vertical columns top to bottom.
  float cursor = horizontal_ ? x0 + (innerMain - total) * hf : y1 - (innerMain - total) * (1.0f - vf);
  for (size_t i = 0; i < n; ++i) {
    RectTransform* k = kids[i];
    Vector2 s = sizes[i];
    Vector2 mn;
    if (horizontal_) {
      mn = {cursor, y0 + (innerCross - s.y) * vf};
      cursor += s.x + spacing;
    } else {
      mn = {x0 + (innerCross - s.x) * hf, cursor - s.y};
      cursor -= s.y + spacing;
    }
    // Anchored at the row's top-left corner so the child's size does not follow ours.
    Vector2 corner{0, 1};
    // Anchors go first: the position set below is measured from the anchor reference, and with
    // both anchors on one point sizeDelta is the size itself.
    if (!(k->AnchorMin() == corner) || !(k->AnchorMax() == corner)) k->SetAnchors(corner, corner);
    if (!(k->SizeDelta() == s)) k->SetSizeDelta(s);
    Vector2 pv = k->Pivot();
    k->SetPivotPositionInParent({mn.x + pv.x * s.x, mn.y + pv.y * s.y});
  }
}

void LayoutGroup::ForceRebuild() { UISystem::LayoutSubtree(GetGameObject()); }

// True on the first call, as the stored list is empty, and then once per difference because the
// new list replaces it. Adding or removing a child with a RectTransform changes the list's length.
bool LayoutGroup::LayoutInputsChanged() {
  std::vector<float> in = {padding.left,
                           padding.right,
                           padding.top,
                           padding.bottom,
                           spacing,
                           static_cast<float>(childAlignment),
                           childControlWidth ? 1.0f : 0.0f,
                           childControlHeight ? 1.0f : 0.0f,
                           childForceExpandWidth ? 1.0f : 0.0f,
                           childForceExpandHeight ? 1.0f : 0.0f,
                           fitToContent ? 1.0f : 0.0f};
  for (auto& ch : GetGameObject().Children())
    if (RectTransform* rt = ch->GetComponent<RectTransform>()) in.push_back(rt->ignoreLayout ? 1.0f : 0.0f);
  if (in == lastInputs_) return false;
  lastInputs_ = std::move(in);
  return true;
}

void LayoutGroup::OnEnable() { Engine::Current().GetSystem<UISystem>().RegisterLayoutElement(this); }

void LayoutGroup::OnDisable() {
  if (!Engine::HasCurrent()) return;
  if (UISystem* s = Engine::Current().FindSystem<UISystem>()) s->UnregisterLayoutElement(this);
}

}  // namespace engine
