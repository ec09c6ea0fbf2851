#pragma once
// A shop tab: its look on and off, and the count of really new items of its kind.
#include "economy/ShopContentType.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
}
namespace Corvane {
class TextSetter;
}

class ShopTabButton : public engine::Component {
 public:
  ShopContentType type = ShopContentType::Skin;
  engine::Ref<engine::GameObject> onGroup;
  engine::Ref<engine::GameObject> offGroup;
  engine::Ref<engine::GameObject> newsImg;
  engine::Ref<Corvane::TextSetter> newsCounter;

  void OnPressed();
  void SetButtonImage(bool on);
  void SetNews(int count);
  bool IsOn() const { return on_; }
  int News() const { return news_; }

 private:
  bool on_ = false;
  int news_ = 0;
};
