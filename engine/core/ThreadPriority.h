#pragma once
// Background work (sounds made ahead, shop icons drawn) must not stretch frames. While a frame is
// rasterized in software every core is busy, and on two cores a worker at normal priority takes a
// third of them: the first seconds of a level ran at 20-27 ms a frame while the workers ran. Lowered,
// a worker runs in the gaps between frames instead.
namespace engine {

// The calling thread only (Linux and Android keep a nice value per thread); a no-op elsewhere.
void LowerThisThreadPriority();

// The calling thread's nice value (0 where there is none): for tests.
int ThisThreadNiceness();

}  // namespace engine
