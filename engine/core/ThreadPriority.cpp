#include "engine/core/ThreadPriority.h"

#if defined(__linux__)
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace engine {

namespace {
// The lowest nice value: such a thread gets about 1.5 % of a core against one at normal priority.
constexpr int BackgroundNiceness = 19;
}  // namespace

void LowerThisThreadPriority() {
#if defined(__linux__)
  // Linux keeps a nice value per thread: given this thread's id, only this thread is lowered.
  setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), BackgroundNiceness);
#endif
}

int ThisThreadNiceness() {
#if defined(__linux__)
  errno = 0;
  const int n = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
  return errno == 0 ? n : 0;
#else
  return 0;
#endif
}

}  // namespace engine
