#include "engine/core/ThreadPriority.h"

#if defined(__linux__)
#include <sched.h>
#include <sys/resource.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>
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

int SpreadThreadsOverCores(std::string_view namePrefix) {
#if defined(__linux__)
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return 0;
  std::vector<int> cores;
  for (int c = 0; c < CPU_SETSIZE; ++c)
    if (CPU_ISSET(c, &allowed)) cores.push_back(c);

  // The threads by name, so their placing is the same from run to run.
  std::vector<std::pair<std::string, pid_t>> threads;
  std::error_code ec;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", ec)) {
    std::ifstream in(task.path() / "comm");
    std::string name;
    if (!std::getline(in, name) || name.compare(0, namePrefix.size(), namePrefix) != 0) continue;
    threads.emplace_back(name, static_cast<pid_t>(std::stol(task.path().filename().string())));
  }
  if (ec || threads.empty() || threads.size() > cores.size()) return 0;
  std::sort(threads.begin(), threads.end());
  const size_t n = threads.size();
  int placed = 0;
  for (size_t i = 0; i < n; ++i) {
    cpu_set_t share;
    CPU_ZERO(&share);
    for (size_t j = i; j < cores.size(); j += n) CPU_SET(cores[j], &share);
    if (sched_setaffinity(threads[i].second, sizeof share, &share) == 0) ++placed;
  }
  return placed;
#else
  (void)namePrefix;
  return 0;
#endif
}

}  // namespace engine
