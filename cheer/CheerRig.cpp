/*
 * Runs a trip as a chain of routines: BeginTrip starts the run-up, which leads into a flight loop
 * that spins the hip each frame until currentState leaves Flipping. That field links the two
 * sides: landing, falling and crashing set it and reshape the body, and the loop notices on its
 * next pass, restores the hip joint's drive and ends. Spin goes out through FlipSpin to the joint
 * and hip body; turns come back through CountFlipStep into flips, which raises later jumps on
 * normal levels after the first. While a track object controls her, counting pauses and catches up
 * on release.
 */
#include "cheer/CheerRig.h"

#include <algorithm>
#include <cmath>

#include "cheer/CheerRigConfig.h"
#include "cheer/Cheerleader.h"
#include "cheer/SoundController.h"
#include "cheer/TrajectoryCalculator.h"
#include "cheer/TutorialController.h"
#include "cheer/VibrateController.h"
#include "corvane/OstrinWait.h"
#include "engine/anim/Tweens.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"
#include "game/LevelRoot.h"
#include "track/LevelMap.h"
#include "track/TrackObject.h"

using engine::Vector3;

namespace {

// Zero counts as positive, so Ratchet has a direction to work with even when the hip is not
// turning.
float SignOf(float v) { return v >= 0 ? 1.0f : -1.0f; }

}  // namespace

// ------------------------------------------------------------------ set-up and lookups

void CheerRig::Awake() {
  if (!root) root = &GetTransform();
}

const CheerRigConfig& CheerRig::Config() {
  static const CheerRigConfig defaults;
  const CheerRigConfig* c = CheerRigConfig::Instance();
  // Falls back to a static set of defaults, so callers get a usable reference even when no config
  // instance exists.
  return c ? *c : defaults;
}

LevelRoot* CheerRig::Root() const {
  Cheerleader* cheer = const_cast<CheerRig*>(this)->GetCheerleader();
  return cheer ? cheer->levelRoot.Get() : nullptr;
}

bool CheerRig::IsBonus() const {
  LevelRoot* r = Root();
  return r && r->levelType == LevelType::Bonus;
}

float CheerRig::FlipMult() const {
  LevelRoot* r = Root();
  return r ? r->flipMult : 1.0f;
}

engine::ConfigurableJoint* CheerRig::HipJoint() const {
  Corvane::Doll* d = doll.Get();
  Corvane::Bodypart* hip = d ? d->hip.Get() : nullptr;
  return hip ? hip->joint.Get() : nullptr;
}

engine::Rigidbody* CheerRig::HipBody() const {
  Corvane::Doll* d = doll.Get();
  Corvane::Bodypart* hip = d ? d->hip.Get() : nullptr;
  return hip ? hip->rb.Get() : nullptr;
}

void CheerRig::SetHipDrive(const engine::JointDrive& d) {
  if (engine::ConfigurableJoint* j = HipJoint()) j->SetAngularYZDrive(d);
}

void CheerRig::RestoreHipDrive() {
  if (engine::ConfigurableJoint* j = HipJoint()) {
    // Until DoStartFlip has saved a drive there is nothing to put back, and just the spin target
    // is cleared.
    if (savedDriveValid_) j->SetAngularYZDrive(savedDrive_);
    j->SetTargetAngularVelocity(Vector3::Zero());
  }
}

// ------------------------------------------------------------------ rules on plain numbers

float CheerRig::FlipJumpHeight(int levelIndex, float flipJumpBase, float flipFlipAdd, int wholeFlips, int flipJumped) {
  // The first level ignores flips and earlier jumps. Elsewhere flipJumped is the number of jumps
  // already launched, so the third jump gets 1.3 and later ones 1.4: base 4, 0.5 per flip and 2
  // whole flips give 5, then 6.5 for the third jump and 7 for the fourth.
  if (levelIndex == 0) return FirstLevelJumpHeight;
  const float base = flipJumpBase + flipFlipAdd * static_cast<float>(wholeFlips);
  if (flipJumped >= 3) return base * 1.4f;
  if (flipJumped == 2) return base * 1.3f;
  return base;
}

