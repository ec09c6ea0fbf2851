#pragma once
// A toggle for one user setting (sound, vibration, notifications). Its value is read from the store
// when it is enabled; a press stores the opposite value (which tells the setting's listener) and
// shows it.
#include <string>

#include "corvane/GameSettings.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {
class Image;
class RectTransform;
}  // namespace engine

namespace Corvane {

class GameSettingButton : public engine::Component {
 public:
  GameSettings::Setting setting = GameSettings::Setting::Sound;
  // Shows onSprite / offSprite (and their tints) for the value.
  engine::Ref<engine::Image> toggle;
  std::string onSprite = "panel_rounded";
  std::string offSprite = "panel_rounded";
  engine::Color onColor = engine::Color::White();
  engine::Color offColor = engine::Color::Grey();
  // A knob that sits at the right end when on and the left end when off (may be empty).
  engine::Ref<engine::RectTransform> knob;
  float knobTravel = 0;

  bool Value() const;
  void ToggleSetting();
  void Refresh();

  void OnEnable() override { Refresh(); }

 private:
  void Show(bool on);
};

}  // namespace Corvane
