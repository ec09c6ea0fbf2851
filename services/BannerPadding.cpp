/*
 * Resizes a screen element to leave room for the banner, once on enabling and again at each banner
 * status change. A height arrives in screen pixels, is scaled to the canvas's share of the screen,
 * and is then divided by the canvas scale for layout.
 */
#include "services/BannerPadding.h"

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/PublisherSdk.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

int BannerPadding::ScaledHeight(int bannerPixels, float canvasPixelHeight, float screenPixelHeight) {
  if (canvasPixelHeight <= 0 || screenPixelHeight <= 0) return bannerPixels;
  // A 150 pixel banner on a 2400 pixel screen with a 1920 pixel canvas gives 1920 * 150 / 2400 =
  // 120.
  return static_cast<int>(canvasPixelHeight * static_cast<float>(bannerPixels) / screenPixelHeight);
}

engine::Canvas* BannerPadding::FindCanvas() {
  if (!canvasLooked_) {
    // Set even if no canvas is found, so the search runs once and a later move to another canvas
    // goes unnoticed.
    canvasLooked_ = true;
    canvas_.Reset(GetGameObject().GetComponentInParent<engine::Canvas>());
  }
  return canvas_.Get();
}

void BannerPadding::ApplyHeight(int bannerPixels) {
  int h = bannerPixels;
  // The element is laid out in canvas units; the banner is measured in screen pixels.
  float unitsPerPixel = 1.0f;
  if (engine::Canvas* canvas = FindCanvas()) {
    const engine::Vector2 screen = canvas->ScreenSize();
    const float scale = canvas->ScaleFactor();
    h = ScaledHeight(bannerPixels, canvas->Size().y * scale, screen.y);
    // At scale 2, a height of 120 pixels becomes 60 canvas units.
    if (scale > 0) unitsPerPixel = 1.0f / scale;
  }
  const float units = static_cast<float>(h) * unitsPerPixel;
  engine::RectTransform* rt = GetGameObject().GetComponent<engine::RectTransform>();
  if (rt) {
    switch (type) {
      case PaddingType::PullTopDown: {
        // With the vertical anchors brought together, the size delta below is the full height, not
        // an addition to a stretched one.
        rt->SetAnchorMax({rt->AnchorMax().x, rt->AnchorMin().y});
        rt->SetPivot({rt->Pivot().x, 0.0f});
        rt->SetSizeDelta({rt->SizeDelta().x, units});
        break;
      }
      case PaddingType::PullBottomUp:
        rt->SetOffsetMin({rt->OffsetMin().x, units});
        break;
      case PaddingType::None: break;
    }
  }
  // Keeps the scaled pixel height, not the canvas units used for the layout.
  applied_ = h;
  engine::Log::Message(fmt::format("Applying banner height {0} on {1}", h, GetGameObject().Name()));
}

void BannerPadding::OnEnable() {
  engine::PublisherSdk& sdk = engine::PublisherSdk::Get();
  // Drops a subscription left from an earlier enable, so the element never holds two.
  if (token_) sdk.BannerStatusChanged().Remove(token_);
  token_ = sdk.BannerStatusChanged().Add([this](int height) { ApplyHeight(height); });
  ApplyHeight(sdk.BannerHeight());
}

void BannerPadding::OnDisable() {
  if (token_) engine::PublisherSdk::Get().BannerStatusChanged().Remove(token_);
  token_ = 0;
}