// Any distance up to 12 gives the minimum height of 4.2; a distance of 20 gives 7.
float CheerRig::BonusFlipJumpHeight(float horizontalDistance) { return 0.35f * std::max(12.0f, horizontalDistance); }

int CheerRig::CountFlipStep(float& ioFlips, float lastEulerZ, float eulerZ, FlipStepKind kind) {
  const float change = eulerZ - lastEulerZ;
  // In flight, a step of more than half a turn is the angle wrapping past 0/360, not a turn: it adds
  // nothing in either direction (a wobble from 359 up to 1 must not count as a whole flip). After a
  // hold the step spans everything the object turned her through, so it is taken as it reads.
  if (kind == FlipStepKind::InFlight && std::fabs(change) > 180.0f) return 0;
  // A rising angle adds nothing and never subtracts. From 0.5 flips, a step from 200 down to 20
  // adds 0.5 and reaches 1.0, so one whole flip is returned.
  const float d = std::max(0.0f, -change) / 360.0f;
  const int n = static_cast<int>(std::floor(ioFlips + d) - std::floor(ioFlips));
  ioFlips += d;
  return n;
}

// The direction always comes from the current spin; the remembered target supplies the magnitude.
// Holding with target 6 and speed 4 asks for a change of 2; at speed 7 the target rises to 7 and
// nothing is added. Letting go at speed 5 lowers the target to 5, so the next hold keeps what is
// left and does not bring back the old peak.
float CheerRig::Ratchet(bool holding, float target, float av, float& velocityChange) {
  velocityChange = 0;
  const float s = SignOf(av);
  if (holding) {
    target = s * std::max(std::fabs(target), std::fabs(av));
    if (SignOf(target) * (av - target) < 0) velocityChange = target - av;
  } else {
    target = s * std::min(std::fabs(target), std::fabs(av));
  }
  return target;
}

bool CheerRig::IsGoodSwingRelease(float latestCheerAngle) {
  return latestCheerAngle >= SwingReleaseMinAngle && latestCheerAngle <= SwingReleaseMaxAngle;
}

// ------------------------------------------------------------------ trip

void CheerRig::BeginTrip() {
  // Stops a trip still under way, so that two routines do not drive the same body.
  trip_.Stop();
  trip_ = StartRoutine(TripRoutine());
}

engine::Routine CheerRig::TripRoutine() {
  engine::RoutineHandle run = StartRoutine(DoRun());
  co_await run;
}

engine::Routine CheerRig::DoRun() {
  const CheerRigConfig& cfg = Config();
  currentState = State::Running;
  runRatio = 0;
  anim.Play("run");

  engine::TweenHandle move;
  if (root) {
    move = engine::Tweens::LocalMoveZ(*root, root->LocalPosition().z + cfg.RunDistance(), cfg.RunActualTime())
               .SetEase(engine::Ease::Linear)
               .SetId(this);
    engine::TweenHandle self = move;
    move.OnUpdate([this, self] { runRatio = self.ElapsedPercentage(); });
  }
  // Set by hand because the run-up is a tween of the root, and the camera needs a speed to look
  // ahead by. EnableAnimator clears it at take-off.
  animatedVelocity = Vector3::Forward() * cfg.runSpeed;

  // Named first: GCC 12 destroys a capturing lambda temporary of a co_await expression twice.
  auto runUpMoving = engine::WaitWhile([&move] { return move.IsActive(); });
  co_await runUpMoving;
  engine::RoutineHandle flip = StartRoutine(DoStartFlip());
  co_await flip;
}

