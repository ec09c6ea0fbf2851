#pragma once
// A chute on the track. Whatever part of a flying cheerleader touches it, she lands in it: her body
// stays simulated and the flip control keeps running (a hold still curls and spins her, and flips
// count), while a spring added to her hip at run time pulls it along an authored path down the
// chute whenever her body or head touches the chute. Near the path's end the slide lets her go and
// the rig launches the next flip jump. Force modifiers along the chute weaken the pull.
#include <vector>

#include "corvane/PathGroup.h"
#include "corvane/ProcessedPathGroup.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "track/TrackObject.h"

namespace engine {
class GameObject;
class JsonReader;
class Transform;
}  // namespace engine
class CollisionCacher;
class SlideForceModifier;

class Slide : public TrackObject {
 public:
  // On the chute's surface: the colliders touching it now.
  engine::Ref<CollisionCacher> collisionCacher;
  // Units of path distance per second.
  float slideSpeed = 6.0f;
  // Strength of the pull.
  float jointSpringPower = 10.0f;
  // Horizontal distance within which the pull point advances; also how far before the path's end
  // she is let go.
  float hipDistanceThreshold = 0.5f;
  // The authored path, in the slide's local space.
  Corvane::PathGroup path;
  // Found at spawn: every force modifier below the slide, inactive ones too.
  std::vector<engine::Ref<SlideForceModifier>> modifiers;
  // Some path point lies off the track's centre line (local X not 0).
  bool hasXOffset = false;
  Corvane::ProcessedPathGroup processedPath;
  engine::RoutineHandle travelRoutine;

  // Any part is a good landing; she keeps her own flip control.
  bool SkipCollisionFrom(const Corvane::Bodypart* /*bodypart*/) const override { return false; }
  bool AllowJumpInFrom(const Corvane::Bodypart* /*bodypart*/) const override { return true; }
  void OnJumpIn(Cheerleader* cheer) override;
  bool OverrideFlipControl() const override { return false; }
  // The path's last point, for level authors.
  engine::Vector3 JumpOut() const override;

  ReleaseRule GetReleaseRule() const override { return {false, true}; }
  void PlayLaunchFeedback() const override { PlaySwingOutLaunch(); }

  // Product of the modifiers that exist and are active and enabled at `pos`; 1 without any.
  float GetForceModifier(const engine::Vector3& pos) const;
  void EndTravel(Cheerleader* cheer);

  // --- the rules on plain numbers ---
  static bool HasXOffset(const Corvane::PathGroup& path);
  // Where along the path a ride starts for a hip at `hip`: between the nearest processed point and
  // the point after it in its path, weighted by the hip's distances to the two (world positions
  // from `toWorld`).
  template <class ToWorld>
  static float StartDistance(const Corvane::ProcessedPathGroup& path, ToWorld&& toWorld, const engine::Vector3& hip);
  // The pull point advances while the hip is this close to it, ignoring height.
  static bool KeepsUp(const engine::Vector3& hip, const engine::Vector3& pullPoint, float threshold);

  // A force modifier a map places on the chute.
  struct ModifierSpot {
    engine::Vector3 position;
    engine::Vector3 diminisher{1, 3, 0.25f};
  };

  // A straight chute between a top and a bottom platform, with its path down the middle.
  static engine::GameObject* MakeTemplate(engine::Transform* parent);
  // "length", "top" and "bottom" shape the chute (and its path); "slideSpeed", "jointSpringPower",
  // "hipDistanceThreshold"; "modifiers": [{"position": [x, y, z], "diminisher": [exponent, radius,
  // floor]}]; "path": a list of paths, each a list of [x, y, z] points, replaces the chute's own.
  static void ReadParams(engine::GameObject& go, engine::JsonReader& params);

 protected:
  void OnSpawned() override;

 private:
  engine::Routine TravelRoutine(engine::Ref<Cheerleader> cheer);
};

// {"position": [x, y, z], "diminisher": [exponent, radius, floor]}
void FromJson(engine::JsonReader& r, Slide::ModifierSpot& spot);

template <class ToWorld>
float Slide::StartDistance(const Corvane::ProcessedPathGroup& path, ToWorld&& toWorld, const engine::Vector3& hip) {
  if (path.points.empty()) return 0;
  size_t nearest = 0;
  float best = 0;
  for (size_t i = 0; i < path.points.size(); ++i) {
    const float d = (toWorld(path.points[i].pos) - hip).SqrMagnitude();
    if (i == 0 || d < best) {
      best = d;
      nearest = i;
    }
  }
  const auto& p1 = path.points[nearest];
  size_t next = static_cast<size_t>(p1.pointIndex) + 1;
  if (next >= path.points.size()) next = path.points.size() - 1;
  const auto& p2 = path.points[next];
  const float d1 = engine::Vector3::Distance(toWorld(p1.pos), hip);
  const float d2 = engine::Vector3::Distance(toWorld(p2.pos), hip);
  const float sum = d1 + d2;
  return sum > 0 ? engine::Mathf::LerpUnclamped(p1.totalDist, p2.totalDist, d1 / sum) : p1.totalDist;
}
