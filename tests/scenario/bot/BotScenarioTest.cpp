// The headless runner's bot on the real game: it only taps, holds, lets go and presses on-screen
// buttons, and the runner's report says what came of it.
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "../ScenarioFixture.h"
#include "app/Bot.h"
#include "app/SimReport.h"
#include "economy/GamePrefs.h"
#include "game/GameController.h"
#include "game/LevelRoot.h"
#include "track/LevelMap.h"

namespace fs = std::filesystem;

namespace {

// Plays the booted game with a bot, frame by frame, and checks the JSON lines that the report
// writes to a temporary stream. Start boots the game and wires up a fresh report and bot.
// PlayUntil then lets the bot act, steps the engine and feeds the report, in that order, and Lines
// reads the stream back by event. Each action is recorded before it is applied, so a test can
// examine the input as well as the outcome. The stream outlives a second Start, so lines from
// several boots add up until TearDown closes it.
class BotPlay : public Scenario {
 protected:
  // Tests also call this by hand, and the framework calls it once more at the end; nulling the
  // stream keeps it from being closed twice.
  void TearDown() override {
    if (out) std::fclose(out);
    out = nullptr;
    Scenario::TearDown();
    if (!dir.empty()) fs::remove_all(dir);
  }

  // A failed assertion in here leaves only this function, not the calling test. The report and the
  // frame count start anew, so its win and run counts cover the latest boot alone.
  void Start(Bot::Kind kind, const std::string& dataDir = "") {
    Application::Options o;
    o.dataDir = dataDir;
    o.sdk.fetchDelaySeconds = 0.0f;
    Boot(o);
    if (!out) out = std::tmpfile();
    ASSERT_NE(out, nullptr);
    report = std::make_unique<SimReport>(out);
    bot = Bot::Make(kind, 1);
    bot->perform = [this](const PlayerAction& a) {
      actions.push_back(a);
      Bot::Apply(a);
    };
    frame = 0;
  }
  // Plays until `done` or `seconds` of game time have gone by; false on time out.
  template <class F>
  bool PlayUntil(F&& done, double seconds) {
    // The limit counts frames since Start, not since this call, so two calls after one Start share
    // the same budget.
    const auto limit = static_cast<unsigned long long>(seconds / kFrame);
    while (frame < limit) {
      if (done()) return true;
      bot->BeforeFrame(frame);
      eng->Step(kFrame);
      ++frame;
      // The frame has already been counted, so this is the time at its end: one kFrame after the
      // first step. Multiplying instead of summing keeps rounding errors from piling up.
      report->AfterFrame(static_cast<double>(frame) * kFrame);
    }
    // The last step may have met the condition after the loop's final look at it.
    return done();
  }
  // The report's lines of an event kind so far.
  std::vector<nlohmann::json> Lines(const std::string& event) {
    std::fflush(out);
    std::rewind(out);
    std::vector<nlohmann::json> found;
    // A line must fit in here with its newline; a longer one would come in pieces and the parse
    // would throw.
    char buf[4096];
    while (std::fgets(buf, sizeof buf, out)) {
      nlohmann::json j = nlohmann::json::parse(buf);
      if (j["event"] == event) found.push_back(j);
    }
    // Back to the end, so that what the report writes next is appended and does not overwrite
    // lines already read.
    std::fseek(out, 0, SEEK_END);
    return found;
  }
  // Null while there is no current controller, so callers check the result before using it.
  static LevelRoot* Root() {
    GameController* gc = GameController::Current();
    return gc ? gc->activeRoot.Get() : nullptr;
  }
  static std::string Lower(MedalType m) {
    std::string s = MedalTypeName(m);
    // The cast matters because std::tolower is undefined for negative char values.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
  }

  std::FILE* out = nullptr;
  std::unique_ptr<SimReport> report;
  std::unique_ptr<Bot> bot;
  std::vector<PlayerAction> actions;
  unsigned long long frame = 0;
  // Stays empty unless a test needs a folder that outlives one boot; TearDown deletes it only when
  // it is set.
  fs::path dir;
};

}  // namespace

