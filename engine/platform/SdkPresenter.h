#pragma once
// What the local publisher SDK puts on screen, when something can show it (the desktop client):
// the stand-in advertisement, the banner, the privacy-settings screen and the rate-us prompt.
// Without a presenter (the headless runner, tests) the SDK plays its ads on a timer with the
// configured outcome and answers its screens at once.
#include <functional>
#include <memory>

#include "engine/platform/AdSession.h"

namespace engine {

class SdkPresenter {
 public:
  virtual ~SdkPresenter() = default;
  // Puts the ad on screen for `seconds`; reports to the session as the player acts (Approve when a
  // rewarded ad has run its length, Close or CloseEarly when the player closes it).
  virtual void PresentAd(std::shared_ptr<AdSession> session, float seconds) = 0;
  // Shows (height > 0) or removes the banner, in screen pixels.
  virtual void SetBanner(int heightPx) = 0;
  // The consent choice screen; onChosen gets the new consent state (1 non-personalised,
  // 2 personalised) or the unchanged one when the player backs out.
  virtual void ShowPrivacySettings(int consentState, std::function<void(int)> onChosen) = 0;
  virtual void ShowRatePrompt(std::function<void()> onClosed) = 0;
};

}  // namespace engine
