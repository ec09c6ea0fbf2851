#pragma once
// Makes room for the banner on a screen element. PullTopDown turns the element into a strip that
// grows up from its bottom edge to exactly the banner's height (a backdrop behind the banner);
// PullBottomUp lifts the element's bottom edge by the banner's height so its content starts above
// the banner. The height follows the SDK's banner status while the element is enabled.
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"

namespace engine {
class Canvas;
}

class BannerPadding : public engine::Component {
 public:
  enum class PaddingType { None = 0, PullTopDown = 1, PullBottomUp = 2 };

  PaddingType type = PaddingType::None;

  // The banner's height (screen pixels) in the element's terms: scaled by the part of the screen
  // that the canvas's pixel rectangle covers, truncated toward zero. A canvas height of 0 or less
  // (no canvas) keeps the screen pixels.
  static int ScaledHeight(int bannerPixels, float canvasPixelHeight, float screenPixelHeight);

  // Applies a banner height given in screen pixels (converted to the canvas's units, so the room
  // made is the banner's height on screen at any canvas scale).
  void ApplyHeight(int bannerPixels);
  // The padding last applied (after scaling).
  int AppliedHeight() const { return applied_; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::Canvas* FindCanvas();
  engine::Ref<engine::Canvas> canvas_;
  bool canvasLooked_ = false;
  int applied_ = 0;
  engine::Event<int>::Token token_ = 0;
};
