#pragma once
// One row of the objectives panel: a medal, the flips it needs and the coins it pays.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/MedalType.h"

namespace engine {
class Image;
}
namespace Corvane {
class TextSetter;
}

class LevelQuestEntryInfo : public engine::Component {
 public:
  MedalType result = MedalType::Bronze;
  engine::Ref<engine::Image> medal;
  engine::Ref<Corvane::TextSetter> desc;
  engine::Ref<Corvane::TextSetter> coin;  // may be empty

  void SetDescription(const std::string& text, int coins);

  // "1 flip", "2 flips".
  static std::string FlipsText(int count);
};
