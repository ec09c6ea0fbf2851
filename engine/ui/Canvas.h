#pragma once
// The root of a UI tree, drawn over the 3D view. The canvas is laid out in canvas units at its
// reference resolution (1080 x 1920) and scaled to the screen:
//   MatchWidthOrHeight: scale = 2 ^ lerp(log2(screenW / refW), log2(screenH / refH), match)
//                       (match 0.5 by default, so a taller or wider phone gives up a bit of both)
//   Fit:                scale = min(screenW / refW, screenH / refH) (the whole reference area is visible)
//   Fill:               scale = max(screenW / refW, screenH / refH)
//   ConstantPixelSize:  scale = 1
// The canvas's own rect covers the whole screen: size = screen size / scale, in canvas units.
// The screen size comes from the UISystem (1080 x 1920 headless).
//
// A canvas must sit on a root object (or under objects that are neither moved nor scaled): it writes
// its Transform's world position to the screen centre and its local scale to the canvas scale, so
// that the world space of every element below it is screen pixels.
//
// Several root canvases are drawn in ascending sortOrder, equal orders in the order they were
// enabled. A Canvas component below another canvas has no effect (its object is a plain element).
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class RectTransform;

class Canvas : public Component {
 public:
  enum class ScaleMode { MatchWidthOrHeight, Fit, Fill, ConstantPixelSize };

  // A root object with a RectTransform and a Canvas.
  static Canvas* Create(const std::string& name, int sortOrder = 0);

  Vector2 referenceResolution{1080, 1920};
  ScaleMode scaleMode = ScaleMode::MatchWidthOrHeight;
  float matchWidthOrHeight = 0.5f;
  int sortOrder = 0;

  // Screen pixels per canvas unit.
  float ScaleFactor() const;
  // The canvas's size in canvas units.
  Vector2 Size() const;
  Vector2 ScreenSize() const;
  // Screen pixels (origin bottom left) <-> canvas units (origin at the canvas's bottom left).
  Vector2 ScreenToCanvas(Vector2 screen) const;
  Vector2 CanvasToScreen(Vector2 canvas) const;
  // Whether this canvas has no canvas above it (only root canvases draw and take touches).
  bool IsRootCanvas() const;
  RectTransform* GetRectTransform() const;

  // Writes the Transform (screen centre, canvas scale); the UI system calls it every layout pass.
  void ApplyTransform();
  // The fields above or the screen size differ from the last call's (asked every layout pass).
  bool LayoutInputsChanged();

  static float ComputeScaleFactor(Vector2 screen, Vector2 reference, ScaleMode mode, float match);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  struct LayoutInputs {
    Vector2 referenceResolution, screen;
    ScaleMode scaleMode = ScaleMode::MatchWidthOrHeight;
    float match = 0;
    bool operator==(const LayoutInputs& o) const {
      return referenceResolution == o.referenceResolution && screen == o.screen && scaleMode == o.scaleMode &&
             match == o.match;
    }
  };
  LayoutInputs lastInputs_;
  bool inputsKnown_ = false;
};

}  // namespace engine
