#pragma once
// A track object that holds the cheerleader in a swing of its own until the player taps: the swing
// bar and the cannon. The hold and the tap wait run as two routines owned by the object; taps in the
// object's first moments count for nothing, and the first tap after that throws her on.
#include <optional>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "track/TrackObject.h"

class TapHoldObject : public TrackObject {
 public:
  // Moves her while she is held; stopped by the tap that throws her on.
  engine::RoutineHandle swingRoutine;
  // Waits for that tap.
  engine::RoutineHandle tapRoutine;

  // Nothing unless she is held; false until taps are taken; then what a tap `inSeconds` from now
  // would do (WouldLaunchAfter).
  std::optional<bool> WouldLaunchOnTap(float inSeconds) const final;

 protected:
  // Stops any hold in progress and starts a new one for `cheer`.
  void StartHold(Cheerleader* cheer);
  // The swing that places her every frame, until she is thrown on or gone.
  virtual engine::Routine HoldRoutine(engine::Ref<Cheerleader> cheer) = 0;
  // How long after the jump-in taps are thrown away (seconds of game time).
  virtual float TapsIgnoredFor() const = 0;
  // Whether a tap `inSeconds` from now would launch her with a flip jump.
  virtual bool WouldLaunchAfter(float inSeconds) const = 0;

 private:
  engine::Routine TapRoutine(engine::Ref<Cheerleader> cheer);
  bool tapsTaken_ = false;
};
