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

// Gives the n threads of this process whose name starts with namePrefix cores of their own among
// those the calling thread may run on: thread i (in name order) every n-th of them from the i-th, so
// one thread per core when there are as many as cores (llvmpipe's own choice). For a software GL's
// rasteriser threads: the thread that submits a frame wakes them all at once, and the kernel often
// queued two of them on one core while another stood idle (sampled on two cores). Under Xvfb with
// two threads:
// - on two cores, a frame's rasterizing took 5.4 ms at the median instead of 3.4 ms, and 11-12 ms
//   at the 99th percentile instead of 6-7 ms;
// - on fifteen (LP_NUM_THREADS=2), whole frames took 15.0-15.3 ms at the 99th percentile instead
//   of 12.3-12.9 ms with a share of seven or eight cores each; with one core each, 10.7-11.6 ms.
// A share instead of one core leaves the kernel room to move a thread away from a core something
// else keeps busy, and keeps every process that does this from taking the same first cores (the
// client tests run side by side, two threads each). With more such threads than cores nothing is
// placed: some would share a core for good. Returns the number placed; 0 off Linux.
int SpreadThreadsOverCores(std::string_view namePrefix);

}  // namespace engine
