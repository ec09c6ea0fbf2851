#pragma once
// One medal kind on the normal win screen: how many of the level's cheerleaders earned it; shown
// only when at least one did, popping in during the reward sequence.
#include "engine/anim/TweenHandle.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/MedalType.h"

namespace engine {
class GameObject;
}
namespace Corvane {
class TextSetter;
}

class WinMedalAward : public engine::Component {
 public:
  MedalType medal = MedalType::Bronze;
  engine::Ref<engine::GameObject> scaleRoot;
  engine::Ref<Corvane::TextSetter> valueText;

  void SetValueAndVisibility(int count);
  bool ShouldShow() const { return currentCount_ > 0; }
  int Count() const { return currentCount_; }
  void PrepareForShow();
  // Scale of scaleRoot to 1 in 0.2 s, ease out back (empty handle without a scale root).
  engine::TweenHandle PopIn();

  static constexpr float PopSeconds = 0.2f;

 private:
  int currentCount_ = 0;
};
