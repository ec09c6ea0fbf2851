#pragma once
// Tuning of the cheerleader's rig: run-up, spin power, the hip drives of a flip and flip-jump heights.
// Loaded once from content/resources/CheerRigConfig.json; the defaults below apply to every field the
// file leaves out.
#include <cfloat>
#include <string>

#include "corvane/CustomJointDrive.h"
#include "engine/core/ConfigAsset.h"
#include "engine/core/Math.h"

class CheerRigConfig : public engine::ConfigAsset<CheerRigConfig> {
 public:
  static constexpr const char* ResourceName = "CheerRigConfig";

  // Hip-to-bar distance of the swing bar and the zipline is bodyLength + armLength.
  float bodyLength = 0.45f;
  float armLength = 0.75f;
  // Animator state whose clip length times the run-up; empty: a fixed four seconds of clip.
  std::string runClip;
  float runAnimMult = 1.25f;
  // Tail of the run clip that is not used for moving (seconds of clip).
  float runClipSpareEnd = 0.33333334f;
  float runSpeed = 2.0f;
  // Spin power on normal and on bonus levels (target hip speed = power x 0.01 rad/s at full curl).
  float flipPower = 525.0f;
  float flipPowerBonus = 625.0f;
  // Hip drive while curled (a velocity motor) and while open (a brake).
  Corvane::CustomJointDrive flipOnDrive{0, 10, FLT_MAX};
  Corvane::CustomJointDrive flipOffDrive{0, 3, FLT_MAX};
  // Apex of a flip jump above the higher end, and what each whole flip already turned adds to it.
  float flipJumpBase = 2.5f;
  float flipFlipAdd = 1.5f;
  // Size of one body in a stack formation.
  engine::Vector3 stackingBodySize{0, 1.9f, 1.07f};

  // Length of runClip in seconds, 0 when it is not set or unknown.
  float RunClipLength() const;
  // Seconds the run-up moves: (clip length - spare end) / runAnimMult, or 4 / runAnimMult without a clip.
  float RunActualTime() const;
  float RunDistance() const { return runSpeed * RunActualTime(); }
};

namespace Corvane {
// {"spring": 0, "damp": 10, "maxForce": 3.4028235e38} (in the drive's namespace, where reads find it)
void FromJson(engine::JsonReader& r, CustomJointDrive& d);
}  // namespace Corvane
void FromJson(engine::JsonReader& r, CheerRigConfig& c);
