#pragma once
// The banner after a cheerleader was stacked: her medal and a continue button that drives the level
// on (next cheerleader, or the win once the stack is full). The button becomes pressable when it has
// popped in (0.8 s delay + 0.3 s).
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/MedalType.h"

namespace engine {
class Button;
class GameObject;
class Text;
}  // namespace engine
class Cheerleader;

class StackResult : public engine::Component {
 public:
  engine::Ref<engine::GameObject> titleGroup;
  engine::Ref<engine::GameObject> medalGroup;
  engine::Ref<engine::GameObject> btnGroup;
  engine::Ref<engine::Text> title;
  engine::Ref<engine::Button> continueButton;

  void Show(Cheerleader* cheer);
  void Hide();
  bool IsShown() const;
  // The continue button is up and can be pressed.
  bool IsContinueAvailable() const;
  void OnContinuePressed();

  const std::string& TitleText() const { return titleText_; }
  MedalType ShownMedal() const { return medal_; }

  // "Nice job!" for the first stacking of the first level, else the medal name or "NO MEDAL".
  static std::string TitleFor(int levelIndex, int userStackedCount, MedalType medal);

  static constexpr float ButtonDelay = 0.8f;
  static constexpr float ButtonPopSeconds = 0.3f;

 private:
  std::string titleText_;
  MedalType medal_ = MedalType::None;
  bool buttonsReady_ = false;
};
