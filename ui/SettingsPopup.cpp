/*
 * Picks the links and refreshes the toggles each time the dialog is about to show, and answers its
 * buttons with a tap sound followed by the action.
 */
#include "ui/SettingsPopup.h"

#include "cheer/SoundController.h"
#include "engine/core/GameObject.h"
#include "engine/platform/WebPageService.h"
#include "engine/ui/Button.h"
#include "services/QuillManager.h"
#include "ui/GameSettingButton.h"

namespace {
void SetShown(const engine::Ref<engine::Button>& b, bool on) {
  if (engine::Button* button = b.Get()) button->GetGameObject().SetActive(on);
}
void Tap() {
  if (SoundController* s = SoundController::Current()) s->PlayBtnTap();
}
}  // namespace

void SettingsPopup::OnShowing() {
  // One flag drives all three buttons, so the privacy settings never appear together with the two
  // page links.
  const bool ps = QuillManager::ShouldShowPrivacySettings();
  SetShown(privacySettings, ps);
  SetShown(privacyPolicy, !ps);
  SetShown(termsOfUse, !ps);
  for (auto& t : toggles)
    if (Corvane::GameSettingButton* b = t.Get()) b->Refresh();
}

void SettingsPopup::OnPPPressed() {
  Tap();
  engine::WebPageService::Get().Open(PrivacyPolicyUrl);
}

void SettingsPopup::OnToUPressed() {
  Tap();
  engine::WebPageService::Get().Open(TermsOfUseUrl);
}

void SettingsPopup::OnPSPressed() {
  Tap();
  QuillManager::ShowPrivacySettings(nullptr);
}

void SettingsPopup::OnClosePressed() {
  // A press that comes when the popup is no longer active neither sounds nor closes it again.
  if (!IsActive()) return;
  Tap();
  Close();
}

Corvane::GameSettingButton* SettingsPopup::Toggle(Corvane::GameSettings::Setting s) const {
  // Toggles whose object is gone are skipped; if two share a setting, the first is returned.
  for (auto& t : toggles)
    if (Corvane::GameSettingButton* b = t.Get(); b && b->setting == s) return b;
  return nullptr;
}
