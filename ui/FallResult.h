#pragma once
// The banner after a cheerleader fell or crashed: a hint or a consolation line that pops in.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Text;
}

class FallResult : public engine::Component {
 public:
  engine::Ref<engine::Text> title;
  float delay = 0.2f;
  float time = 0.35f;

  void Show();
  void Hide();
  bool IsShown() const;
  const std::string& TitleText() const { return titleText_; }

 private:
  std::string titleText_;
};
