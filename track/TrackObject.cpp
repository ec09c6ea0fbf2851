/*
 * Supplies the default course of a contact: OnJumpIn goes straight to ThrowAway, which passes her
 * back within the same call. An object that holds her must therefore override OnJumpIn and call
 * ThrowAway later. The feedback helpers pair one vibration with one sound.
 */
#include "track/TrackObject.h"

#include "cheer/Cheerleader.h"
#include "cheer/SoundController.h"
#include "cheer/VibrateController.h"
#include "corvane/Bodypart.h"
#include "engine/core/Transform.h"

engine::Vector3 TrackObject::JumpIn() const { return GetTransform().TransformPoint(localJumpIn); }

void TrackObject::OnJumpIn(Cheerleader* cheer) { ThrowAway(cheer); }

void TrackObject::ThrowAway(Cheerleader* cheer) {
  // A null cheerleader is ignored, so overrides can pass theirs on unchecked.
  if (cheer) cheer->OnThrownAway(this);
}

void TrackObject::PlayLaunchFeedback() const { PlayTrampolineLaunch(); }

void TrackObject::PlayTrampolineLaunch() {
  VibrateController::VibrateThrowAway();
  SoundController::PlayOnCurrent(&SoundController::PlayTrampoline);
}

void TrackObject::PlaySwingOutLaunch() {
  VibrateController::VibrateThrowAway();
  SoundController::PlayOnCurrent(&SoundController::PlaySwingOut);
}

void TrackObject::PlaySeparatedJumpIn() {
  VibrateController::VibrateSeparatedJumpIn();
  SoundController::PlayOnCurrent(&SoundController::PlaySwingIn);
}

PartType TrackObject::TypeOf(const Corvane::Bodypart* bodypart) {
  return bodypart ? PartNameUtils::Type(bodypart->partName) : PartType::None;
}
