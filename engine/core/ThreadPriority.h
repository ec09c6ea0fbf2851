#pragma once
// How threads share the cores while a frame is rasterized in software, which keeps every core busy.
#include <string_view>

namespace engine {

// Background work (sounds made ahead, shop icons drawn) must not stretch frames: on two cores a
// worker at normal priority takes a third of them, and the first seconds of a level ran at 20-27 ms
// a frame while the workers ran. Lowered, a worker runs in the gaps between frames instead.
// The calling thread only (Linux and Android keep a nice value per thread); a no-op elsewhere.
void LowerThisThreadPriority();

// The calling thread's nice value (0 where there is none): for tests.
int ThisThreadNiceness();

// Gives each thread of this process whose name starts with namePrefix a core of its own, when
// there are exactly as many of them as cores the calling thread may run on (llvmpipe's own choice).
// For a software GL's rasteriser threads: the thread that submits a frame wakes them all at once,
// and with no core left idle the kernel queued two of them on one core while another went idle once
// the submitting thread waited. Under Xvfb on two cores that made a frame's rasterizing take 5.4 ms
// at the median instead of 3.4 ms, and 11-12 ms at the 99th percentile instead of 6-7 ms. The cost:
// a placed thread can no longer move away from a core that something else keeps busy. With fewer
// such threads than cores the kernel finds them idle ones, and every process that pins would take
// the same first cores; with more, some would share a core for good. Then nothing is placed.
// Returns the number placed; 0 off Linux.
int SpreadThreadsOverCores(std::string_view namePrefix);

}  // namespace engine
