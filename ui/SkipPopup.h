#pragma once
// Offered after a crash on any level but the first: watch a video to skip this place of the stack,
// or restart. The game controller reads watchedAds and retryPressed once it has closed.
#include "engine/core/Object.h"
#include "ui/PopupBase.h"
#include "ui/WatchAdsGroup.h"

namespace engine {
class Button;
class GameObject;
}  // namespace engine

class SkipPopup : public Corvane::PopupBase, public Corvane::WatchAdsGroup::IReceiver {
 public:
  engine::Ref<engine::GameObject> adsGroup;
  engine::Ref<engine::GameObject> normalGroup;
  engine::Ref<Corvane::WatchAdsGroup> watchAdsGroup;
  engine::Ref<engine::Button> restartButton;
  engine::Ref<engine::Button> watchAdsButton;
  engine::Ref<engine::Button> noThanksButton;
  bool retryPressed = false;

  bool watchedAds() const { return watchedAds_; }
  bool pressedAds() const { return pressedAds_; }
  // The video offer is up (ads enabled, a video ready, not the first level).
  bool IsOffering() const { return offering_; }

  void OnShowing() override;
  // The watch-ads widget's events: PressAds, and PressNoThanks / TimerOver.
  void OnAdsPressed();
  void OnAdsDeclined();
  void OnRestartPressed();
  void OnWatchAdsGroupEvent(Corvane::WatchAdsGroup* group, Corvane::WatchAdsGroup::Event evt) override;

 private:
  bool watchedAds_ = false;
  bool pressedAds_ = false;
  bool offering_ = false;
};