engine::Routine CheerRig::DoStartFlip() {
  const CheerRigConfig& cfg = Config();
  Corvane::Doll* d = doll.Get();
  if (root) {
    // Tweens on the root are ended before the rotation is reset, since one still running could
    // turn her again afterwards.
    engine::Tweens::Kill(engine::TweenId(root), true);
    root->SetRotation(engine::Quaternion::Identity());
  }
  // The animator has to let go before the pose is set, or it would go on writing the body parts.
  // This also drops the run-up velocity, so the camera reads the hip body from here on.
  EnableAnimator(false);
  if (d) {
    d->SetToPose("stand");
    d->ClearVelocity();
  }

  if (engine::ConfigurableJoint* j = HipJoint()) {
    // Read before the flip drive is applied below; saved any later, RestoreHipDrive would put the
    // flip drive back in place of the original.
    savedDrive_ = j->AngularYZDrive();
    savedDriveValid_ = true;
  }
  onDrive_ = cfg.flipOnDrive.ToJointDrive();
  offDrive_ = cfg.flipOffDrive.ToJointDrive();

  currentState = State::Flipping;
  runRatio = 1;
  // These counters are reset before the jump because its height depends on flipJumped and on the
  // whole part of flips, which is 0 here.
  flipJumped = 0;
  flips = 0.5f;
  flipsCounted = 0;
  flipSecured = false;
  heldSinceLastCount_ = false;

  // Comes after ClearVelocity, which would otherwise wipe out the launch velocity.
  DoAFlipJump();
  VibrateController::VibrateJump();
  SoundController::PlayOnCurrent(&SoundController::PlayFlipJump);
  SetHipDrive(onDrive_);

  // Take-off kick: full curl whatever the player does.
  for (float elapsed = 0; elapsed < TakeOffKickSeconds; elapsed += engine::Time::DeltaTime()) {
    // A landing or fall can come during the kick, so the state is checked before each spin step
    // and the joint is restored on the way out.
    if (currentState != State::Flipping) {
      RestoreHipDrive();
      co_return;
    }
    FlipSpin(true, 1.0f, engine::Time::DeltaTime());
    co_await engine::NextFrame();
  }

  SetHipDrive(offDrive_);
  flipSecured = true;
  // The reference angle is taken after the kick, so the turn made during the kick is not counted.
  if (engine::Rigidbody* hip = HipBody()) lastHipRot = hip->Rotation().EulerAngles();
  flipCurlRatio = 0;

  while (true) {
    if (currentState != State::Flipping) {
      RestoreHipDrive();
      co_return;
    }
    const float dt = engine::Time::DeltaTime();
    bool holding;
    d = doll.Get();
    if (CheckHold() && flipSecured) {
      // At these rates a full curl takes about 0.11 seconds of holding and opening again about
      // 0.33, so short taps give partial spin power.
      flipCurlRatio = engine::Mathf::Clamp01(flipCurlRatio + CurlInSpeed * dt);
      if (d) d->FollowPose("curl", d->defaultDrive);
      SetHipDrive(onDrive_);
      holding = true;
    } else {
      flipCurlRatio = engine::Mathf::Clamp01(flipCurlRatio - CurlOutSpeed * dt);
      if (d) d->FollowPose("straight");
      SetHipDrive(offDrive_);
      holding = false;
    }
    FlipSpin(holding, flipCurlRatio, dt);

    if (isTrackObjectControlling) {
      // lastHipRot is deliberately left alone while she is held, so the first step after release
      // spans the whole hold.
      heldSinceLastCount_ = true;
    } else {
      const FlipStepKind kind = heldSinceLastCount_ ? FlipStepKind::AfterHold : FlipStepKind::InFlight;
      heldSinceLastCount_ = false;
      if (engine::Rigidbody* hip = HipBody()) {
        const Vector3 e = hip->Rotation().EulerAngles();
        const int n = CountFlipStep(flips, lastHipRot.z, e.z, kind);
        lastHipRot = e;
        if (n >= 1)
          if (Cheerleader* cheer = GetCheerleader()) cheer->OnDidAFlip(n);
      }
    }
    co_await engine::NextFrame();
  }
}

// ------------------------------------------------------------------ flight

