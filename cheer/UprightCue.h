#pragma once
// The upright cue of a flying cheerleader: every frame of a free flight it predicts where her
// attitude ends if the player lets go now (the flip planner's release model) and asks the stacking
// attitude rule of her level whether that landing would be accepted. A ring round her turns from
// pale to green while it would, on the first levels where the landing is learnt; the tutorial
// reads the same answer for its "RELEASE TO LAND" prompt.
#include "cheer/FlipPlanner.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
class MeshRenderer;
}  // namespace engine
class Cheerleader;

class UprightCue : public engine::Component {
 public:
  // This frame: she flies free and a release now would land her upright.
  bool releaseWouldLand = false;
  // The ring is up this frame.
  bool ringShown = false;
  engine::Ref<engine::GameObject> ring;

  // The stacking angle (degrees, 0 upright, positive nose down) of an attitude given as turned
  // degrees in the flip sense (any number of whole turns).
  static float StackingAngleOfTurned(float turnedDeg);
  // Whether letting go at observation `o` lands her in an accepted attitude on a level with
  // `levelIndex` (legs first and the body opened out by then, as a release leaves her).
  static bool ReleaseWouldLand(const FlipPlanner& planner, const FlipPlanner::Observation& o, bool attitudeApplies,
                               int levelIndex);

  // Adds the cue and its ring (hidden) to a cheerleader.
  static UprightCue* Attach(Cheerleader& cheer);

  // In Update, after the physics of the frame and before anyone reads it in LateUpdate.
  void Update() override;

 private:
  void ShowRing(bool show, bool ready);
  FlipPlanner planner_;
  FlipPlanner::Tracker tracker_;
};
