#pragma once
// One place of the level bar: a cheerleader still to land (None), the one being played (Current) or
// one already on the stack (Done).
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Image;
}

class LevelBarStage : public engine::Component {
 public:
  enum class State { None = 0, Current = 1, Done = 2 };

  engine::Ref<engine::Image> bg;
  engine::Ref<engine::Image> done;
  engine::Ref<engine::Image> current;

  void SetState(State s);
  State GetState() const { return state_; }

 private:
  State state_ = State::None;
};
