// Free pages kept inside the heap (blocks freed below one still in use, which the heap's end cannot
// shrink past) go back to the system, and what is still in use is left as it was.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/core/HeapTrim.h"

namespace {

// Resident memory of this process, in KB (Linux); -1 where it cannot be read.
long ResidentKb() {
  std::FILE* f = std::fopen("/proc/self/statm", "r");
  if (!f) return -1;
  long pages = 0, resident = 0;
  const int n = std::fscanf(f, "%ld %ld", &pages, &resident);
  std::fclose(f);
  return n == 2 ? resident * 4 : -1;
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kOwnAllocator = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kOwnAllocator = true;
#else
constexpr bool kOwnAllocator = false;
#endif
#else
constexpr bool kOwnAllocator = false;
#endif

TEST(HeapTrim, FreedBlocksBelowOneInUseGoBackAndTheOneInUseKeepsItsBytes) {
  if (!engine::ReturnFreeHeapPages()) GTEST_SKIP() << "this platform's allocator keeps its pages";
  if (kOwnAllocator) GTEST_SKIP() << "the sanitizer's allocator, not the platform's, holds the heap";
  if (ResidentKb() < 0) GTEST_SKIP() << "no /proc/self/statm";
  // 24 MB in 16 KB blocks (each far below the size glibc maps on its own), every byte written,
  // then one kept at the end and all the others freed: a heap that cannot shrink from its end.
  constexpr size_t kBlock = 16 * 1024, kBlocks = 1536;
  std::vector<std::unique_ptr<uint8_t[]>> blocks(kBlocks);
  for (auto& b : blocks) {
    b.reset(new uint8_t[kBlock]);
    std::memset(b.get(), 0x5A, kBlock);
  }
  std::unique_ptr<uint8_t[]> kept = std::move(blocks.back());
  blocks.pop_back();
  engine::ReturnFreeHeapPages();  // whatever earlier tests left, so the drop measured is ours
  blocks.clear();
  const long before = ResidentKb();
  engine::ReturnFreeHeapPages();
  const long after = ResidentKb();
  EXPECT_GT(before - after, 16 * 1024) << "resident " << before << " KB before, " << after << " KB after";
  for (size_t i = 0; i < kBlock; ++i) ASSERT_EQ(kept[i], 0x5A) << "byte " << i;
}

}  // namespace
