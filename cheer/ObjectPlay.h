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
#include <optional>

class Cheerleader;

class ObjectPlay {
 public:
  // The finger for this frame (`fingerDown`: as it was last frame; `frameSeconds`: until the next
  // frame), or nothing when no object has her.
  std::optional<bool> Finger(const Cheerleader& cheer, bool fingerDown, float frameSeconds);
  void Reset() { *this = ObjectPlay(); }

  // The flight is going to an object that only her hands can take (a bar, a handle): she must
  // come in upright with her arms up, so a player turns fewer flips on the way (at most one).
  static bool NextTakesOnlyHands(const Cheerleader& cheer);
  static int TurnsForThisJump(const Cheerleader& cheer, int turnsPerJump);

 private:
  const void* ridden_ = nullptr;  // the last object that carried her with her flip left to her
  int rideLaunches_ = 0;          // her flip jumps when it took her
};
