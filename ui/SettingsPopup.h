#pragma once
// The settings dialog of the pre-play face: toggles for sound, vibration and notifications, and
// either the publisher's privacy settings (when the player has a consent choice to revisit) or the
// privacy-policy and terms-of-use pages.
#include <string>
#include <vector>

#include "corvane/GameSettings.h"
#include "engine/core/Object.h"
#include "ui/PopupBase.h"

namespace engine {
class Button;
}
namespace Corvane {
class GameSettingButton;
}

class SettingsPopup : public Corvane::PopupBase {
 public:
  engine::Ref<engine::Button> privacySettings;
  engine::Ref<engine::Button> privacyPolicy;
  engine::Ref<engine::Button> termsOfUse;
  std::vector<engine::Ref<Corvane::GameSettingButton>> toggles;

  static constexpr const char* PrivacyPolicyUrl = "https://tumblora.game/privacy";
  static constexpr const char* TermsOfUseUrl = "https://tumblora.game/terms";

  void OnShowing() override;
  void OnPPPressed();
  void OnToUPressed();
  void OnPSPressed();
  void OnClosePressed();
  // The toggle for a setting, or null.
  Corvane::GameSettingButton* Toggle(Corvane::GameSettings::Setting s) const;
};
