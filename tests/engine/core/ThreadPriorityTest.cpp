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

// Runs on the first `count` of the calling thread's cores until it goes.
class OnFirstCores {
 public:
  explicit OnFirstCores(size_t count) {
    CPU_ZERO(&before_);
    sched_getaffinity(0, sizeof before_, &before_);
    cpu_set_t some;
    CPU_ZERO(&some);
    for (int c = 0; c < CPU_SETSIZE && cores_.size() < count; ++c)
      if (CPU_ISSET(c, &before_)) CPU_SET(c, &some), cores_.insert(c);
    sched_setaffinity(0, sizeof some, &some);
  }
  ~OnFirstCores() { sched_setaffinity(0, sizeof before_, &before_); }
  const std::set<int>& Cores() const { return cores_; }

 private:
  cpu_set_t before_;
  std::set<int> cores_;
};
#endif

TEST(ThreadPlacement, NamedThreadsShareTheCoresOutAndNoOtherThreadMoves) {
#if !defined(__linux__)
  GTEST_SKIP() << "threads are only placed on Linux and Android";
#else
  struct Case {
    size_t cores;
    int threads;
    // Each named thread's cores, as positions among the allowed ones; empty: none is placed.
    std::vector<std::set<int>> shares;
  };
  const Case cases[] = {
      {2, 2, {{0}, {1}}},       // a core each
      {1, 1, {{0}}},
      {3, 2, {{0, 2}, {1}}},    // every second core each, from its own
      {5, 2, {{0, 2, 4}, {1, 3}}},
      {2, 3, {}},               // two would share a core for good
  };
  const size_t available = CoresOfThisThread().size();
  if (available < 2) GTEST_SKIP() << "needs two cores";
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.threads) + " threads on " + std::to_string(c.cores) + " cores");
    if (c.cores > available) continue;  // the CI machine's two cores run the cases with two or fewer
    const OnFirstCores limit(c.cores);
    const std::vector<int> allowed(limit.Cores().begin(), limit.Cores().end());
    NamedThreads named("spreadtest-", c.threads);
    NamedThreads other("otherthread-", 1);
    EXPECT_EQ(engine::SpreadThreadsOverCores("spreadtest-"), c.shares.empty() ? 0 : c.threads);
    const auto got = named.Finish();
    for (size_t i = 0; i < got.size(); ++i) {
      std::set<int> want;
      if (c.shares.empty()) want = limit.Cores();
      else
        for (int k : c.shares[i]) want.insert(allowed[static_cast<size_t>(k)]);
      EXPECT_EQ(got[i], want) << "thread " << i;
    }
    EXPECT_EQ(other.Finish()[0], limit.Cores());
    EXPECT_EQ(CoresOfThisThread(), limit.Cores());
  }
#endif
}

}  // namespace
