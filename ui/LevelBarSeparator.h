#pragma once
// The joint between two places of the level bar: lit once the stack has reached it.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {
class Image;
}

class LevelBarSeparator : public engine::Component {
 public:
  enum class State { None = 0, Done = 1 };

  engine::Ref<engine::Image> bg;
  engine::Color offColor = engine::Color::White();
  engine::Color onColor = engine::Color::White();

  void SetState(State s);
  State GetState() const { return state_; }

 private:
  State state_ = State::None;
};
