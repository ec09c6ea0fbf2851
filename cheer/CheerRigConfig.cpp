/*
 * Turns the tuning into run-up timing and fills it, drives included, from JSON keys named like the
 * fields.
 */
#include "cheer/CheerRigConfig.h"

#include "corvane/CheerClips.h"

float CheerRigConfig::RunClipLength() const {
  if (runClip.empty()) return 0.0f;
  auto clip = Corvane::CheerClips::Get(runClip);
  return clip ? clip->length : 0.0f;
}

// With the defaults, a 2 s clip moves for (2 - 0.3333) / 1.25, about 1.33 s. An empty or unknown
// runClip has length 0 and takes the fixed branch, giving 3.2 s and, at runSpeed 2, a RunDistance
// of 6.4.
float CheerRigConfig::RunActualTime() const {
  const float length = RunClipLength();
  if (length > 0) return (length - runClipSpareEnd) / runAnimMult;
  return 4.0f / runAnimMult;
}

void Corvane::FromJson(engine::JsonReader& r, CustomJointDrive& d) {
  r.Read("spring", d.spring);
  r.Read("damp", d.damp);
  r.Read("maxForce", d.maxForce);
}

void FromJson(engine::JsonReader& r, CheerRigConfig& c) {
  r.Read("bodyLength", c.bodyLength);
  r.Read("armLength", c.armLength);
  r.Read("runClip", c.runClip);
  r.Read("runAnimMult", c.runAnimMult);
  r.Read("runClipSpareEnd", c.runClipSpareEnd);
  r.Read("runSpeed", c.runSpeed);
  r.Read("flipPower", c.flipPower);
  r.Read("flipPowerBonus", c.flipPowerBonus);
  r.Read("flipOnDrive", c.flipOnDrive);
  r.Read("flipOffDrive", c.flipOffDrive);
  r.Read("flipJumpBase", c.flipJumpBase);
  r.Read("flipFlipAdd", c.flipFlipAdd);
  r.Read("stackingBodySize", c.stackingBodySize);
}
