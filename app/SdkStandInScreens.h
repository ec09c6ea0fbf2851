#pragma once
// What the local publisher SDK puts on screen in the desktop client, drawn on a canvas above the
// game's: the stand-in advertisement (full screen, a countdown, a close button; a rewarded ad
// closed before its countdown ends pays nothing), the banner strip at the bottom (its height made
// by BannerPadding from the SDK's banner status), the privacy-settings choice, the rate-us prompt,
// and a toast for a notification that comes due while the game runs. The component lives across
// scene changes on its own object.
#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "corvane/SingletonMono.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/platform/LocalNotificationService.h"
#include "engine/platform/LocalPublisherSdk.h"
#include "engine/platform/SdkPresenter.h"

namespace engine {
class Button;
class GameObject;
class Text;
}  // namespace engine

class SdkStandInScreens : public Corvane::SingletonMono<SdkStandInScreens>, public engine::SdkPresenter {
 public:
  // Drawn above every screen and popup of the game.
  static constexpr int SortOrder = 1000;
  // Real seconds a notification toast stays up.
  static constexpr float ToastSeconds = 4.0f;

  // Makes the screens' object (kept across scenes), becomes the SDK's presenter and listens to the
  // notification service (either may be null).
  static SdkStandInScreens* Create(engine::LocalPublisherSdk* sdk, engine::NotificationService* notifications);

  // SdkPresenter
  void PresentAd(std::shared_ptr<engine::AdSession> session, float seconds) override;
  void SetBanner(int heightPx) override;
  void ShowPrivacySettings(int consentState, std::function<void(int)> onChosen) override;
  void ShowRatePrompt(std::function<void()> onClosed) override;

  // --- what a player (or the bot) can do ---
  bool AdShown() const { return session_ != nullptr; }
  // The ad has run its countdown: a rewarded one pays on close, an interstitial can be closed.
  bool AdCountdownOver() const;
  float AdSecondsLeft() const { return secondsLeft_; }
  void OnAdClosePressed();
  bool DialogShown() const;
  // Privacy: 1 non-personalised, 2 personalised, 0 back without a change. Rate: any value closes.
  void OnDialogChoice(int choice);
  bool ToastShown() const;
  // The store page "rate now" opens (the build's package name).
  static std::string StorePageUrl();
  std::string ToastText() const;

  void Update() override;
  void OnDestroy() override;

 private:
  void Build();
  void ShowToast(const engine::LocalNotification& n);
  void CloseAd(bool early);

  engine::Ref<engine::GameObject> adRoot_, bannerRoot_, dialogRoot_, toastRoot_;
  engine::Ref<engine::Text> adTitle_, adBody_, adCountdown_, adClose_, dialogTitle_, dialogBody_, toastText_;
  engine::Ref<engine::Button> choiceA_, choiceB_, choiceBack_;
  std::shared_ptr<engine::AdSession> session_;
  float secondsLeft_ = 0;
  bool approved_ = false;
  std::function<void(int)> dialogDone_;
  int dialogUnchanged_ = 0;
  float toastLeft_ = 0;
  engine::NotificationService* notifications_ = nullptr;
  engine::LocalPublisherSdk* sdk_ = nullptr;
  engine::Event<const engine::LocalNotification&>::Token toastToken_ = 0;
};
