/*
 * Both accessors forward to the other side's collider, so `collider` must be set before use.
 */
#include "engine/physics/Collision.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"

namespace engine {

GameObject& Collision::GetGameObject() const { return collider->GetGameObject(); }
Transform& Collision::GetTransform() const { return collider->GetTransform(); }

}  // namespace engine