void CheerRig::FlipSpin(bool holding, float curl, float /*dt*/) {
  const CheerRigConfig& cfg = Config();
  const float power = IsBonus() ? cfg.flipPowerBonus : cfg.flipPower;
  // Negative is the sense in which flips are counted. Power 1000, multiplier 1 and a half curl
  // give a motor target of -5; without a hold the target is 0.
  const float a = holding ? power * FlipMult() * -0.01f * curl : 0.0f;
  if (engine::ConfigurableJoint* j = HipJoint()) j->SetTargetAngularVelocity(Vector3(0, 0, a));

  engine::Rigidbody* hip = HipBody();
  if (!hip) return;
  const float av = hip->AngularVelocity().x;
  float change = 0;
  targetFlipAVX = Ratchet(holding, targetFlipAVX, av, change);
  // The ratchet works in speeds, so the correction is applied as a velocity change, independent of
  // the hip's mass.
  if (change != 0) hip->AddTorque(Vector3(change, 0, 0), engine::ForceMode::VelocityChange);
}

float CheerRig::GetFlipJumpHeight() const {
  const CheerRigConfig& cfg = Config();
  LevelRoot* r = Root();
  // Without a level root the index is 0, which selects the fixed first-level height.
  const int levelIndex = r ? r->levelIndex : 0;
  return FlipJumpHeight(levelIndex, cfg.flipJumpBase, cfg.flipFlipAdd, static_cast<int>(flips), flipJumped);
}

void CheerRig::DoAFlipJump() {
  Cheerleader* cheer = GetCheerleader();
  LevelRoot* r = Root();
  engine::Rigidbody* hipBody = HipBody();
  Corvane::Doll* d = doll.Get();
  const Vector3 from = hipBody ? hipBody->Position() : (root ? root->Position() : Vector3());

  Vector3 target = from;
  bool aimed = false;
  if (r && r->map) {
    const auto& objects = r->map->trackObjects;
    // Objects already passed are skipped, so the jump aims at the next one; a negative count is
    // treated as 0.
    const size_t skip = static_cast<size_t>(std::max(0, cheer ? cheer->passedTrackObjectCount : 0));
    if (skip < objects.size())
      if (TrackObject* next = objects[skip].Get()) {
        target = next->JumpIn();
        aimed = true;
      }
  }
  // With no object left to aim at, she aims for the current stack position. Without a level root
  // the target stays at her own position, which makes the jump a hop to one unit above it.
  if (!aimed && r) target = r->GetCurrentStackPosition();
  target += Vector3::Up();

  float h = GetFlipJumpHeight();
  if (IsBonus()) {
    Vector3 flat = target - from;
    flat.y = 0;
    // Bonus levels replace the height computed above, using horizontal distance alone.
    h = BonusFlipJumpHeight(flat.Magnitude());
  }
  const Vector3 v = TrajectoryCalculator::CalculateStartVelocity(from, target, h, engine::Physics::Gravity().y);
  if (d) d->SetVelocity(v);
  // Raised after the height is worked out, so a jump's own launch does not count towards its
  // bonus.
  ++flipJumped;
}

void CheerRig::ConcludeFlipJump() {
  // Rounds to the nearest whole turn and reports what is new: 2.6 flips with 1 already counted
  // gives 3, so 2 are reported. The cheerleader is called even when the difference is 0.
  const int counted = static_cast<int>(std::floor(flips + 0.5f));
  const int newFlips = counted - flipsCounted;
  flipsCounted = counted;
  if (Cheerleader* cheer = GetCheerleader()) cheer->OnFlipConcluded(newFlips);
}

void CheerRig::OnJumpIn(TrackObject* to) {
  if (!to) return;
  const TrackObject::JumpInPose pose = to->GetJumpInPose();
  if (Corvane::Doll* d = doll.Get()) {
    if (pose.solidify) d->Solidify(true);
    switch (pose.pose) {
      case TrackObject::JumpInPose::Pose::Unchanged: break;
      // The object places her by the hip from now on: the pose moves the rest of her around it.
      case TrackObject::JumpInPose::Pose::TweenStraight:
        d->TweenToPose("straight", TrackObject::JumpInPose::TweenSeconds, Corvane::Doll::PoseScope::AroundHip);
        break;
      case TrackObject::JumpInPose::Pose::SetStraight:
        d->SetToPose("straight", Corvane::Doll::PoseScope::AroundHip);
        break;
    }
  }
  to->PlayJumpInFeedback();
  // Decided by the object: if it does not take control, the flight loop goes on counting flips
  // through the contact.
  isTrackObjectControlling = to->OverrideFlipControl();
}

