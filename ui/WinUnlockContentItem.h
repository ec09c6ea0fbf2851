#pragma once
// One catalogue item a win unlocked, on the normal win screen: the item's own icon; tapping it asks
// for the shop to open on it at the next level.
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class CanvasGroup;
class GameObject;
class Image;
}  // namespace engine
class ContentItemBase;

class WinUnlockContentItem : public engine::Component {
 public:
  static constexpr float NotCurrentAlpha = 0.35f;
  static constexpr const char* Template = "WinUnlockContentItem";

  engine::Ref<engine::GameObject> root;
  engine::Ref<engine::CanvasGroup> canvasGroup;
  engine::Ref<engine::Image> itemImg;
  engine::Ref<engine::GameObject> unlockFX;

  const std::shared_ptr<ContentItemBase>& item() const { return item_; }
  void Setup(const std::shared_ptr<ContentItemBase>& item, bool isCurrent);
  void OnPressed();
  // The burst around the item as it pops in.
  void PlayUnlockFX();

  static void RegisterTemplate();

 private:
  std::shared_ptr<ContentItemBase> item_;
};
