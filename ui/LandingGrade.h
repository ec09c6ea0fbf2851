#pragma once
// The instant grade of a landing on the stack: at the touch that stacks her, a word for how close
// to upright she came ("PERFECT!", "GREAT!", "GOOD" with the shipped table) pops in over the play
// area and goes again before the stack banner arrives. Real time, so a slowed win shot does not
// hold it up.
#include <string>

#include "engine/anim/TweenId.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {
class RectTransform;
class Text;
class Transform;
}  // namespace engine
class Cheerleader;

class LandingGrade : public engine::Component {
 public:
  engine::Ref<engine::RectTransform> noti;
  engine::Ref<engine::Text> title;
  float inTime = 0.18f;
  float waitTime = 0.8f;
  float outTime = 0.2f;

  // Shows the grade of her landing (nothing without a grade table).
  void Show(const Cheerleader& cheer);
  void Show(const std::string& text, const engine::Color& color);
  void Clear();
  bool IsShowing() const;
  std::string Text() const;

  engine::TweenId SequenceId() const { return engine::TweenId(this, "landing-grade"); }

  // The grade over the play area of `screen`, hidden.
  static LandingGrade* Build(engine::Transform* screen);

  void OnDestroy() override;
};
