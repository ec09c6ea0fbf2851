#pragma once
// Giving the allocator's free pages back to the system.
namespace engine {

// glibc keeps the pages of freed blocks inside its heaps, for the next allocations: a level's
// load, a software GL's shader compiles and the boot's parsed content leave several MB of them,
// and a client's resident memory kept climbing through play (2-3 MB within its first minute under
// Xvfb) though what it held did not. This hands every free page of every heap back. It costs
// 0.4-0.7 ms with a client's heaps, so it is for an occasional frame boundary, not every frame.
// Returns whether this platform's allocator does it (glibc's); elsewhere it does nothing.
bool ReturnFreeHeapPages();

}  // namespace engine
