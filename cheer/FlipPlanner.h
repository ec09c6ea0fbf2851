#pragma once
// Decides, frame by frame, whether a player who wants a given number of whole flips should hold or
// let go, so that the cheerleader arrives upright after turning that many turns. Used by the
// headless bot; it reads only what a player can see (her attitude, how far she has to go).
//
// The model: while held, a curled cheerleader turns about HoldSpinDegPerSec; once let go she opens
// and the spin dies out, adding about CoastDeg more (less when she lands before the spin has died:
// CoastDeg x (1 - e^(-t / CoastTime)) for t seconds left). Release on the first frame at which the
// predicted landing attitude reaches the goal; a goal that can no longer be reached in the time left
// is lowered to the most whole turns that can.
//
//   FlipPlanner planner;
//   FlipPlanner::Tracker tracker;                       // one per cheerleader, updated every frame
//   FlipPlanner::Observation o = tracker.Observe(*cheer);
//   bool hold = planner.ShouldHold(o, tracker.GoalTurns(flipsPerJump));
#include <cstdint>
#include <optional>

#include "engine/core/Math.h"

class Cheerleader;

class FlipPlanner {
 public:
  static constexpr float DefaultReferencePower = 1300.0f;

  struct Params {
    float holdSpinDegPerSec = 800.0f;
    float coastDeg = 95.0f;
    float coastTime = 0.15f;
    // Where in the landing window to aim, relative to whole turns (negative: a little short, since
    // the release is decided a frame at a time and the spin only adds).
    float aimDeg = -10.0f;
    // How far short of whole turns a landing still counts as upright.
    float shortToleranceDeg = 35.0f;
    // The spin power (rig power x level spin factor) the speeds above were measured with.
    float referencePower = DefaultReferencePower;
  };

  struct Observation {
    // Turned in the flip sense since take-off, continuous (360 per whole turn; 0 upright at take-off).
    float turnedDeg = 0;
    // Seconds until she reaches the place she is flying to; negative: unknown (then derived from the
    // heights below).
    float timeToLand = -1;
    // Centre-of-mass height above the height at which she lands, its vertical velocity, and the
    // gravity's magnitude.
    float heightAboveLanding = 0;
    float verticalVelocity = 0;
    float gravity = 9.81f;
    // The take-off kick is over (before that, holding has no effect but curls her at once after).
    bool secured = true;
    // This level's spin power relative to Params::referencePower: spins and coasts scale with it.
    float spinScale = 1;
  };

  FlipPlanner() = default;
  explicit FlipPlanner(const Params& p) : params_(p) {}
  const Params& GetParams() const { return params_; }

  // Hold (true) or let go (false) this frame, to land after `goalTurns` whole turns since take-off.
  bool ShouldHold(const Observation& o, int goalTurns) const;

  // Attitude (turned) at landing if she lets go now.
  float PredictIfReleased(const Observation& o) const;
  // Attitude at landing if she keeps holding until the last moment and lets go then.
  float PredictIfHeldToTheEnd(const Observation& o) const;
  // The goal actually aimed for: `goalTurns`, lowered to what the time left allows.
  int ReachableGoal(const Observation& o, int goalTurns) const;
  float TimeToLand(const Observation& o) const;

  // Time until a body at height h above the landing height, rising at vy, comes down to it.
  static float FallTime(float h, float vy, float gravity);

  // Follows one cheerleader across frames: unwraps her attitude into a continuous turn and measures
  // the time to her current flight's target. Call Observe once per frame while she flies.
  class Tracker {
   public:
    // `referencePower` is Params::referencePower (for the spin scale).
    Observation Observe(const Cheerleader& cheer, float referencePower = DefaultReferencePower);
    // Whole turns at the last take-off or re-launch plus `turnsPerJump`: a goal for the current jump.
    int GoalTurns(int turnsPerJump) const { return jumpStartTurns_ + turnsPerJump; }
    void Reset() { *this = Tracker(); }

   private:
    std::uint64_t cheerId_ = 0;  // InstanceId of the cheerleader followed (0: none yet)
    bool started_ = false;
    float lastAttitude_ = 0;
    float turned_ = 0;
    int jumpStartTurns_ = 0;
    int lastFlipJumped_ = 0;
  };

 private:
  Params params_;
};
