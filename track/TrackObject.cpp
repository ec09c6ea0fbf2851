#include "track/TrackObject.h"

#include "cheer/Cheerleader.h"
#include "engine/core/Transform.h"

engine::Vector3 TrackObject::JumpIn() const { return GetTransform().TransformPoint(localJumpIn); }

void TrackObject::OnJumpIn(Cheerleader* cheer) { ThrowAway(cheer); }

void TrackObject::ThrowAway(Cheerleader* cheer) {
  if (cheer) cheer->OnThrownAway(this);
}
