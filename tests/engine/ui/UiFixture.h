/*
 * Gives each UI test its own engine and canvas, with helpers that build elements, inject touches
 * and step frames. Input and layout take effect as the engine steps, so tests inject or change
 * something, call Frame() and then look at the result.
 */
#pragma once
// A fresh engine with a UI system, a canvas and helpers to build elements and tap them.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

namespace uitest {

using namespace engine;

// The checks are not fatal, so one call can report several wrong values. Failures point at these
// lines, not at the caller.
inline void ExpectRect(const Rect& r, float x, float y, float w, float h, float tol = 0.01f) {
  EXPECT_NEAR(r.x, x, tol);
  EXPECT_NEAR(r.y, y, tol);
  EXPECT_NEAR(r.width, w, tol);
  EXPECT_NEAR(r.height, h, tol);
}

class UiTest : public ::testing::Test {
 protected:
  UiTest() : ui(engine.GetSystem<UISystem>()), input(engine.GetSystem<InputSystem>()) {
    canvas = Canvas::Create("Canvas");
  }

  void Frame(float dt = 1.0f / 60.0f) { engine.Step(dt); }

  // An element with an Image, centred at `centre` (canvas units from the parent's pivot).
  RectTransform* Box(const std::string& name, Transform* parent, Vector2 centre, Vector2 size) {
    RectTransform* rt = RectTransform::Create(name, parent);
    rt->SetSize(size);
    rt->SetAnchoredPosition(centre);
    rt->GetGameObject().AddComponent<Image>();
    return rt;
  }
  Transform* Root() { return &canvas->GetTransform(); }

  Button* MakeButton(const std::string& name, Transform* parent, Vector2 centre, Vector2 size, int* clicks) {
    RectTransform* rt = Box(name, parent, centre, size);
    Button* b = rt->GetGameObject().AddComponent<Button>();
    // The listener keeps the pointer, so the counter must outlive any click on the button.
    if (clicks) b->onClick.Add([clicks] { ++*clicks; });
    return b;
  }

  void Tap(Vector2 screen) {
    input.InjectFingerDown(0, screen);
    // Press and release need a frame each, so that the UI sees them one after the other.
    Frame();
    input.InjectFingerUp(0, screen);
    Frame();
  }

  // Members are initialised in declaration order, and ui and input are taken from the engine, so
  // it must stay above them.
  Engine engine;
  UISystem& ui;
  InputSystem& input;
  Canvas* canvas = nullptr;
};

}  // namespace uitest
