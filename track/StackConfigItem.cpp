/*
 * Turns authored grid slots into standing positions: shift to a zero corner, sort into fill order,
 * pick one slot, swap axes, scale by body size. Each step calls the one before and works on a
 * copy, so the authored positions stay untouched.
 */
#include "track/StackConfigItem.h"

#include <algorithm>

using engine::Vector2;
using engine::Vector3;

std::vector<Vector2> StackConfigItem::ClippedPositions() const {
  std::vector<Vector2> result = positions;
  if (result.empty()) return result;
  float minX = result[0].x, minY = result[0].y;
  for (const Vector2& p : result) {
    minX = std::min(minX, p.x);
    minY = std::min(minY, p.y);
  }
  for (Vector2& p : result) p = Vector2(p.x - minX, p.y - minY);
  return result;
}

std::vector<Vector2> StackConfigItem::OrderedClippedPositions() const {
  std::vector<Vector2> result = ClippedPositions();
  std::stable_sort(result.begin(), result.end(), [](const Vector2& a, const Vector2& b) {
    if (a.y != b.y) return a.y < b.y;
    // Slots (0, 0), (1, 0), (0.5, 1) come out as (1, 0), (0, 0), (0.5, 1).
    return a.x > b.x;
  });
  return result;
}

Vector2 StackConfigItem::GetOrderedClippedPosition(int i) const {
  std::vector<Vector2> ordered = OrderedClippedPositions();
  // Must come before the clamp, whose upper bound would be -1, below its lower one.
  if (ordered.empty()) return Vector2();
  i = std::clamp(i, 0, static_cast<int>(ordered.size()) - 1);
  return ordered[static_cast<size_t>(i)];
}

Vector3 StackConfigItem::GetOrderedClippedCoords(int i) const {
  Vector2 p = GetOrderedClippedPosition(i);
  // Grid x becomes local z, the direction along the track.
  return Vector3(0, p.y, p.x);
}

Vector3 StackConfigItem::GetLocalStackPosition(int i, const Vector3& localStackNearest,
                                               const Vector3& stackingBodySize) const {
  return localStackNearest + Vector3::Scale(GetOrderedClippedCoords(i), stackingBodySize);
}

void FromJson(engine::JsonReader& r, StackConfigItem& item) {
  r.Read("btn", item.btn);
  r.Read("btn_on", item.btn_on);
  r.Read("btn_tick", item.btn_tick);
  r.Read("stackName", item.stackName);
  r.Read("positions", item.positions);
}
