#pragma once
// The motion half of one cheerleader: her state, the run-up, the ballistic flip jumps, the spin that
// the player's hold drives, the flips she turns, and the switches of her body between animated,
// posed, driven and limp. The Cheerleader judges contacts and calls the operations below; the rig
// reports flips back to her.
//
// The body is animated (kinematic parts written by the animator) until the flip starts; from then on
// it is simulated and the hip's joint to the world spins it. The hip's frame is set up so that a
// negative target angular velocity about the joint's third axis turns the hip about the world X
// axis with its Euler Z angle going down, which is the sense flips are counted in.
#include <cstdint>
#include <optional>

#include "cheer/AnimatorWrapper.h"
#include "cheer/CheerSub.h"
#include "corvane/Doll.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/physics/JointDrive.h"
#include "game/LevelType.h"

namespace engine {
class Transform;
class ConfigurableJoint;
class Rigidbody;
}  // namespace engine

class CheerRigConfig;
class LevelRoot;
class TrackObject;

class CheerRig : public CheerSub {
 public:
  // Numbers fixed: callers compare ranges.
  enum class State : int32_t { Idle = 0, Running = 1, Jumping = 2, Fallen = 3, Flipping = 4, Stacked = 5 };

  AnimatorWrapper anim;
  // The cheerleader's root transform; moved by the run-up and by stacking.
  engine::Transform* root = nullptr;
  engine::Ref<Corvane::Doll> doll;
  State currentState = State::Idle;
  State preFallState = State::Idle;
  // Fraction of the run-up done; 1 once the flip starts.
  float runRatio = 0.0f;
  // Flip jumps launched in this trip.
  int flipJumped = 0;
  // False during the take-off kick; contacts are judged only once it is true.
  bool flipSecured = false;
  float flipCurlRatio = 0.0f;
  // Turns accumulated since the flip started, from 0.5 (so the first flip counts after half a turn).
  float flips = 0.0f;
  // Rounded turns already reported as concluded.
  int flipsCounted = 0;
  bool isTrackObjectControlling = false;
  // Velocity of the animated run-up (for the camera); empty when not running.
  std::optional<engine::Vector3> animatedVelocity;
  // Hip spin speed about world X (rad/s, signed) that a hold does not let the spin drop below.
  float targetFlipAVX = 0.0f;
  // Hip Euler angles at the last counted frame.
  engine::Vector3 lastHipRot;

  static constexpr float TakeOffKickSeconds = 0.125f;
  static constexpr float CurlInSpeed = 9.0f;
  static constexpr float CurlOutSpeed = 3.0f;
  static constexpr float FirstLevelJumpHeight = 5.0f;
  static constexpr float SwingReleaseMinAngle = -40.0f;
  static constexpr float SwingReleaseMaxAngle = 65.0f;
  static constexpr float ReleasePushSpeed = 4.5f;

  // --- trip ---
  void BeginTrip();
  void DoStartTrip() { BeginTrip(); }
  engine::Routine DoRun();
  engine::Routine DoStartFlip();

  // --- flight ---
  // One step of spin control: the hip motor's target and the hold ratchet. `dt` is not used.
  void FlipSpin(bool holding, float curl, float dt);
  void DoAFlipJump();
  void StartFlipJump() { DoAFlipJump(); }
  float GetFlipJumpHeight() const;
  void ConcludeFlipJump();
  void OnJumpIn(TrackObject* to);
  void OnThrownAway(TrackObject* to);
  void OnFlipBroken();

  // --- stack ---
  void DoStack(const engine::Vector3& position);
  void DoPrestacked();
  void DoStackCrash(float delay);
  void DoWinAnimA(float time);
  void DoWinAnimB(float time);

  void EnableAnimator(bool on);
  engine::Vector3 GetVelocityForCamera() const;
  engine::Vector3 GetPositionForCamera() const;
  bool CheckHold() const;
  // Not used by the game (track objects use the cheerleader's own tap queue).
  void BeginTapQueue();
  bool CheckTap();

  // The hip's joint and body (null without a doll).
  engine::ConfigurableJoint* HipJoint() const;
  engine::Rigidbody* HipBody() const;

  // --- the rules on plain numbers ---
  // Apex height of the next flip jump on a normal level.
  static float FlipJumpHeight(int levelIndex, float flipJumpBase, float flipFlipAdd, int wholeFlips, int flipJumped);
  // Bonus levels aim by distance: 0.35 x max(12, horizontal distance).
  static float BonusFlipJumpHeight(float horizontalDistance);
  // How a step between two hip Euler Z readings is read.
  enum class FlipStepKind {
    // Between two frames of free flight: a step over half a turn is a wrap and adds nothing.
    InFlight,
    // The first frame after a track object let her go: the turn made while it held her counts, up
    // to one turn.
    AfterHold,
  };
  // Adds the turn from one hip Euler Z reading to the next (only a decreasing angle counts) to
  // `ioFlips`; returns how many whole flips were crossed.
  static int CountFlipStep(float& ioFlips, float lastEulerZ, float eulerZ, FlipStepKind kind = FlipStepKind::InFlight);
  // The hold ratchet: the new remembered speed for hip speed `av`; `velocityChange` receives the
  // change to add to the hip about world X (0 when none is due).
  static float Ratchet(bool holding, float targetFlipAVX, float av, float& velocityChange);
  // Whether a swing bar release at this angle launches a flip jump.
  static bool IsGoodSwingRelease(float latestCheerAngle);

  void Awake() override;

 private:
  engine::Routine TripRoutine();
  engine::Routine PrestackedPoseRoutine();
  void SetHipDrive(const engine::JointDrive& d);
  void RestoreHipDrive();
  void Collapse();
  void PushForward();
  LevelRoot* Root() const;
  bool IsBonus() const;
  float FlipMult() const;
  static const CheerRigConfig& Config();

  engine::RoutineHandle trip_;
  engine::JointDrive savedDrive_{};
  engine::JointDrive onDrive_{};
  engine::JointDrive offDrive_{};
  bool savedDriveValid_ = false;
  // A track object controlled her since the last counted frame: the next count catches up.
  bool heldSinceLastCount_ = false;
  bool poseTweened_ = false;
};
