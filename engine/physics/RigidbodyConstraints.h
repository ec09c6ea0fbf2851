#pragma once

namespace engine {

// Freeze flags of a Rigidbody, in world axes. Combine with |; Rigidbody::SetConstraints takes an int.
enum RigidbodyConstraints : int {
  None = 0,
  FreezePositionX = 2,
  FreezePositionY = 4,
  FreezePositionZ = 8,
  FreezeRotationX = 16,
  FreezeRotationY = 32,
  FreezeRotationZ = 64,
  FreezePosition = 14,
  FreezeRotation = 112,
  FreezeAll = 126,
};

}  // namespace engine
