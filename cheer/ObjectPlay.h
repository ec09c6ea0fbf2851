#pragma once
// What a player does while a track object has the cheerleader, for the headless bot and the tests
// that fly her as a player would: with an object that waits for a tap (a swing bar, a cannon) she
// lets go and taps once when a tap would throw her on (what the object's guide shows); with one
// that leaves her the flip (a slide) she stays curled, so she rides it on her back and every turn
// counts, until it launches her on. Otherwise the flip plan decides.
//
//   ObjectPlay play;                          // one per cheerleader
//   std::optional<bool> f = play.Finger(*cheer, fingerDown, frameSeconds);
//   bool down = f ? *f : planner.ShouldHold(...);
#include <cstdint>
#include <optional>

#include "cheer/FlipPlanner.h"

class Cheerleader;

class ObjectPlay {
 public:
  // When in a good window to tap: its first moment, or its last (a player who missed with one
  // tries the other).
  enum class TapTiming { Earliest, Latest };
  TapTiming timing = TapTiming::Earliest;

  // The finger for this frame (`fingerDown`: as it was last frame; `frameSeconds`: until the next
  // frame), or nothing when no object has her.
  std::optional<bool> Finger(const Cheerleader& cheer, bool fingerDown, float frameSeconds);
  // Forgets the ride of the last cheerleader; keeps the timing.
  void Reset() {
    riddenId_ = 0;
    rideLaunches_ = 0;
    heldAtLaunches_ = -1;
  }

  // The current flight was launched by an object that held her until a tap: she leaves it with no
  // spin of her own and, once she opens up, her spin dies much sooner than after a take-off.
  bool LaunchedFromAHold(const Cheerleader& cheer) const;
  // No track object is left before the stack.
  static bool GoingToTheStack(const Cheerleader& cheer);
  // The flip plan for such a flight onto the stack: the same, with the short coast.
  static FlipPlanner::Params AfterHoldParams();
  static constexpr float AfterHoldCoastDeg = 35.0f;

  // The flight is going to an object that only her hands can take (a bar, a handle): she must
  // come in upright with her arms up, so a player turns fewer flips on the way (at most one).
  static bool NextTakesOnlyHands(const Cheerleader& cheer);
  // The flip plan for such a flight: let go sooner, so that she comes in a little short of upright,
  // leaning into the grip with her hands ahead of her, and not thrown back by a spin still dying.
  static FlipPlanner::Params ReachParams();
  static constexpr float ReachAimDeg = -20.0f;
  static int TurnsForThisJump(const Cheerleader& cheer, int turnsPerJump);

 private:
  std::uint64_t riddenId_ = 0;  // InstanceId of the last object that carried her with her flip left to her
  int rideLaunches_ = 0;          // her flip jumps when it took her
  int heldAtLaunches_ = -1;       // her flip jumps while a tap object last held her
};
