/*
 * Turns the followed cheerleader's state into a camera pose and moves camRoot towards it. GoTo
 * samples the rig, steps the flight blend and finds a look-ahead point; Follow builds the pose
 * from it and replaces the running follow tweens. Shakes and kicks move the camera's own transform
 * below camRoot, so they add to the follow motion. Video triggers drive the cinematic blend
 * separately, and ComputeFraming reads both blend ratios on each follow.
 */
#include "cheer/CameraController.h"

#include <algorithm>

#include "cheer/CameraConfig.h"
#include "cheer/CameraMaintainer.h"
#include "cheer/CameraPostProcess.h"
#include "cheer/Cheerleader.h"
#include "engine/anim/Tweens.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "game/GameController.h"
#include "game/LevelRoot.h"

using engine::Vector3;

bool CameraController::shopping() const {
  GameController* gc = GameController::Current();
  return gc && gc->isShopping;
}

Vector3 CameraController::LookAheadPoint(const FollowTarget& t, bool instant, float anticipate) {
  Vector3 v = t.velocity;
  v.x = 0.0f;
  // A free flight looks down towards where she is heading; less so while she still rises fast.
  float drop = 0.0f;
  // Level flight gives -6, rising at 10 gives -4 and rising at 30 gives 0; falling is held at -6
  // however fast.
  if (t.state == CheerRig::State::Flipping && !t.trackObjectControlling) drop = std::max(0.2f * v.y - 6.0f, -6.0f);
  Vector3 p = t.position;
  if (!instant) {
    // The drop is scaled by the look-ahead time and never goes below MaxAnticipateDrop. Forward
    // travel has no such limit: 8 units per second over 0.25 s looks 2 units ahead.
    p.y += std::max(drop * anticipate, MaxAnticipateDrop);
    p.z += v.z * anticipate;
  }
  return p;
}

// Builds the framing in layers: shop or follow first, then flight, then cinematic, each blending
// from the result so far. The order matters, since a full cinematic ratio must hide whatever lies
// below it. The shop skips the flight layer but can still be overlaid by the cinematic one.
CameraController::Framing CameraController::ComputeFraming(float extraFactor, bool isShopping) const {
  Framing f;
  if (isShopping) {
    f.yaw = shoppingOrientation;
    f.pitch = shoppingAngle;
    f.offset = shoppingOffset;
  } else {
    // With the CameraConfig defaults, a factor of 1 gives pitch 18 - 6 = 12 and offset (0, 2.7,
    // -5.5); a factor of 0 gives the plain follow framing.
    f.yaw = orientation + standExtraOrientation * extraFactor;
    f.pitch = angle + standExtraAngle * extraFactor;
    f.offset = offset + standExtraOffset * extraFactor;
  }
  f.fov = fov;
  if (!isShopping && flightRatio > 0.0f) {
    // Eased both ways, so the swing round to the side starts and ends softly.
    const float r = engine::Mathf::SmoothStep(0.0f, 1.0f, flightRatio);
    // A flightRatio of 0.25 eases to about 0.156, so a turn from 0 to 36 degrees has reached about
    // 5.6.
    f.yaw = engine::Mathf::Lerp(f.yaw, flightOrientation, r);
    f.pitch = engine::Mathf::Lerp(f.pitch, flightAngle, r);
    f.offset = f.offset + (flightOffset - f.offset) * r;
    if (flightFOV > 0.0f) f.fov = engine::Mathf::Lerp(f.fov, flightFOV, r);
  }
  if (isCinematic) {
    const float r = CinematicRatio();
    f.yaw = engine::Mathf::Lerp(f.yaw, cinematicOrientation, r);
    f.pitch = engine::Mathf::Lerp(f.pitch, cinematicAngle, r);
    // The vector blend is written out by hand, so the ratio is clamped here to keep the offset
    // between its two ends.
    f.offset = f.offset + (cinematicOffset - f.offset) * engine::Mathf::Clamp01(r);
    f.fov = engine::Mathf::Lerp(f.fov, cinematicFOV, r);
  }
  return f;
}

