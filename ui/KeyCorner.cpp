/*
 * Lights key slots from the left by the stored key count, or by a count the caller passes.
 */
#include "ui/KeyCorner.h"

#include "economy/GamePrefs.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/UISystem.h"

namespace Corvane {

void KeyCorner::Refresh(std::optional<int> overrideKeyCount) {
  const int k = overrideKeyCount ? *overrideKeyCount : GamePrefs::ChestKeys();
  shown_ = k;
  for (size_t i = 0; i < images.size(); ++i) {
    engine::Image* img = images[i].Get();
    if (!img) continue;
    // With k = 2, slots 0 and 1 are lit; a k beyond the slots lights them all.
    const bool on = static_cast<int>(i) < k;
    img->sprite = on ? onSprite : offSprite;
    img->color = on ? onColor : offColor;
  }
}

void KeyCorner::RebuildLayout() { engine::UISystem::LayoutSubtree(GetGameObject()); }

}  // namespace Corvane
