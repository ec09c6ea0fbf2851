/*
 * Fits a canvas to the screen through one scale factor, worked out afresh from the UISystem's
 * screen size at each call. Size, both point conversions and ApplyTransform rest on it, so they
 * agree with each other. Only a root canvas writes its transform; a nested one is left alone.
 * LayoutInputsChanged remembers the inputs it last saw and tells RectTransform when they differ.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

namespace engine {

Canvas* Canvas::Create(const std::string& name, int sortOrder) {
  GameObject* go = GameObject::Create(name, nullptr, false);
  go->AddComponent<RectTransform>();
  Canvas* c = go->AddComponent<Canvas>();
  // Set before activation, so that OnEnable registers the canvas with its order already in place.
  c->sortOrder = sortOrder;
  go->SetActive(true);
  return c;
}

float Canvas::ComputeScaleFactor(Vector2 screen, Vector2 reference, ScaleMode mode, float match) {
  // Written as negated comparisons so that NaN also ends here; the factor of 1 keeps Size and
  // ScreenToCanvas from dividing by zero.
  if (!(reference.x > 0) || !(reference.y > 0) || !(screen.x > 0) || !(screen.y > 0)) return 1.0f;
  float sx = screen.x / reference.x, sy = screen.y / reference.y;
  switch (mode) {
    case ScaleMode::MatchWidthOrHeight: {
      float m = Mathf::Clamp01(match);
      // Blends in log space so that opposite ratios cancel: sx 2, sy 0.5 and m 0.5 give 2^(0.5 -
      // 0.5) = 1, where a plain average gives 1.25.
      return std::exp2(std::log2(sx) * (1.0f - m) + std::log2(sy) * m);
    }
    case ScaleMode::Fit: return std::min(sx, sy);
    case ScaleMode::Fill: return std::max(sx, sy);
    case ScaleMode::ConstantPixelSize: return 1.0f;
  }
  return 1.0f;
}

Vector2 Canvas::ScreenSize() const { return Engine::Current().GetSystem<UISystem>().ScreenSize(); }

float Canvas::ScaleFactor() const {
  return ComputeScaleFactor(ScreenSize(), referenceResolution, scaleMode, matchWidthOrHeight);
}

Vector2 Canvas::Size() const { return ScreenSize() / ScaleFactor(); }

Vector2 Canvas::ScreenToCanvas(Vector2 screen) const { return screen / ScaleFactor(); }
Vector2 Canvas::CanvasToScreen(Vector2 canvas) const { return canvas * ScaleFactor(); }

bool Canvas::IsRootCanvas() const {
  for (const GameObject* g = GetGameObject().Parent(); g; g = g->Parent())
    if (g->GetComponent<Canvas>()) return false;
  return true;
}

RectTransform* Canvas::GetRectTransform() const { return GetGameObject().GetComponent<RectTransform>(); }

void Canvas::ApplyTransform() {
  if (!IsRootCanvas()) return;
  Transform& t = GetTransform();
  RectTransform* rt = GetRectTransform();
  Vector2 pivot = rt ? rt->Pivot() : Vector2{0.5f, 0.5f};
  Vector2 screen = ScreenSize();
  Vector3 pos{pivot.x * screen.x, pivot.y * screen.y, 0};
  float s = ScaleFactor();
  // Each part is written only when it differs, so a repeated call with the same inputs leaves the
  // transform untouched.
  if (!(t.Position() == pos)) t.SetPosition(pos);
  if (!(t.LocalScale() == Vector3{s, s, 1})) t.SetLocalScale({s, s, 1});
  if (!(t.LocalRotation() == Quaternion::Identity())) t.SetLocalRotation(Quaternion::Identity());
}

bool Canvas::LayoutInputsChanged() {
  LayoutInputs in{referenceResolution, ScreenSize(), scaleMode, matchWidthOrHeight};
  // Until inputsKnown_ is set, lastInputs_ holds nothing real, so the first call always reports a
  // change.
  if (inputsKnown_ && in == lastInputs_) return false;
  lastInputs_ = in;
  inputsKnown_ = true;
  RectTransform::SizesChanged();
  return true;
}

void Canvas::Awake() {
  RectTransform::SizesChanged();
  if (RectTransform* rt = GetGameObject().GetComponent<RectTransform>()) rt->canvasChecked_ = false;
  if (!GetGameObject().GetComponent<RectTransform>()) GetGameObject().AddComponent<RectTransform>();
  ApplyTransform();
}

void Canvas::OnEnable() { Engine::Current().GetSystem<UISystem>().RegisterCanvas(this); }

void Canvas::OnDisable() {
  // With no current engine or no UISystem there is nothing to unregister from.
  if (!Engine::HasCurrent()) return;
  if (UISystem* s = Engine::Current().FindSystem<UISystem>()) s->UnregisterCanvas(this);
}

}  // namespace engine
