#pragma once
// The banner after a cheerleader was stacked: a title, her medal and a continue button that drives
// the level on (next cheerleader, or the win once the stack is full). Title and medal pop in at
// once, the button after 0.8 s; it can be pressed once it has popped in.
#include <string>
#include <utility>
#include <vector>

#include "engine/anim/TweenId.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/LevelType.h"
#include "game/MedalType.h"

namespace engine {
class Button;
class GameObject;
class Image;
}  // namespace engine
namespace Corvane {
class TextSetter;
}
class Cheerleader;

class StackResult : public engine::Component {
 public:
  engine::Ref<engine::GameObject> titleGroup;
  engine::Ref<engine::GameObject> medalGroup;
  engine::Ref<engine::GameObject> btnGroup;
  // Template filled with the medal's name.
  engine::Ref<Corvane::TextSetter> title;
  engine::Ref<engine::Image> medalImage;
  std::vector<std::pair<MedalType, std::string>> sprites;
  engine::Ref<engine::Button> continueButton;

  void Show(Cheerleader* cheer);
  // The same for a level and stacked count (what Show reads from her level root).
  void Show(int levelIndex, LevelType levelType, int userStackedCount, MedalType medal);
  void Hide();
  bool IsShown() const;
  // The continue button is up and can be pressed.
  bool IsContinueAvailable() const;
  void OnContinuePressed();

  const std::string& TitleText() const { return titleText_; }
  MedalType ShownMedal() const { return medal_; }

  // "Nice job!" for the first stacking of the first normal level (bonus levels count their own
  // indexes from 0 too, and get the medal), else the medal name or "NO MEDAL".
  static std::string TitleFor(int levelIndex, LevelType levelType, int userStackedCount, MedalType medal);
  static bool IsNiceJob(int levelIndex, LevelType levelType, int userStackedCount) {
    return levelType == LevelType::Normal && levelIndex == 0 && userStackedCount == 1;
  }
  // Tag of the banner's pop-in animations.
  engine::TweenId ScaleTag() const;

  static constexpr float PopSeconds = 0.4f;
  static constexpr float ButtonDelay = 0.8f;
  static constexpr float ButtonPopSeconds = 0.3f;

 private:
  std::string titleText_;
  MedalType medal_ = MedalType::None;
  bool buttonsReady_ = false;
};
