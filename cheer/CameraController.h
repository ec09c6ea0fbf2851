#pragma once
// Keeps the game camera on the current cheerleader.
//
// The rig is a root transform (camRoot) that is moved and turned, carrying the game camera (cam);
// shakes act on the camera under the root so they add to the follow. Every frame the level root calls
// GoTo: the follow point is her camera position plus a short velocity look-ahead (aimed below her
// while she flips), the framing is the normal one plus a run-up extra that fades with her run, the
// shopping framing while the shop is open, and a cinematic framing blended in and out by the
// track's cinematic triggers. Each call restarts two short smoothing moves from the current pose, so
// the camera chases its target with a lag of about smoothingCamera.
//
// Framing values are for a portrait screen seen from behind and above the track (+Z forward):
// offsets are in the yaw-turned frame, so (0, 4.5, -9) is 4.5 up and 9 behind. While she flies a
// flight framing from the side is blended in (so the player sees her attitude, not her back), and
// out again once she is on the stack or down. The shipped values come from CameraConfig on Awake.
#include "cheer/CheerRig.h"
#include "corvane/SingletonMono.h"
#include "engine/anim/Tween.h"
#include "engine/anim/TweenId.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "track/VideoAdsTrigger.h"

namespace engine {
class Camera;
class Transform;
}  // namespace engine
class Cheerleader;

class CameraController : public Corvane::SingletonMono<CameraController> {
 public:
  // --- rig ---
  // The interface camera (never moved).
  engine::Ref<engine::Camera> uiCam;
  engine::Ref<engine::Camera> cam;
  // The moved root of the camera (the controller's own object when made by CreateRig).
  engine::Transform* camRoot = nullptr;

  // --- follow ---
  // Seconds of each follow move; the turn takes 1.2 times as long.
  float smoothingCamera = 0.25f;
  // Seconds of velocity look-ahead.
  float anticipateTime = 0.25f;
  float fov = 55.0f;
  // Pitch of the camera root, degrees about its X axis (positive looks down).
  float angle = 18.0f;
  // Yaw of the offset, degrees about world up.
  float orientation = 0.0f;
  engine::Vector3 offset{0.0f, 4.5f, -9.0f};
  // Also turn the offset with the cheerleader's facing. Off: she turns to face the camera in the
  // shop, and the camera must not swing round with her.
  bool stayBehind = false;
  // Timing of the follow moves (always per physics step while she flips or lies fallen).
  engine::UpdateType updateType = engine::UpdateType::Fixed;

  // --- run-up extra, times the level root's extra factor (1 at the start, 0 at take-off):
  // closer and lower at the start line, a little from the side ---
  float standExtraAngle = -6.0f;
  float standExtraOrientation = -12.0f;
  engine::Vector3 standExtraOffset{0.0f, -1.8f, 3.5f};

  // --- shopping: replaces the normal framing; a close, level shot of her turned towards us ---
  float shoppingAngle = 6.0f;
  float shoppingOrientation = 15.0f;
  engine::Vector3 shoppingOffset{0.0f, 1.6f, -4.6f};

  // --- cinematic: the blend's targets; a wider side view of the flight ---
  float cinematicFOV = 50.0f;
  float cinematicAngle = 10.0f;
  float cinematicOrientation = 75.0f;
  engine::Vector3 cinematicOffset{0.0f, 2.5f, -12.0f};
  // --- flight: blended in from take-off, out again at the stack (or on a fall) ---
  float flightAngle = 12.0f;
  float flightOrientation = 36.0f;
  engine::Vector3 flightOffset{0.0f, 3.8f, -10.5f};
  float flightFOV = 55.0f;
  float flightBlendInSeconds = 0.6f;
  float flightBlendOutSeconds = 0.8f;
  // Blend towards the flight framing, 0..1, moved by GoTo a frame at a time.
  float flightRatio = 0.0f;

  // --- the kick on a stacking contact: a downward punch of the camera ---
  float stackKickDown = 0.35f;
  float stackKickSeconds = 0.3f;