CameraController::Pose CameraController::ComputePose(const Vector3& position, const Vector3& forward,
                                                     float extraFactor, bool isShopping) const {
  const Framing f = ComputeFraming(extraFactor, isShopping);
  // Only the yaw swings the offset round the followed point; pitch tilts the view without moving
  // the camera. A yaw of 180 turns an offset of (0, 4.5, -9) into (0, 4.5, 9).
  engine::Quaternion q = engine::Quaternion::AngleAxis(f.yaw, Vector3::Up());
  if (stayBehind) q = q * engine::Quaternion::FromToRotation(Vector3::Forward(), forward);
  Pose pose;
  pose.position = position + q * f.offset;
  // The heading is read back from q, so it includes the stayBehind turn and matches the side the
  // offset was swung to. Roll stays at zero.
  pose.euler = Vector3(f.pitch, q.EulerAngles().y, 0.0f);
  pose.fov = f.fov;
  return pose;
}

float CameraController::CurrentExtraFactor() {
  GameController* gc = GameController::Current();
  LevelRoot* root = gc ? gc->activeRoot.Get() : nullptr;
  // Without an active level there is no run-up, and 0 leaves the follow framing without its extra.
  if (!root || !root->GetGameObject().ActiveInHierarchy()) return 0.0f;
  return root->GetCurrentCameraExtraFactor();
}

// Follow and cinematic tweens have separate ids because Follow kills its own on each call, which
// would otherwise cut a cinematic blend short.
engine::TweenId CameraController::FollowId() const { return engine::TweenId(camRoot, "camera-follow"); }
engine::TweenId CameraController::CinematicId() const { return engine::TweenId(this, "camera-cinematic"); }

// Copies what the follow needs from the rig into a FollowTarget and passes it on; without a
// cheerleader or a rig the camera is left as it is.
void CameraController::GoTo(Cheerleader* cheer, bool instant) {
  CheerRig* rig = cheer ? cheer->rig.Get() : nullptr;
  if (!rig) return;
  FollowTarget t;
  t.state = rig->currentState;
  t.position = rig->GetPositionForCamera();
  t.velocity = rig->GetVelocityForCamera();
  t.trackObjectControlling = rig->isTrackObjectControlling;
  t.forward = cheer->GetTransform().Forward();
  GoTo(t, instant);
}

void CameraController::StepFlightBlend(bool flying, float dt) {
  const float seconds = flying ? flightBlendInSeconds : flightBlendOutSeconds;
  // The ratio moves by the share of the blend time that has passed: 0.03 s of a 0.6 s blend adds
  // 0.05. A time of zero or less finishes in one step. Changing direction midway carries on from
  // the current ratio, so the view does not jump.
  const float step = seconds > 0.0f ? dt / seconds : 1.0f;
  flightRatio = engine::Mathf::Clamp01(flying ? flightRatio + step : flightRatio - step);
}

void CameraController::ApplyConfig() {
  const CameraConfig* c = CameraConfig::Instance();
  if (!c) return;
  auto take = [](const CameraConfig::Framing& from, float& a, float& o, engine::Vector3& off) {
    a = from.angle;
    o = from.orientation;
    off = from.offset;
  };
  take(c->follow, angle, orientation, offset);
  // A field of view of 0 means keep the current one, so it must not overwrite the controller's
  // value.
  if (c->follow.fov > 0.0f) fov = c->follow.fov;
  take(c->standExtra, standExtraAngle, standExtraOrientation, standExtraOffset);
  take(c->shopping, shoppingAngle, shoppingOrientation, shoppingOffset);
  take(c->cinematic, cinematicAngle, cinematicOrientation, cinematicOffset);
  if (c->cinematic.fov > 0.0f) cinematicFOV = c->cinematic.fov;
  take(c->flight, flightAngle, flightOrientation, flightOffset);
  // Copied even when 0, because ComputeFraming makes that test itself before blending.
  flightFOV = c->flight.fov;
  flightBlendInSeconds = c->flightBlendInSeconds;
  flightBlendOutSeconds = c->flightBlendOutSeconds;
  stackKickDown = c->stackKickDown;
  stackKickSeconds = c->stackKickSeconds;
}

