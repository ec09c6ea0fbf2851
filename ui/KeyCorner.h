#pragma once
// The chest-key counter: one image per key slot, lit for the keys the player holds.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {
class Image;
}

namespace Corvane {

class KeyCorner : public engine::Component {
 public:
  std::vector<engine::Ref<engine::Image>> images;
  std::string onSprite = "key";
  std::string offSprite = "key";
  engine::Color onColor = engine::Color::White();
  engine::Color offColor = engine::Color::White();

  // Lights the first k images: k = the count given, else the stored chest keys.
  void Refresh(std::optional<int> overrideKeyCount = std::nullopt);
  // Lays the slots out again (after slots were added or hidden).
  void RebuildLayout();
  int ShownKeys() const { return shown_; }

  // Shown whenever it comes up, so it never shows a stale count.
  void OnEnable() override { Refresh(); }

 private:
  int shown_ = 0;
};

}  // namespace Corvane
