// A purchase, an unlock by video and a daily coin are stored the moment they happen: a game
// process killed with SIGKILL right after one of them loses none of it.
#include "../ScenarioFixture.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "cheer/Cheerleader.h"
#include "economy/ContentItemBase.h"
#include "economy/ContentManager.h"
#include "economy/GamePrefs.h"
#include "engine/store/KeyValueStore.h"
#include "game/GameController.h"
#include "game/LevelRoot.h"
#include "ui/ShopItemButton.h"
#include "ui/ShopMain.h"

namespace {

// The test runs once for each of these; the value picks both what the child does and which stored
// keys the parent checks.
enum class Act { Purchase, VideoUnlock, DailyCoin };

// Goes through the pipe as raw bytes. That works because it holds plain integers and both ends are
// the same program after a fork. The day stays -1 unless the daily coin was the act.
struct Report {
  int coins = -1;
  int day = -1;
  int ok = 0;
};

GameController* Gc() { return GameController::Current(); }
Cheerleader* CurrentCheer() {
  LevelRoot* r = Gc() ? Gc()->activeRoot.Get() : nullptr;
  return r ? r->currentCheerleader.Get() : nullptr;
}
std::shared_ptr<ContentItemBase> Item(const std::string& id) {
  for (auto& i : ContentManager::Instance()->GetAllContents())
    if (i->contentID == id) return i;
  return nullptr;
}

// The child: boots the game on the folder, does the one thing, reports it and waits to be killed.
[[noreturn]] void Child(const std::string& dir, Act act, int fd) {
  engine::Log::SetEcho(false);
  Application app;
  engine::Engine eng;
  Application::Options o;
  o.dataDir = dir;
  o.sdk.fetchDelaySeconds = 0.0f;
  std::string error;
  if (!app.Start(o, &error)) _exit(3);
  auto step = [&](int n) {
    for (int i = 0; i < n; ++i) eng.Step(1.0f / 60.0f);
  };
  for (int i = 0; i < 600 && !(CurrentCheer() && CurrentCheer()->isReadyToBegin); ++i) step(1);
  if (!CurrentCheer()) _exit(4);
  Report r;
  // The daily coin needs no shop. The other two acts get 1000 coins and 45 frames for the shop to
  // open.
  if (act == Act::DailyCoin) {
    GamePrefs::SetLastFinishedLevel(0);
    r.ok = Gc()->TryReceiveDailyCoin() ? 1 : 0;
    r.day = GamePrefs::DailyCoinLastReceived();
  } else {
    GamePrefs::AddCoin(1000);
    Gc()->StartShopping();
    step(45);
    ShopMain* shop = ShopMain::Current();
    if (act == Act::Purchase) {
      auto item = Item("skin_red");
      item->SetUnlocked(true);
      shop->SelectContentItem(item, true);
      shop->OnBuyButtonPressed();
      r.ok = item->IsBought() ? 1 : 0;
    } else {
      auto item = Item("skin_green");
      if (ShopItemButton* tile = shop->ButtonFor(item.get())) tile->OnPressed();
      // The video takes some frames to end, so the loop gives it up to 120 and stops at the first
      // one that finds the item unlocked. The purchase takes effect in its call and needs no
      // frame.
      for (int i = 0; i < 120 && !item->IsUnlocked(); ++i) step(1);
      r.ok = item->IsUnlocked() ? 1 : 0;
    }
  }
  r.coins = GamePrefs::Coin();
  // Reports straight after the act without another frame, which leaves the game no later moment to
  // save in.
  if (write(fd, &r, sizeof r) != static_cast<ssize_t>(sizeof r)) _exit(5);
  // pause returns when a handled signal arrives, hence the loop; SIGKILL cannot be handled and
  // ends the process here.
  for (;;) pause();
}

class SurvivesKill : public ::testing::TestWithParam<Act> {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the X characters, so it needs a writable string, and dir
    // is taken from it afterwards.
    std::string tmpl = (std::filesystem::temp_directory_path() / "tumblora-kill-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir = tmpl;
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  std::string dir;
};

TEST_P(SurvivesKill, WhatWasDoneIsThereAfterTheKill) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  // The fork comes before the parent has built any game of its own, so the child starts from a
  // process without an engine.
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    close(fds[0]);
    Child(dir, GetParam(), fds[1]);
  }
  // The parent must close its copy of the write end. With it open, a child that died early would
  // leave read waiting forever instead of returning 0.
  close(fds[1]);
  Report r;
  const ssize_t got = read(fds[0], &r, sizeof r);
  close(fds[0]);
  // The report has arrived, so the act is done. Even if the child has already exited, its pid
  // stays reserved until waitpid collects it, so no other process can be hit.
  kill(pid, SIGKILL);
  int status = 0;
  waitpid(pid, &status, 0);
  // Asserted after the child has been collected, so a failure here leaves no process behind.
  ASSERT_EQ(got, static_cast<ssize_t>(sizeof r)) << "the child exited with " << WEXITSTATUS(status);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
  ASSERT_EQ(r.ok, 1) << "the child could not do it";

  // Opened after the child is dead, so what it reads can come from the folder alone and not from
  // the child's memory. The defaults of -1 tell a missing key from a stored 0.
  auto store = engine::KeyValueStore::Open(dir);
  ASSERT_TRUE(store->IsPersistent());
  EXPECT_EQ(store->GetInt("COIN", -1), r.coins);
  switch (GetParam()) {
    case Act::Purchase:
      EXPECT_EQ(store->GetInt("_content_skin_red_bought", 0), 1);
      break;
    case Act::VideoUnlock:
      EXPECT_EQ(store->GetInt("_content_skin_green_unlock", 0), 1);
      EXPECT_EQ(store->GetInt("_content_skin_green_bought", 0), 0) << "unlocked, still to buy";
      break;
    case Act::DailyCoin:
      EXPECT_GT(r.day, 0);
      EXPECT_EQ(store->GetInt("DAILY_COIN_LAST_RECEIVED", -1), r.day);
      break;
  }
}

INSTANTIATE_TEST_SUITE_P(Acts, SurvivesKill, ::testing::Values(Act::Purchase, Act::VideoUnlock, Act::DailyCoin),
                         [](const ::testing::TestParamInfo<Act>& i) {
                           // The names replace the numeric suffixes of the generated tests, so a
                           // failure says which act was lost.
                           switch (i.param) {
                             case Act::Purchase: return std::string("Purchase");
                             case Act::VideoUnlock: return std::string("VideoUnlock");
                             case Act::DailyCoin: return std::string("DailyCoin");
                           }
                           return std::string("Unknown");
                         });

}  // namespace
