#pragma once
// The first normal level is the tutorial: its runs show the flip prompt ("HOLD TO FLIP", then
// "RELEASE TO LAND" once she has turned a flip in the current jump and a release now would land
// her, as her upright cue says), its start and end are reported to analytics, and its end plans the
// daily-coin reminder. The tap and hold hooks are
// asked by the rest of the game; in this game they never override.
#include <optional>

#include "cheer/CheerRig.h"
#include "corvane/SingletonMono.h"

class Cheerleader;
class LevelRoot;

class TutorialController : public Corvane::SingletonMono<TutorialController> {
 public:
  bool isOn = false;
  int tapCounter = 0;
  bool heldFlip = false;
  bool shownFlipRequire = false;
  bool freeTap = false;

  // The game controller's active level root, its current cheerleader, her rig and its state.
  LevelRoot* root() const;
  Cheerleader* cheer() const;
  CheerRig* rig() const;
  CheerRig::State rigState() const;

  // Late in the frame: the upright cue has been worked out by then.
  void LateUpdate() override;
  void OnGameStart();
  void OnCheerBegin();
  void OnCheerStacked();
  void OnGameClose();
  void ResetNewCheer();
  // Whether the tap may reach the game.
  bool OnTap() { return true; }
  // Whether the tutorial overrides the hold; finalHold receives the hold to use.
  bool IsHolding(bool userHold, bool& finalHold) const {
    finalHold = userHold;
    return false;
  }
  // A forced hold for the rig's curl; none.
  std::optional<bool> GetOverrideRigCurlHold() const { return std::nullopt; }

  // The hour shift of the reminder planned when the tutorial ends (-0.3 in single precision).
  static constexpr double DailyCoinShiftHours = static_cast<double>(-0.3f);

 private:
  static void ShowUI(bool show);
  // The jump the flip prompt follows, and her turns when it was launched.
  int promptJump_ = -1;
  float flipsAtJumpStart_ = 0.0f;
};
