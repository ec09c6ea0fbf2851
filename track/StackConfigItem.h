#pragma once
// One human-stack formation: a small authored grid of body slots. x counts body widths along the
// track, y body heights upward; values need not be whole (a slot may sit half a body over).
#include <string>
#include <vector>

#include "engine/core/JsonReader.h"
#include "engine/core/Math.h"

class StackConfigItem {
 public:
  // Preview images for a formation picker; the game flow never reads them.
  std::string btn;
  std::string btn_on;
  std::string btn_tick;
  std::string stackName;
  std::vector<engine::Vector2> positions;

  int Count() const { return static_cast<int>(positions.size()); }

  // Every slot shifted so that the smallest x and the smallest y become 0 (minima taken separately),
  // in authoring order.
  std::vector<engine::Vector2> ClippedPositions() const;
  // The clipped slots in fill order: bottom row first, within a row the slot farthest along the
  // track first; ties keep authoring order. Recomputed on every call.
  std::vector<engine::Vector2> OrderedClippedPositions() const;
  // The i-th slot in fill order, i clamped into the formation. An empty formation yields (0, 0).
  engine::Vector2 GetOrderedClippedPosition(int i) const;
  // The same slot as a local offset in body units: (0, y, x).
  engine::Vector3 GetOrderedClippedCoords(int i) const;

  // Where body number i stands in the map's local space: the nearest bottom slot's position plus
  // the slot's coords scaled by the size of one stacked body (its x has no effect).
  engine::Vector3 GetLocalStackPosition(int i, const engine::Vector3& localStackNearest,
                                        const engine::Vector3& stackingBodySize) const;
};

// {"stackName": "Pyramid3", "positions": [[0, 0], [1, 0], [0.5, 1]], "btn": "...", ...}
void FromJson(engine::JsonReader& r, StackConfigItem& item);