void CameraController::GoTo(const FollowTarget& target, bool instant) {
  // A new cheerleader placed at once starts in her own framing, not halfway round from the last.
  if (instant) {
    flightRatio = IsFlightState(target.state) ? 1.0f : 0.0f;
  } else {
    StepFlightBlend(IsFlightState(target.state), engine::Time::DeltaTime());
  }
  const engine::UpdateType saved = updateType;
  // Follow reads updateType when it sets up its tweens, so the switch to fixed steps lasts for
  // this one call and the configured value is put back afterwards.
  if (NeedsPhysicsTiming(target.state)) updateType = engine::UpdateType::Fixed;
  Follow(LookAheadPoint(target, instant, anticipateTime), target.forward, instant);
  updateType = saved;
}

void CameraController::Follow(const Vector3& position, const Vector3& forward, bool instant) {
  engine::Camera* c = cam.Get();
  if (!camRoot || !c) return;
  const Pose pose = ComputePose(position, forward, CurrentExtraFactor(), shopping());
  // Set directly and not tweened; its smoothness comes from the blend ratios inside the pose.
  c->fieldOfView = pose.fov;
  // Must come before the new placement, or an older tween would go on pulling camRoot towards its
  // old goal.
  ClearTweens();
  if (instant) {
    camRoot->SetPosition(pose.position);
    camRoot->SetEulerAngles(pose.euler);
    return;
  }
  const engine::TweenId id = FollowId();
  // Each call starts again from where camRoot is now, so repeated calls make it trail a moving
  // goal. The move and the turn share an id, so one kill stops both.
  engine::Tweens::Move(*camRoot, pose.position, smoothingCamera).SetId(id).SetUpdate(updateType);
  engine::Tweens::Rotate(*camRoot, pose.euler, FollowTurnFactor * smoothingCamera).SetId(id).SetUpdate(updateType);
}

void CameraController::ClearTweens() {
  if (camRoot) engine::Tweens::Kill(FollowId());
}

void CameraController::ClearCinematic() {
  // The blend is stopped first so it cannot write the ratio again after the reset. The flags are
  // cleared by hand here, not left to the blend's completion callback.
  engine::Tweens::Kill(CinematicId());
  blendingOut_ = false;
  isCinematic = false;
  cinematicRatio = 0.0f;
}

void CameraController::Shake() {
  engine::Camera* c = cam.Get();
  if (!c) return;
  engine::Transform& t = c->GetTransform();
  // A shake ends where it started: settle a running one first so two never stack up into drift.
  const engine::TweenId id(&t, "camera-shake");
  engine::Tweens::Kill(id, true);
  engine::Tweens::ShakePosition(t, 0.5f, 0.35f, 12, 90.0f, true).SetId(id);
  engine::Tweens::ShakeRotation(t, 0.4f, 1.0f, 10, 90.0f, true).SetId(id);
}

void CameraController::KickOnStack() {
  engine::Camera* c = cam.Get();
  // A kick time of zero or less switches the kick off.
  if (!c || stackKickSeconds <= 0.0f) return;
  engine::Transform& t = c->GetTransform();
  // Shares the shake's id: a kick during a shake settles it first, so the camera never drifts.
  const engine::TweenId id(&t, "camera-shake");
  engine::Tweens::Kill(id, true);
  engine::Tweens::PunchPosition(t, Vector3(0.0f, -stackKickDown, 0.0f), stackKickSeconds, StackKickVibrato,
                                StackKickElasticity)
      .SetId(id);
}

