/*
 * Turns a slot number into a tile position, with the grid centred on the page.
 */
#include "ui/ShopItemPage.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

void ShopItemPage::Place(engine::Transform& tile, int slot) const {
  const int col = slot % Columns, row = slot / Columns;
  const float x = (static_cast<float>(col) - (Columns - 1) * 0.5f) * cellSpacing.x;
  // With the default spacing, slot 0 lands at (-337.5, 117.5) and slot 7 at (337.5, -117.5).
  const float y = (0.5f - static_cast<float>(row)) * cellSpacing.y;
  if (auto* rt = tile.GetGameObject().GetComponent<engine::RectTransform>()) rt->SetAnchoredPosition({x, y});
}