void CheerRig::PushForward() {
  Cheerleader* cheer = GetCheerleader();
  Corvane::Doll* d = doll.Get();
  if (!d) return;
  const Vector3 forward =
      cheer && cheer->hipForwardLocator ? cheer->hipForwardLocator->Forward() : GetTransform().Forward();
  // A plain push along her facing; unlike a flip jump it has no target and does not raise
  // flipJumped.
  d->AddForce(forward * ReleasePushSpeed, engine::ForceMode::VelocityChange);
}

void CheerRig::OnThrownAway(TrackObject* to) {
  // Cleared first on every path, so the flight loop's next frame counts the turn made during the
  // hold.
  isTrackObjectControlling = false;
  // Without an object she still gets a flip jump, with the trampoline feedback.
  if (!to) {
    DoAFlipJump();
    TrackObject::PlayTrampolineLaunch();
    return;
  }
  const TrackObject::ReleaseRule rule = to->GetReleaseRule();
  if (rule.openBody)
    if (Corvane::Doll* d = doll.Get()) {
      d->Solidify(false);
      // Her hip stays where the object let go of it.
      d->SetToPose("straight", Corvane::Doll::PoseScope::AroundHip);
    }
  if (rule.launch) {
    DoAFlipJump();
    to->PlayLaunchFeedback();
  } else {
    PushForward();
  }
}

void CheerRig::OnFlipBroken() {
  if (Corvane::Doll* d = doll.Get()) d->Loosen();
  // Forgets the remembered spin, so it cannot be ratcheted back in later.
  targetFlipAVX = 0;
  preFallState = currentState;
  // Leaving Flipping is also what makes the flight loop restore the hip drive and end. The
  // previous state has to be saved before this line.
  currentState = State::Fallen;
}

// ------------------------------------------------------------------ stack

void CheerRig::DoStack(const Vector3& position) {
  EnableAnimator(false);
  currentState = State::Stacked;
  Corvane::Doll* d = doll.Get();
  if (d) d->Solidify(true);
  if (root) {
    // The root jumps to the spot while the hip is shifted back by the same amount. If the root
    // moves from z 10 to z 60, the hip is moved back 50 and stays where it was, so she does not
    // visibly teleport.
    const Vector3 delta = position - root->Position();
    root->SetPosition(root->Position() + delta);
    // The body stays where it is in the world; the pose tween then stands it on the spot.
    if (d && d->hip) {
      engine::Transform& hip = d->hip->GetTransform();
      hip.SetPosition(hip.Position() - delta);
    }
  }
  if (d) d->TweenToPose("success", 0.2f);
  // Tells PrestackedPoseRoutine to leave the body alone, since its snap to the pose would cut this
  // tween short.
  poseTweened_ = true;
}

void CheerRig::DoPrestacked() {
  currentState = State::Stacked;
  EnableAnimator(false);
  if (Corvane::Doll* d = doll.Get()) {
    d->Solidify(true);
    d->SetToPose("success");
  }
  // A body that has just come to life is held in its rest pose for the physics step that builds its
  // joints; pose it again once that has happened.
  if (IsActiveAndEnabled()) StartRoutine(PrestackedPoseRoutine());
}

engine::Routine CheerRig::PrestackedPoseRoutine() {
  co_await engine::NextFixedStep();
  co_await engine::NextFixedStep();
  // During the two physics steps she may have crashed or been stacked properly; posing her then
  // would undo that.
  if (currentState != State::Stacked || poseTweened_) co_return;
  if (Corvane::Doll* d = doll.Get()) d->SetToPose("success");
}

void CheerRig::DoStackCrash(float delay) {
  preFallState = currentState;
  // She counts as fallen at once, even when the collapse waits for the delay, so the camera
  // velocity drops to zero immediately. A zero or negative delay collapses her in this call.
  currentState = State::Fallen;
  if (delay > 0)
    Corvane::OstrinWait(this, delay, false, [this] { Collapse(); });
  else
    Collapse();
}

