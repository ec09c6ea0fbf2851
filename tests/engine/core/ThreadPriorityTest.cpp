#include "engine/core/ThreadPriority.h"

#include <gtest/gtest.h>

#if defined(__linux__)
#include <pthread.h>
#include <sched.h>
#endif

#include <condition_variable>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

TEST(ThreadPriority, OnlyTheWorkerThatAsksIsLowered) {
#if !defined(__linux__)
  GTEST_SKIP() << "thread priorities are only set on Linux and Android";
#else
  const int before = engine::ThisThreadNiceness();
  ASSERT_LT(before, 19) << "the test runner itself runs at the lowest priority";
  int inWorker = before, inSecondWorker = 19;
  std::thread([&] {
    engine::LowerThisThreadPriority();
    inWorker = engine::ThisThreadNiceness();
  }).join();
  // A thread started afterwards, like the thread that started the first, keeps its priority.
  std::thread([&] { inSecondWorker = engine::ThisThreadNiceness(); }).join();
  EXPECT_GT(inWorker, before);
  EXPECT_EQ(engine::ThisThreadNiceness(), before);
  EXPECT_EQ(inSecondWorker, before);
#endif
}

#if defined(__linux__)
std::set<int> CoresOf(const cpu_set_t& set) {
  std::set<int> cores;
  for (int c = 0; c < CPU_SETSIZE; ++c)
    if (CPU_ISSET(c, &set)) cores.insert(c);
  return cores;
}

std::set<int> CoresOfThisThread() {
  cpu_set_t set;
  CPU_ZERO(&set);
  EXPECT_EQ(sched_getaffinity(0, sizeof set, &set), 0);
  return CoresOf(set);
}

// Named threads that wait until told, then each reads the cores it may run on.
class NamedThreads {
 public:
  NamedThreads(const std::string& prefix, int count) : cores_(static_cast<size_t>(count)) {
    for (int i = 0; i < count; ++i)
      threads_.emplace_back([this, name = prefix + std::to_string(i), i] {
        pthread_setname_np(pthread_self(), name.c_str());
        std::unique_lock<std::mutex> lock(m_);
        ++named_;
        cv_.notify_all();
        cv_.wait(lock, [this] { return go_; });
        cores_[static_cast<size_t>(i)] = CoresOfThisThread();
      });
    std::unique_lock<std::mutex> lock(m_);
    cv_.wait(lock, [&] { return named_ == count; });
  }
  // Lets them read their cores; returns what each read.
  std::vector<std::set<int>> Finish() {
    {
      std::lock_guard<std::mutex> lock(m_);
      go_ = true;
    }
    cv_.notify_all();
    for (std::thread& t : threads_) t.join();
    return cores_;
  }

 private:
  std::mutex m_;
  std::condition_variable cv_;
  int named_ = 0;
  bool go_ = false;
  std::vector<std::set<int>> cores_;
  std::vector<std::thread> threads_;
};
#endif

TEST(ThreadPlacement, EachNamedThreadGetsACoreOfItsOwnAndNoOtherThreadMoves) {
#if !defined(__linux__)
  GTEST_SKIP() << "threads are only placed on Linux and Android";
#else
  const std::set<int> allowed = CoresOfThisThread();
  if (allowed.size() < 2) GTEST_SKIP() << "needs two cores";
  NamedThreads raster("spreadtest-", 2);
  NamedThreads other("otherthread-", 1);
  EXPECT_EQ(engine::SpreadThreadsOverCores("spreadtest-"), 2);
  const auto placed = raster.Finish();
  ASSERT_EQ(placed[0].size(), 1u);
  ASSERT_EQ(placed[1].size(), 1u);
  EXPECT_NE(*placed[0].begin(), *placed[1].begin());
  EXPECT_TRUE(allowed.count(*placed[0].begin()) && allowed.count(*placed[1].begin()));
  EXPECT_EQ(other.Finish()[0], allowed);
  EXPECT_EQ(CoresOfThisThread(), allowed);
#endif
}

TEST(ThreadPlacement, MoreThreadsThanCoresAreLeftWhereTheyMayRun) {
#if !defined(__linux__)
  GTEST_SKIP() << "threads are only placed on Linux and Android";
#else
  const std::set<int> allowed = CoresOfThisThread();
  NamedThreads many("spreadmany-", static_cast<int>(allowed.size()) + 1);
  EXPECT_EQ(engine::SpreadThreadsOverCores("spreadmany-"), 0);
  for (const std::set<int>& cores : many.Finish()) EXPECT_EQ(cores, allowed);
#endif
}

}  // namespace
