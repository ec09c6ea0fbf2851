/*
 * Caches the parent search; while none is found, calls search again.
 */
#include "cheer/CheerSub.h"

#include "cheer/Cheerleader.h"
#include "engine/core/GameObject.h"

Cheerleader* CheerSub::GetCheerleader() {
  if (!cheer_) cheer_.Reset(GetGameObject().GetComponentInParent<Cheerleader>());
  return cheer_.Get();
}
