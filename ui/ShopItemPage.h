#pragma once
// One page of the shop: up to 8 tiles in two rows of four.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

class ShopItemPage : public engine::Component {
 public:
  static constexpr int Columns = 4;
  // Distance between tile centres, canvas units.
  engine::Vector2 cellSpacing{225, 235};

  // Places the tile at slot `slot` (0..7, row by row from the top left).
  void Place(engine::Transform& tile, int slot) const;
};
