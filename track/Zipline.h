#pragma once
// A cable from one post to another with a handle that slides along it. A cheerleader who grabs the
// handle with her hands is carried along the cable at a steady speed while her body swings from
// where she grabbed to straight down, and near the far end forwards to the exit angle, where the
// zipline lets her go and the rig launches the next flip jump. The ride needs no input and runs
// once per physics step. Nothing moves the handle back: it stays at the far end.
//
// Angles: dir(a) is the hanging direction (down from the grip) turned by a degrees about the grip's
// right axis (world +X): a positive angle trails behind the handle, a negative one swings ahead.
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "track/TrackObject.h"

namespace engine {
class Collider;
class GameObject;
class JsonReader;
class Transform;
}  // namespace engine

class Zipline : public TrackObject {
 public:
  // The far post (authoring reference).
  engine::Transform* leg2 = nullptr;
  // Where the cable is fixed on the near post (start) and on the far post (end).
  engine::Transform* leg1LineLoc = nullptr;
  engine::Transform* leg2LineLoc = nullptr;
  // The handle; its forward axis points along the cable.
  engine::Transform* bar = nullptr;
  // The grip point on the handle: its up axis gives the hanging direction, its right axis the swing
  // axis. Moves with the handle.
  engine::Transform* barCenter = nullptr;
  // The cable, stretched along its forward axis from one line point to the other.
  engine::Transform* line = nullptr;
  // Distance of the handle's rest and the ride's start from the near line point.
  float startDistance = 0.65f;
  // Distance of the ride's end from the far line point.
  float endDistance = 0.65f;
  // Distance before the far line point at which the exit swing begins (more than endDistance).
  float endSwingDistance = 1.0f;
  // Nominal ride speed, units per second.
  float slideSpeed = 3.5f;
  // Entry reference angle and exit angle, degrees.
  float inAngle = 20.0f;
  float outAngle = -60.0f;
  // The collider her hands catch; off during the ride and for a moment after the release, so that
  // the hands let go of it freely.
  engine::Ref<engine::Collider> grip;
  engine::RoutineHandle travelRoutine;

  // A ride never lasts less than this; the hip reaches the hanging circle within MaxPullInSeconds.
  static constexpr float MinRideSeconds = 0.25f;
  static constexpr float MaxPullInSeconds = 0.2f;
  // The grip comes back this long after a release (as long as she ignores the zipline).
  static constexpr float GripBackSeconds = 0.25f;

  // The ride's distances and times, from the line points at the grab.
  struct RidePlan {
    float totalDist = 0;     // from the ride's start to its end
    float swingEndDist = 0;  // ride distance at which the exit swing begins
    float totalTime = 0;     // seconds of travel (at least MinRideSeconds)
    float speed = 0;         // totalDist / totalTime
    float inSwingTime = 0;   // seconds of the entry swing
  };
  // What carries from one ride step to the next.
  struct RideState {
    float time = 0;
    float distance = 0;
    float angle = 0;
    bool exitSwingStarted = false;
    float preSwingAngle = 0;
  };
  // One ride step's angles: updates ioState.angle; returns the entry-swing fraction (0..1) and sets
  // outRelease once the exit swing is complete.
  static float StepAngles(const RidePlan& plan, float startAngle, float outAngle, RideState& ioState,
                          bool& outRelease);
  static RidePlan PlanRide(float cableLength, float startDistance, float endDistance, float endSwingDistance,
                           float slideSpeed);

  // Only the hands grab the handle.
  bool SkipCollisionFrom(const Corvane::Bodypart* bodypart) const override;
  bool AllowJumpInFrom(const Corvane::Bodypart* bodypart) const override;
  void OnJumpIn(Cheerleader* cheer) override;
  // A new cheerleader finds the grip on, even if the last one left while holding it.
  void OnNewCheer() override;
  // Follows the handle wherever it is.
  // localJumpIn from the grip, which hangs plumb (not from the trolley, which tilts with the cable).
  engine::Vector3 JumpIn() const override;

  JumpInPose GetJumpInPose() const override { return {true, JumpInPose::Pose::TweenStraight}; }
  ReleaseRule GetReleaseRule() const override { return {true, true}; }
  void PlayJumpInFeedback() const override { PlaySeparatedJumpIn(); }
  void PlayLaunchFeedback() const override { PlaySwingOutLaunch(); }
  // A part the handle refused: "grab with your hands", on the same levels as the swing bar's hint.
  std::optional<FallHint> FallHintFor(PartType part, bool skipped) const override { return HintFor(part, skipped); }
  static std::optional<FallHint> HintFor(PartType part, bool skipped);

  void SetupLine();
  void ResetBar();
  void EndTravel(Cheerleader* cheer);

  // Two posts, the cable and the handle.
  static engine::GameObject* MakeTemplate(engine::Transform* parent);
  // "length" and "endHeight" place the far post; "startHeight" the near line point; and the ride's
  // "slideSpeed", "startDistance", "endDistance", "endSwingDistance", "inAngle", "outAngle".
  static void ReadParams(engine::GameObject& go, engine::JsonReader& params);

 protected:
  void OnSpawned() override;

 private:
  engine::Routine TravelRoutine(engine::Ref<Cheerleader> cheer);
};
