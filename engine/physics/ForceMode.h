#pragma once

namespace engine {

// How AddForce / AddTorque read their vector.
//   Force          mass-dependent, spread over the step      (N,  N·m)
//   Acceleration   mass-independent, spread over the step    (m/s², rad/s²)
//   Impulse        mass-dependent, applied at once           (N·s, N·m·s)
//   VelocityChange mass-independent, applied at once         (m/s, rad/s)
enum class ForceMode { Force, Impulse, VelocityChange, Acceleration };

}  // namespace engine