  bool isCinematic = false;
  // Blend towards the cinematic framing, 0..1.
  float cinematicRatio = 0.0f;
  // When false the blend ratio reads as 0.
  bool UseCinematic = true;

  static constexpr float FollowTurnFactor = 1.2f;
  static constexpr int StackKickVibrato = 3;
  static constexpr float StackKickElasticity = 0.4f;
  static constexpr float CinematicBlendSeconds = 1.0f;
  static constexpr float MaxAnticipateDrop = -4.0f;

  float CinematicRatio() const { return UseCinematic ? cinematicRatio : 0.0f; }
  // The game controller's shop flag (false without a game controller).
  bool shopping() const;

  // --- what a follow is computed from ---
  // The cheerleader's follow inputs, read once per GoTo.
  struct FollowTarget {
    CheerRig::State state = CheerRig::State::Idle;
    engine::Vector3 position{};  // the rig's camera position
    engine::Vector3 velocity{};  // the rig's camera velocity (at most 8 long)
    bool trackObjectControlling = false;
    engine::Vector3 forward = engine::Vector3::Forward();
  };
  struct Framing {
    float yaw = 0.0f;
    float pitch = 0.0f;
    float fov = 60.0f;
    engine::Vector3 offset{};
  };
  struct Pose {
    engine::Vector3 position{};
    engine::Vector3 euler{};  // (pitch, yaw, 0)
    float fov = 60.0f;
  };

  // The follow point with the look-ahead: aimed below her while she flips free (down to 1.5 units
  // at the defaults) and ahead along the track by her forward speed.
  static engine::Vector3 LookAheadPoint(const FollowTarget& t, bool instant, float anticipate);
  // Flipping and fallen bodies are physics bodies: follow them in step with the simulation.
  static bool NeedsPhysicsTiming(CheerRig::State s) {
    return s == CheerRig::State::Fallen || s == CheerRig::State::Flipping;
  }
  // Yaw, pitch, offset and field of view for an extra factor and the shop flag (cinematic blend
  // included).
  Framing ComputeFraming(float extraFactor, bool isShopping) const;
  // Where the camera root goes and how it is turned for a follow point and facing.
  Pose ComputePose(const engine::Vector3& position, const engine::Vector3& forward, float extraFactor,
                   bool isShopping) const;
  // The level root's run-up extra factor (0 without an active level root).
  static float CurrentExtraFactor();
  // Whether a state is framed from the side: a free flight, and time spent inside track objects.
  static bool IsFlightState(CheerRig::State s) { return s == CheerRig::State::Flipping; }
  // Moves flightRatio a step of `dt` seconds towards 1 while `flying`, else towards 0.
  void StepFlightBlend(bool flying, float dt);
  // Takes the framings of the shipped CameraConfig (nothing without one).
  void ApplyConfig();

  // --- interface ---
  void GoTo(Cheerleader* cheer, bool instant);
  void GoTo(const FollowTarget& target, bool instant);
  void Follow(const engine::Vector3& position, const engine::Vector3& forward, bool instant);
  // Stops the running follow moves.
  void ClearTweens();
  void ClearCinematic();
  void Shake();
  // The small kick of a landing on the stack: the camera dips and springs back.
  void KickOnStack();
  // A level trigger fired (the class-wide trigger event; also callable directly).
  void OnVideoTrigger(VideoAdsTrigger::Type type);

  // The id every follow move of this camera root carries.
  engine::TweenId FollowId() const;
  engine::TweenId CinematicId() const;

  // Builds the camera rig under `parent` (a root when null): "CameraRig" with this controller (the
  // moved root), "Main Camera" under it with the game camera and an "UI Camera" for the interface,
  // which keeps its visible area across aspect ratios. Returns the controller.
  static CameraController* CreateRig(engine::Transform* parent = nullptr);

  void Awake() override;
  void OnDestroy() override;

 private:
  void StartCinematicBlend(float from, float to);
  unsigned long long triggerToken_ = 0;
  bool listening_ = false;
  bool blendingOut_ = false;
};
