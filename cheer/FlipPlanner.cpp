/*
 * Predicts the angle she will have turned by the time she lands and compares it with a goal in
 * whole turns. Tracker::Observe measures the flight from the rig, the body parts and the level,
 * and ShouldHold works on those plain numbers alone. The tracker keeps the running turn between
 * calls, so a jump of more than half a turn between two calls would be unwrapped the wrong way.
 */
#include "cheer/FlipPlanner.h"

#include <algorithm>
#include <cmath>

#include "cheer/CheerRig.h"
#include "cheer/CheerRigConfig.h"
#include "cheer/Cheerleader.h"
#include "corvane/Doll.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"
#include "game/LevelRoot.h"
#include "track/LevelMap.h"
#include "track/TrackObject.h"

// Solves the fall for its later root: from h = 5 at rest with gravity 10 it gives sqrt(100) / 10 =
// 1 s. A body below the landing height that cannot rise to it gives 0, as does a negative root.
float FlipPlanner::FallTime(float h, float vy, float gravity) {
  const float g = std::max(std::fabs(gravity), 1e-3f);
  const float disc = vy * vy + 2.0f * g * h;
  if (disc <= 0) return 0;
  return std::max(0.0f, (vy + std::sqrt(disc)) / g);
}

float FlipPlanner::TimeToLand(const Observation& o) const {
  if (o.timeToLand >= 0) return o.timeToLand;
  return FallTime(o.heightAboveLanding, o.verticalVelocity, o.gravity);
}

// With 0.15 s left and spinScale 1, the coast is 95 x (1 - 1/e), about 60 degrees, instead of the
// full 95.
float FlipPlanner::PredictIfReleased(const Observation& o) const {
  const float t = TimeToLand(o);
  const float coast =
      params_.coastDeg * o.spinScale * (1.0f - std::exp(-t / std::max(params_.coastTime, 1e-3f)));
  return o.turnedDeg + coast;
}

float FlipPlanner::PredictIfHeldToTheEnd(const Observation& o) const {
  return o.turnedDeg + params_.holdSpinDegPerSec * o.spinScale * TimeToLand(o);
}

// Turned 100 degrees with 0.7 s left at scale 1: 100 + 560 + 35 = 695, which holds one whole turn,
// so a goal of 2 becomes 1.
int FlipPlanner::ReachableGoal(const Observation& o, int goalTurns) const {
  const float best = PredictIfHeldToTheEnd(o) + params_.shortToleranceDeg;
  const int reachable = static_cast<int>(std::floor(best / 360.0f));
  return std::min(goalTurns, reachable);
}

bool FlipPlanner::ShouldHold(const Observation& o, int goalTurns) const {
  const int goal = ReachableGoal(o, goalTurns);
  // For one turn the target is 350 degrees; with plenty of time left she is let go once turned
  // 255, as the coast adds 95.
  const float target = 360.0f * static_cast<float>(goal) + params_.aimDeg;
  return PredictIfReleased(o) < target;
}

FlipPlanner::Observation FlipPlanner::Tracker::Observe(const Cheerleader& cheer, float referencePower) {
  if (cheerId_ != cheer.InstanceId()) {
    Reset();
    cheerId_ = cheer.InstanceId();
  }
  Observation o;
  o.gravity = std::fabs(engine::Physics::Gravity().y);
  const CheerRig* rig = cheer.rig.Get();
  const Corvane::Doll* doll = rig ? rig->doll.Get() : nullptr;
  // Without a rig, doll or hip locator only the gravity is filled in, and the turn kept so far is
  // left alone.
  if (!rig || !doll || !cheer.hipForwardLocator) return o;

  // Attitude in the flip sense (a backflip lifts her facing first), unwrapped frame to frame.
  const float attitude = -Cheerleader::StackingAngle(cheer.hipForwardLocator->Forward());
  if (!started_) {
    started_ = true;
    turned_ = attitude;
  } else {
    // The attitude jumps at half a turn: from 175 to -175 the raw difference is -350, which
    // unwraps to a step of +10.
    float d = attitude - lastAttitude_;
    while (d > 180.0f) d -= 360.0f;
    while (d < -180.0f) d += 360.0f;
    turned_ += d;
  }
  lastAttitude_ = attitude;
  if (rig->flipJumped != lastFlipJumped_) {
    lastFlipJumped_ = rig->flipJumped;
    // Rounds to the nearest whole turn, so a re-launch at 400 degrees counts from 1 and
    // GoalTurns(2) gives 3.
    jumpStartTurns_ = static_cast<int>(std::lround(turned_ / 360.0f));
  }
  o.turnedDeg = turned_;
  o.secured = rig->flipSecured;

  // Centre of mass and its velocity: the hip swings around it as she turns.
  engine::Vector3 com, vel;
  float mass = 0;
  for (const auto& ref : doll->bodyparts) {
    const Corvane::Bodypart* part = ref.Get();
    const engine::Rigidbody* rb = part ? part->rb.Get() : nullptr;
    if (!rb) continue;
    com += rb->WorldCenterOfMass() * rb->Mass();
    vel += rb->Velocity() * rb->Mass();
    mass += rb->Mass();
  }
  if (mass <= 0) return o;
  com = com / mass;
  vel = vel / mass;

  // Where this flight goes: the rig's own choice of target.
  const LevelRoot* root = cheer.levelRoot.Get();
  if (root && referencePower > 0) {
    const CheerRigConfig defaults;
    const CheerRigConfig* cfgAsset = CheerRigConfig::Instance();
    const CheerRigConfig& cfg = cfgAsset ? *cfgAsset : defaults;
    const float power = root->levelType == LevelType::Bonus ? cfg.flipPowerBonus : cfg.flipPower;
    o.spinScale = power * root->flipMult / referencePower;
  }
  engine::Vector3 target = com;
  bool aimed = false;
  if (root && root->map) {
    const auto& objects = root->map->trackObjects;
    // Clamped before the cast, since a negative count would become a huge index.
    const size_t skip = static_cast<size_t>(std::max(0, cheer.passedTrackObjectCount));
    if (skip < objects.size())
      if (const TrackObject* next = objects[skip].Get()) {
        target = next->JumpIn();
        aimed = true;
      }
  }
  if (!aimed && root) target = root->GetCurrentStackPosition();
  // Her centre of mass is aimed one unit above the target point, for track objects and the stack
  // alike.
  target += engine::Vector3::Up();

  o.heightAboveLanding = com.y - target.y;
  o.verticalVelocity = vel.y;
  // Travel is measured along z: 6 units ahead at 3 units per second is 2 s. When she is slow or
  // already past, -1 makes TimeToLand use the fall instead.
  const float ahead = target.z - com.z;
  if (vel.z > 0.5f && ahead > 0)
    o.timeToLand = ahead / vel.z;
  else
    o.timeToLand = -1;
  return o;
}
