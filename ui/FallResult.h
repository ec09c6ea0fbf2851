#pragma once
// The banner after a cheerleader fell or crashed: a hint drawn from what she hit this run, or else
// a consolation line; it pops in after a short delay.
#include <optional>
#include <string>
#include <vector>

#include "cheer/StringResources.h"
#include "engine/anim/Easing.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"

namespace Corvane {
class TextSetter;
}
class Cheerleader;
class LevelRoot;

class FallResult : public engine::Component {
 public:
  // Template filled with the hint or line.
  engine::Ref<Corvane::TextSetter> title;
  float delay = 0.2f;
  float time = 0.35f;
  engine::EaseFunction curve = [](float t) { return engine::Easing::Evaluate(engine::Ease::OutBack, t); };

  void Show();
  void Hide();
  bool IsShown() const;
  const std::string& TitleText() const { return titleText_; }

  // The cheerleader's judged contacts as the hint rules read them, in order.
  static std::vector<StringResources::ContactRecord> ContactRecords(const Cheerleader& cheer);
  // The hint for the level root's current cheerleader; nothing without a root or a cheerleader, or
  // when no rule fires.
  static std::optional<std::string> FallHint(const LevelRoot* root, engine::Random& random);

 private:
  std::string titleText_;
};
