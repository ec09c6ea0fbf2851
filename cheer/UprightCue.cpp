/*
 * Works out each frame whether a release now would land the flying cheerleader, and shows the
 * answer as a coloured ring. Update feeds the tracker, passes its observation through the
 * planner's prediction and the stacking rule, and stores the result in releaseWouldLand before it
 * decides on the ring. The two are separate: the answer is also worked out on levels that show no
 * ring.
 */
#include "cheer/UprightCue.h"

#include <cmath>

#include "cheer/CheerRig.h"
#include "cheer/Cheerleader.h"
#include "cheer/LandingFeedbackConfig.h"
#include "cheer/PartName.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "game/LevelRoot.h"

namespace {
// The ring lies in the flip plane: the torus' axis turned from up onto the flip axis (world X).
const engine::Vector3 RingEuler{0.0f, 0.0f, 90.0f};
constexpr float RingTube = 0.045f;

// The instance is looked up on each call, with built-in defaults standing in while there is none,
// so the returned reference is best not kept.
const LandingFeedbackConfig& Config() {
  static const LandingFeedbackConfig defaults;
  const LandingFeedbackConfig* c = LandingFeedbackConfig::Instance();
  return c ? *c : defaults;
}
}  // namespace

float UprightCue::StackingAngleOfTurned(float turnedDeg) {
  // Turned is minus the stacking angle (a backflip lifts her facing first), unwrapped.
  float a = std::fmod(-turnedDeg, 360.0f);
  // fmod keeps the sign and leaves a value strictly between -360 and 360, so one correction is
  // enough to reach the range above -180 up to 180. Turned 350 gives -350, then 10; turned 190
  // gives -190, then 170; turned 725 gives -5 directly.
  if (a > 180.0f) a -= 360.0f;
  if (a <= -180.0f) a += 360.0f;
  return a;
}

bool UprightCue::ReleaseWouldLand(const FlipPlanner& planner, const FlipPlanner::Observation& o,
                                  bool attitudeApplies, int levelIndex) {
  const float angle = StackingAngleOfTurned(planner.PredictIfReleased(o));
  return Cheerleader::AcceptsStackingTouch(attitudeApplies, levelIndex, angle, 0.0f, PartType::Legs);
}

UprightCue* UprightCue::Attach(Cheerleader& cheer) {
  auto* cue = cheer.GetGameObject().AddComponent<UprightCue>();
  engine::GameObject* ring = engine::GameObject::Create("UprightCueRing", &cheer.GetTransform(), false);
  auto* mr = ring->AddComponent<engine::MeshRenderer>();
  mr->shape = engine::MeshShape::Torus(Config().cueRadius, RingTube);
  mr->material = engine::Material(Config().cueColor);
  cue->ring.Reset(ring);
  return cue;
}

void UprightCue::ShowRing(bool show, bool ready) {
  // Recorded before the ring object is checked, so the flag tells what was asked for even if the
  // object is gone.
  ringShown = show;
  engine::GameObject* go = ring.Get();
  if (!go) return;
  if (go->ActiveSelf() != show) go->SetActive(show);
  if (!show) return;
  if (auto* mr = go->GetComponent<engine::MeshRenderer>())
    mr->material.color = ready ? Config().cueReadyColor : Config().cueColor;
}

void UprightCue::Update() {
  auto* cheer = GetGameObject().GetComponent<Cheerleader>();
  const CheerRig* rig = cheer ? cheer->rig.Get() : nullptr;
  if (!rig || rig->currentState != CheerRig::State::Flipping) {
    // Outside a flip the tracker is cleared, so the next trip does not carry on from the turns of
    // the last one.
    tracker_.Reset();
    releaseWouldLand = false;
    ShowRing(false, false);
    return;
  }
  // Observed every frame of the trip, held or not, so the turn count stays continuous.
  const FlipPlanner::Observation o = tracker_.Observe(*cheer);
  const LevelRoot* root = cheer->levelRoot.Get();
  // Without a level root the landing rule is asked as for level 0, while the ring stays hidden
  // because showing it needs a root.
  const int levelIndex = root ? root->levelIndex : 0;
  const bool free = rig->flipSecured && !rig->isTrackObjectControlling;
  releaseWouldLand = free && ReleaseWouldLand(planner_, o, cheer->StackingAttitudeApplies(), levelIndex);
  const bool shows = free && root && Config().ShowsUprightCue(levelIndex, root->levelType == LevelType::Bonus);
  ShowRing(shows, releaseWouldLand);
  if (!shows) return;
  if (engine::GameObject* go = ring.Get())
    if (const engine::Rigidbody* hip = rig->HipBody()) {
      // The ring is a child of the cheerleader, so its world position and rotation are written
      // each frame it shows: it follows her centre of mass without taking on a parent's turn.
      go->GetTransform().SetPosition(hip->WorldCenterOfMass());
      go->GetTransform().SetRotation(engine::Quaternion::Euler(RingEuler));
    }
}
