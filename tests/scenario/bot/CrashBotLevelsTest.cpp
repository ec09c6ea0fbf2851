// The crash bot, which scripts and tests use to lose a run on purpose, crashes on every normal level
// of the book: it lets go half a turn early, so she comes down upside down.
#include <memory>
#include <string>

#include "../ScenarioFixture.h"
#include "app/Bot.h"
#include "app/SimReport.h"
#include "cheer/Cheerleader.h"
#include "economy/GamePrefs.h"
#include "game/CheerStatus.h"
#include "game/GameBook.h"
#include "game/GameController.h"
#include "game/LevelRoot.h"

namespace {

class CrashBotLevel : public Scenario, public ::testing::WithParamInterface<int> {};

TEST_P(CrashBotLevel, CrashesTheRun) {
  const int level = GetParam();
  Boot(Application::Options{});
  GamePrefs::SetLastFinishedLevel(level - 1);  // before the game scene picks its level
  auto bot = Bot::Make(Bot::Kind::Crash, 7);
  bot->perform = [](const PlayerAction& a) { Bot::Apply(a); };
  unsigned long long frame = 0;
  Cheerleader* ended = nullptr;
  int frames = StepUntil([&] {
    bot->BeforeFrame(frame++);
    GameController* gc = GameController::Current();
    LevelRoot* root = gc ? gc->activeRoot.Get() : nullptr;
    Cheerleader* cheer = root ? root->currentCheerleader.Get() : nullptr;
    if (cheer && cheer->hasBegun &&
        (CheerStatus::IsStacked(cheer) || cheer->hasCrashed || CheerStatus::IsFallen(cheer)))
      ended = cheer;
    return ended != nullptr;
  }, 3600);
  ASSERT_GE(frames, 0) << "the run never ended";
  LevelRoot* root = GameController::Current()->activeRoot.Get();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->levelIndex, level);
  EXPECT_FALSE(CheerStatus::IsStacked(ended)) << "level " << level << " stacked her with " << ended->flips()
                                              << " flips";
}

// Every normal level of the shipped book.
INSTANTIATE_TEST_SUITE_P(Book, CrashBotLevel, ::testing::Range(0, 12));

}  // namespace
