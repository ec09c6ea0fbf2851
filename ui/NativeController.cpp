/*
 * Ties the card's picture and border to the SDK's native-ad events: the show event makes both
 * visible, the hide event hides both. Asking for the ad and seeing it are separate steps, since a
 * show request changes nothing on screen until the event arrives, while a hide request also hides
 * the card at once.
 */
#include "ui/NativeController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/NativeCampaignPlayer.h"
#include "engine/platform/PublisherSdk.h"
#include "engine/ui/Image.h"

void NativeController::Awake() {
  if (!image) image.Reset(GetGameObject().GetComponent<engine::Image>());
  SetVisible(false);
  if (videoPlayer) {
    engine::Log::Message("NativeCampaing::Controller::SetupVideoPlayer:: Video Controller already set !!");
  } else {
    engine::Log::Message("NativeCampaing::Controller::SetupVideoPlayer:: Adding Components!!");
    videoPlayer.Reset(GetGameObject().AddComponent<engine::NativeCampaignPlayer>());
    videoPlayer->video = editorVideo;
  }
  engine::PublisherSdk& sdk = engine::PublisherSdk::Get();
  // The callbacks hold a bare this, so the tokens are kept for OnDestroy; a callback left behind
  // would run on a destroyed component.
  showToken_ = sdk.NativeWillShow().Add([this] { SetVisible(true); });
  hideToken_ = sdk.NativeWillHide().Add([this] { SetVisible(false); });
}

void NativeController::OnDestroy() {
  engine::PublisherSdk& sdk = engine::PublisherSdk::Get();
  if (showToken_) sdk.NativeWillShow().Remove(showToken_);
  if (hideToken_) sdk.NativeWillHide().Remove(hideToken_);
  showToken_ = hideToken_ = 0;
}

void NativeController::SetVisible(bool on) {
  if (engine::Image* i = image.Get()) i->SetEnabled(on);
  if (engine::GameObject* b = border.Get()) b->SetActive(on);
}

// Reads the picture's enabled flag, so a request still waiting for the SDK's event counts as not
// showing.
bool NativeController::IsShowing() const {
  const engine::Image* i = image.Get();
  return i && i->Enabled();
}

void NativeController::ToggleNative(bool show) {
  if (show) {
    engine::PublisherSdk::Get().ShowNativeAd(Placement);
    return;
  }
  engine::PublisherSdk::Get().HideNativeAd();
  SetVisible(false);
}
