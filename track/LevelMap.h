#pragma once
// A level's map: the track with its track objects, pickups, decorations and scenery. The level root
// creates one copy per level at its own origin. The map reaches every map object for the spawn and
// new-cheerleader hooks, orders the track objects for the flip-jump targets, and places the stack.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "track/LevelMapTheme.h"
#include "track/LevelObject.h"

namespace engine {
class Transform;
}
class StackConfigItem;
class TrackObject;

class LevelMap : public LevelObject {
 public:
  using Theme = LevelMapTheme;

  // Parents of the scenery and of the track; expected at local position zero.
  engine::Transform* envParent = nullptr;
  engine::Transform* trackParent = nullptr;
  // Effect templates for a falling cheerleader thumping and sliding on the ground.
  std::string groundDustThumpFX;
  std::string groundDustSlideFX;
  // Each new cheerleader's local position under the level root's cheerleader holder.
  engine::Vector3 localStart{0, 0, 0};
  // Origin of the stack formation: where slot (0, 0) stands.
  engine::Vector3 localStackNearest{0, 0, 35};
  // Keep the authored order of trackObjects when the map is refreshed.
  bool retainTrackObjects = false;
  // Track objects in the order the cheerleader meets them.
  std::vector<engine::Ref<TrackObject>> trackObjects;
  Theme theme = Theme::RunTrack;
  std::string comments;

  // localStart moved forward by the run-up length.
  engine::Vector3 localFlipStart() const;
  // Every active level object below the map (not the map itself), by local Z, stable. Taken at
  // first use and never rebuilt.
  const std::vector<engine::Ref<LevelObject>>& allObjects();

  void OnNewCheer() override;

  int GetMaxStackCount(const StackConfigItem& stackConfig) const;
  // World position of body number stackIndex (fill order, clamped into the formation).
  engine::Vector3 GetStackPosition(const StackConfigItem& stackConfig, int stackIndex) const;
  // The track object after obj; null when obj is not listed or is the last one.
  TrackObject* GetNextTrackObject(const TrackObject* obj) const;

  // --- authoring ---
  void RefreshObjects();
  // Logs the map's name when a parent is off its origin; true when it found a problem.
  bool FindProblem() const;

  // The defaults used when CheerRigConfig is missing.
  static constexpr float DefaultRunDistance = 6.4f;
  static engine::Vector3 StackingBodySize();
  static float RunDistance();

 protected:
  void OnSpawned() override;

 private:
  std::optional<std::vector<engine::Ref<LevelObject>>> _allObject;
};