void CameraController::StartCinematicBlend(float from, float to) {
  engine::Tweens::Kill(CinematicId());
  cinematicRatio = from;
  // The target tells the direction. While blending out, isCinematic stays true so that
  // ComputeFraming keeps applying the shrinking ratio; clearing it early would snap the view back.
  const bool out = to <= 0.0f;
  blendingOut_ = out;
  // Real time: the cinematic shots often play under a slowed time scale.
  engine::Tweens::Float(from, to, CinematicBlendSeconds, [this](float v) { cinematicRatio = v; })
      .SetUpdate(true)
      .SetId(CinematicId())
      .SetLink(this)
      .OnComplete([this, out] {
        // A finished blend in keeps the cinematic framing on until a CinematicOut trigger or
        // ClearCinematic ends it.
        if (!out) return;
        blendingOut_ = false;
        isCinematic = false;
      });
}

void CameraController::OnVideoTrigger(VideoAdsTrigger::Type type) {
  switch (type) {
    case VideoAdsTrigger::Type::CinematicIn:
      // A repeated trigger is ignored, so the ratio does not restart from 0 while the cinematic is
      // on.
      if (isCinematic) return;
      isCinematic = true;
      StartCinematicBlend(0.0f, 1.0f);
      break;
    case VideoAdsTrigger::Type::CinematicOut:
      if (!isCinematic || blendingOut_) return;
      // From wherever the blend in has got to, so an early exit does not jump.
      StartCinematicBlend(cinematicRatio, 0.0f);
      break;
    default:
      break;
  }
}

void CameraController::Awake() {
  ApplyConfig();
  // The flag keeps a second Awake from adding a second handler, whose token would overwrite the
  // first.
  if (!listening_) {
    triggerToken_ = VideoAdsTrigger::OnTriggered().Add(
        [this](VideoAdsTrigger::Type type, Cheerleader* /*cheer*/) { OnVideoTrigger(type); });
    listening_ = true;
  }
}

void CameraController::OnDestroy() {
  // The handler captures this, so it has to be removed before the controller goes away.
  if (listening_) {
    VideoAdsTrigger::OnTriggered().Remove(triggerToken_);
    listening_ = false;
  }
  // The blend's callbacks write to this controller too, so it is stopped here as well.
  engine::Tweens::Kill(CinematicId());
  ClearTweens();
  Corvane::SingletonMono<CameraController>::OnDestroy();
}

CameraController* CameraController::CreateRig(engine::Transform* parent) {
  using engine::GameObject;
  GameObject* root = GameObject::Create("CameraRig", parent, false);
  auto* controller = root->AddComponent<CameraController>();
  controller->camRoot = &root->GetTransform();
  // Where the first follow would put it for a cheerleader at the origin, so nothing jumps before.
  root->GetTransform().SetPosition(controller->offset + controller->standExtraOffset);
  root->GetTransform().SetEulerAngles(Vector3(controller->angle + controller->standExtraAngle, 0, 0));

  GameObject* camGo = GameObject::Create("Main Camera", &root->GetTransform());
  auto* game = camGo->AddComponent<engine::Camera>();
  game->fieldOfView = controller->fov;
  game->nearClipPlane = 0.3f;
  game->farClipPlane = 400.0f;
  camGo->AddComponent<CameraPostProcess>();
  controller->cam.Reset(game);

  // The interface camera stays put, beside the moved root.
  GameObject* uiGo = GameObject::Create("UI Camera", parent, false);
  auto* ui = uiGo->AddComponent<engine::Camera>();
  ui->isMainCamera = false;
  ui->orthographic = true;
  uiGo->AddComponent<CameraMaintainer>();
  controller->uiCam.Reset(ui);
  uiGo->SetActive(true);

  // Activated last, once camRoot, cam and uiCam are all set.
  root->SetActive(true);
  return controller;
}
