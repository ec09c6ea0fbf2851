#pragma once
// An interactive obstacle that takes hold of a flying cheerleader. The cheerleader's contact code
// asks SkipCollisionFrom, then AllowJumpInFrom, and hands her over with OnJumpIn (or OnBadJumpIn);
// from then on the object owns her motion until it calls ThrowAway exactly once.
#include "engine/core/Math.h"
#include "track/IFallSlideCrasher.h"
#include "track/LevelObject.h"

class Cheerleader;
namespace Corvane {
class Bodypart;
}

class TrackObject : public LevelObject, public IFallSlideCrasher {
 public:
  // Where a flip jump aimed at this object should arrive, in the object's local space.
  engine::Vector3 localJumpIn{0, 1, 0};

  // localJumpIn in world space (the object's full transform).
  virtual engine::Vector3 JumpIn() const;
  // The exit point shown to level authors; no game rule reads it.
  virtual engine::Vector3 JumpOut() const { return JumpIn(); }
  // True: flips are not counted while the object holds her.
  virtual bool OverrideFlipControl() const { return true; }
  virtual void OnJumpIn(Cheerleader* cheer);
  virtual void OnBadJumpIn(Cheerleader* /*cheer*/) {}
  // The touching part is the cheerleader's body part (a CheerBodypart).
  virtual bool SkipCollisionFrom(const Corvane::Bodypart* /*bodypart*/) const { return false; }
  virtual bool AllowJumpInFrom(const Corvane::Bodypart* /*bodypart*/) const { return true; }

 protected:
  // Hands her back: ends in the cheerleader's OnThrownAway with this object.
  virtual void ThrowAway(Cheerleader* cheer);
};
