// A writer process killed with SIGKILL at random moments loses none of the writes it had returned from.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <random>
#include <thread>
#include <vector>

#include "support/TempDir.h"
#include "engine/core/Log.h"
#include "engine/store/KeyValueStore.h"

using engine::KeyValueStore;

namespace {

// Write number n: progress keys that only ever grow, one new key per write, and a setting.
void WriteStep(KeyValueStore& s, int64_t n) {
  int v = static_cast<int>(n);
  switch (n % 4) {
    case 0: s.SetInt("COIN", v); break;
    case 1: s.SetFloat("PROGRESS_" + std::to_string(n), static_cast<float>(v) * 0.25f); break;
    case 2: s.SetString("LEVEL_STACKED_" + std::to_string(n), "1,3," + std::to_string(n)); break;
    default: s.SetInt("_Settings_SOUND", v); break;
  }
}

// Runs in the child: writes forever, reporting each write once its call has returned.
[[noreturn]] void WriterChild(const std::string& dir, int64_t first, int fd) {
  engine::Log::SetEcho(false);
  auto s = KeyValueStore::Open(dir);
  if (!s->IsPersistent()) _exit(3);
  for (int64_t n = first;; ++n) {
    WriteStep(*s, n);
    if (write(fd, &n, sizeof n) != static_cast<ssize_t>(sizeof n)) _exit(4);
  }
}

TEST(StoreDurability, NothingReturnedIsLostWhenTheWriterIsKilled) {
  TempDir dir;
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> writesBeforeKill(0, 40);
  std::uniform_int_distribution<int> delayUs(0, 2000);

  std::vector<int64_t> reported;  // every write any child reported, in order
  int64_t next = 0;               // the first write number of the next child
  // One step before the first write of each overwritten key, where the key is still missing.
  int64_t maxCoin = -4, maxSound = -1;
  auto take = [&](int64_t n) {
    reported.push_back(n);
    if (n % 4 == 0) maxCoin = n;
    if (n % 4 == 3) maxSound = n;
    next = n + 2;  // n + 1 may or may not have been written; never reuse it
  };

  const int rounds = 60;
  for (int round = 0; round < rounds; ++round) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(fds[0]);
      WriterChild(dir.Path(), next, fds[1]);
    }
    close(fds[1]);
    // Let the child get some writes done (none at all in some rounds, so that kills also land while it
    // opens the database), then kill it at a random moment among the following ones.
    int64_t n;
    for (int k = writesBeforeKill(rng); k > 0 && read(fds[0], &n, sizeof n) == static_cast<ssize_t>(sizeof n); --k)
      take(n);
    std::this_thread::sleep_for(std::chrono::microseconds(delayUs(rng)));
    kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the writer stopped by itself: " << status;
    // The pipe keeps what the child wrote before it died.
    while (read(fds[0], &n, sizeof n) == static_cast<ssize_t>(sizeof n)) take(n);
    close(fds[0]);

    auto s = KeyValueStore::Open(dir.Path());
    ASSERT_TRUE(s->IsPersistent());
    for (int64_t r : reported) {
      if (r % 4 == 1) {
        ASSERT_EQ(s->GetFloat("PROGRESS_" + std::to_string(r), -1.0f), static_cast<float>(r) * 0.25f)
            << "write " << r << " lost after round " << round;
      } else if (r % 4 == 2) {
        ASSERT_EQ(s->GetString("LEVEL_STACKED_" + std::to_string(r)), "1,3," + std::to_string(r))
            << "write " << r << " lost after round " << round;
      }
    }
    // Overwritten keys hold the last reported value, or a later one from a write in flight at the kill
    // (never beyond `next`, the first number the following writer would use).
    int coin = s->GetInt("COIN", -4);
    int sound = s->GetInt("_Settings_SOUND", -1);
    EXPECT_TRUE(coin >= maxCoin && coin <= next && (coin - maxCoin) % 4 == 0)
        << "COIN " << coin << ", last reported " << maxCoin << ", after round " << round;
    EXPECT_TRUE(sound >= maxSound && sound <= next && (sound - maxSound) % 4 == 0)
        << "_Settings_SOUND " << sound << ", last reported " << maxSound << ", after round " << round;
  }
  // A kill never makes the database look damaged.
  for (const auto& e : std::filesystem::directory_iterator(dir.Path()))
    EXPECT_EQ(e.path().filename().string().find("damaged"), std::string::npos) << e.path();
  // About 20 writes per round are waited for before the kill, so the run cannot pass on nothing.
  EXPECT_GE(reported.size(), 500u);
  std::cout << rounds << " kills, " << reported.size() << " reported writes checked\n";
}

}  // namespace
