#pragma once
// The countdown before a rewarded interstitial on the win screen: five seconds to skip, after which
// the ad is asked for by itself. Made from a template by the win screen and destroyed when done; the
// popup manager does not know it.
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Image;
}
namespace Corvane {
class TextSetter;
}

class RewardedInterstitialPopup : public engine::Component {
 public:
  static constexpr const char* Template = "RewardedInterstitialPopup";

  float watchTimer = 5.0f;
  engine::Ref<Corvane::TextSetter> timerCounterText;
  engine::Ref<engine::Image> timerProgressImg;
  engine::Ref<Corvane::TextSetter> multiplierText;

  // `show` is told whether the countdown ran out (true) or play was pressed (false).
  void Init(std::function<void()> skipAdAction, std::function<void(bool)> showAdAction);
  void Update() override;
  void OnPlayPressed();
  void OnSkipAdPressed();
  void ClosePopup();
  bool IsActive() const;
  // Ends once the popup is gone or inactive.
  std::function<bool()> WaitUntilClosed() const;
  bool IsCounting() const { return counting_; }
  float Elapsed() const { return t_; }

  static void RegisterTemplate();

 private:
  void Draw();
  std::function<void()> skip_;
  std::function<void(bool)> show_;
  bool counting_ = false;
  float t_ = 0;
};
