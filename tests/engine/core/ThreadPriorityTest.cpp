#include "engine/core/ThreadPriority.h"

#include <gtest/gtest.h>

#include <thread>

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

}  // namespace