void CheerRig::Collapse() {
  Corvane::Doll* d = doll.Get();
  if (!d) return;
  // The body has to stop being solid and go limp before the impulses, so that the parts can
  // scatter separately.
  d->Solidify(false);
  d->Loosen();
  engine::Random& random = engine::Random::Global();
  for (const auto& part : d->bodyparts)
    if (part && part->rb) part->rb->AddForce(random.InsideUnitSphere() * 0.35f, engine::ForceMode::Impulse);
  if (engine::Rigidbody* hip = HipBody()) {
    const Vector3 r = random.InsideUnitSphere();
    // Comes on top of the hip's share above. Sideways it is at most 0.6 against 3 on the other two
    // axes, which keeps the tumble mostly up, down and along the track.
    hip->AddForce(Vector3(r.x * 0.2f, r.y, r.z) * 3.0f, engine::ForceMode::Impulse);
  }
}

void CheerRig::DoWinAnimA(float time) {
  // Takes the body back from the simulation for the animation. No animated velocity is set, so the
  // camera still reads the hip body's.
  EnableAnimator(true);
  anim.Play("win-a");
  anim.DoFloat("win-a", 0.0f, 1.0f, time);
}

void CheerRig::DoWinAnimB(float time) {
  EnableAnimator(true);
  anim.Play("win-b");
  anim.DoFloat("win-b", 0.0f, 1.0f, time);
}

void CheerRig::EnableAnimator(bool on) {
  anim.SetEnabled(on);
  // Cleared when switching either way, so a run-up speed cannot outlive the run-up.
  animatedVelocity.reset();
}

// ------------------------------------------------------------------ camera and input

Vector3 CheerRig::GetVelocityForCamera() const {
  if (currentState == State::Idle || currentState == State::Fallen) return Vector3::Zero();
  Vector3 v;
  if (anim.IsEnabled() && animatedVelocity) {
    v = *animatedVelocity;
  } else if (engine::Rigidbody* hip = HipBody()) {
    v = hip->Velocity();
  }
  // Shortens the vector but keeps its direction: (0, 6, 8) has length 10 and becomes (0, 4.8,
  // 6.4).
  return Vector3::ClampMagnitude(v, 8.0f);
}

Vector3 CheerRig::GetPositionForCamera() const {
  const Vector3 rootPos = root ? root->Position() : GetTransform().Position();
  engine::Rigidbody* hip = HipBody();
  switch (currentState) {
    case State::Idle:
    case State::Running:
    case State::Jumping:
      return rootPos;
    case State::Flipping: {
      if (!hip) return rootPos;
      // The hip's own frame is turned for the flip axis; her facing is the hip-forward locator's.
      Cheerleader* cheer = const_cast<CheerRig*>(this)->GetCheerleader();
      const Vector3 facing = cheer && cheer->hipForwardLocator ? cheer->hipForwardLocator->Forward()
                                                               : hip->GetTransform().Forward();
      return hip->Position() + facing * 0.15f;
    }
    case State::Fallen:
    case State::Stacked:
      // Follows the hip, not the root: DoStack moves the root to its spot in one step while the
      // hip stays behind, so following the root would make the camera jump.
      return hip ? hip->Position() : rootPos;
  }
  return rootPos;
}

bool CheerRig::CheckHold() const {
  LevelRoot* r = Root();
  bool hold = r && r->IsHolding();
  if (TutorialController* tutorial = TutorialController::Current())
    if (tutorial->isOn)
      if (std::optional<bool> forced = tutorial->GetOverrideRigCurlHold()) hold = *forced;
  return hold;
}

void CheerRig::BeginTapQueue() {
  if (Cheerleader* cheer = GetCheerleader()) cheer->BeginTapQueue();
}

bool CheerRig::CheckTap() {
  Cheerleader* cheer = GetCheerleader();
  // Without an owning cheerleader there is no tap to take, and the answer is false.
  return cheer && cheer->TakeUserTap();
}