TEST_F(BotPlay, AHeldFlipReportsItsWholeFlipsAndEarnsTheMedalItsFlipsGive) {
  struct Case {
    Bot::Kind kind;
    const char* name;
  };
  const Case cases[] = {{Bot::Kind::Bronze, "bronze"}, {Bot::Kind::Gold, "gold"}};
  int flipsOf[2] = {0, 0};
  std::string medalOf[2];
  for (int k = 0; k < 2; ++k) {
    const Case& c = cases[k];
    SCOPED_TRACE(c.name);
    // The framework has already run SetUp, so each case first clears that away. The new stream is
    // what lets the check below expect exactly one run line.
    TearDown();
    SetUp();
    Start(c.kind);
    ASSERT_TRUE(PlayUntil([this] { return report->RunsFinished() >= 1; }, 30));
    LevelRoot* root = Root();
    ASSERT_NE(root, nullptr);
    // The take-off from the run-up adds one jump to those from the track objects: two objects make
    // three jumps.
    const int jumps = static_cast<int>(root->map->trackObjects.size()) + 1;
    const LevelQuest& quest = root->questTracker.quest;
    // The plan is worked out from the level's own quest, so no flip count is fixed here: two flips
    // per jump over three jumps would give six.
    const int planned = FlipBot::FlipsPerJump(c.kind, quest, jumps, root->levelType) * jumps;

    const auto runs = Lines("run");
    ASSERT_EQ(runs.size(), 1u);
    const nlohmann::json& run = runs[0];
    EXPECT_EQ(run["level"], 0);
    EXPECT_EQ(run["result"], "stacked");
    EXPECT_EQ(run["flips"], planned) << "whole flips, as planned per jump";
    EXPECT_EQ(run["medal"], Lower(root->questTracker.GetMedal(planned)));
    flipsOf[k] = run["flips"].get<int>();
    medalOf[k] = run["medal"].get<std::string>();
    // The bot played with its finger only: a tap to start, then holds each let go again.
    int downs = 0, ups = 0;
    for (const PlayerAction& a : actions) {
      ASSERT_NE(a.kind, PlayerAction::Kind::Press) << "no button is up before her first landing";
      (a.kind == PlayerAction::Kind::FingerDown ? downs : ups)++;
    }
    EXPECT_GE(downs, 1 + jumps);
    EXPECT_GE(ups, downs - 1);
  }
  EXPECT_GT(flipsOf[1], flipsOf[0]) << "bronze wins with fewer flips than gold";
  EXPECT_EQ(medalOf[1], "gold");
}

TEST_F(BotPlay, CrashBotHoldsForEverAndCrashes) {
  Start(Bot::Kind::Crash);
  ASSERT_TRUE(PlayUntil([this] { return report->RunsFinished() >= 1; }, 30));
  const auto runs = Lines("run");
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0]["result"], "crashed");
  EXPECT_EQ(runs[0]["medal"], "none");
  EXPECT_EQ(report->LevelsWon(), 0);
}

TEST_F(BotPlay, GoldBotWinsTheFirstTwoLevelsFromAnEmptyFolderAndANewProcessGoesOn) {
  dir = fs::temp_directory_path() / ("tumblora-bot-" + std::to_string(::getpid()));
  // A folder left by an earlier process with the same id could hold saved progress, and the bot
  // would then not start at level 0.
  fs::remove_all(dir);
  Start(Bot::Kind::Gold, dir.string());
  ASSERT_TRUE(PlayUntil([this] { return report->LevelsWon() >= 1; }, 60));
  EXPECT_EQ(GamePrefs::LastFinishedLevel(), 0);

  // The first process stops; the next one on the same folder plays the next level.
  eng.reset();
  app.reset();
  Start(Bot::Kind::Gold, dir.string());
  // The report is new, so this waits for one more win, while the shared stream still holds the
  // first boot's lines.
  ASSERT_TRUE(PlayUntil([this] { return report->LevelsWon() >= 1; }, 90));

  const auto levels = Lines("level");
  ASSERT_EQ(levels.size(), 2u);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(levels[i]["level"], i);
    EXPECT_EQ(levels[i]["type"], "normal");
    // Without this, an empty medal list would pass the loop below unchecked.
    ASSERT_FALSE(levels[i]["medals"].empty());
    for (const auto& m : levels[i]["medals"]) EXPECT_EQ(m, "gold") << "level " << i;
  }
  for (const auto& run : Lines("run")) EXPECT_EQ(run["result"], "stacked") << run.dump();
  EXPECT_EQ(GamePrefs::LastFinishedLevel(), 1);
}
