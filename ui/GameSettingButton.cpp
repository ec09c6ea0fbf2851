/*
 * Reads and flips one stored bool setting and draws it; Refresh and ToggleSetting both draw
 * through Show.
 */
#include "ui/GameSettingButton.h"

#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace Corvane {

bool GameSettingButton::Value() const { return GameSettings::GetSettingBool(setting, false); }

void GameSettingButton::Refresh() { Show(Value()); }

void GameSettingButton::ToggleSetting() {
  const bool next = !Value();
  GameSettings::SetSetting(setting, next);
  Show(next);
}

void GameSettingButton::Show(bool on) {
  if (engine::Image* t = toggle.Get()) {
    t->sprite = on ? onSprite : offSprite;
    t->color = on ? onColor : offColor;
  }
  // The knob moves in x alone: a knobTravel of 20 puts it at 20 for on and -20 for off.
  if (engine::RectTransform* k = knob.Get()) k->SetAnchoredPosition({on ? knobTravel : -knobTravel, k->AnchoredPosition().y});
}

}  // namespace Corvane
