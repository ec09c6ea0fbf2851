// The runner's level tools on the real game: starting at a chosen level of a fresh state, and a
// sweep that plays every level of the book once, as a level designer reads their lines.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/SimLevelTools.h"
#include "engine/core/Log.h"
#include "game/GameBook.h"

namespace {

// Runs `tool` with its output in a temporary file and returns the lines as JSON.
template <class F>
std::vector<nlohmann::json> Lines(F&& tool) {
  // The temporary file is deleted when it is closed, so nothing is left to clean up. If it cannot
  // be made, the caller gets an empty list, which is why the tests assert that there are lines
  // before they use front() or back().
  std::FILE* f = std::tmpfile();
  EXPECT_NE(f, nullptr);
  if (!f) return {};
  // An expectation rather than an assertion, so the lines of a failed tool are still read and can
  // show how far it got.
  EXPECT_EQ(tool(f), 0);
  // The tool wrote through this same handle, so reading has to start again from the top.
  std::rewind(f);
  std::vector<nlohmann::json> lines;
  // Each JSON line has to fit in 4095 characters with its newline; a longer one would arrive in
  // pieces and parse would throw.
  char buf[4096];
  while (std::fgets(buf, sizeof buf, f)) lines.push_back(nlohmann::json::parse(buf));
  std::fclose(f);
  return lines;
}

// Keeps the order of the report. Every line must carry an "event" key, as at() throws without one.
std::vector<nlohmann::json> OfEvent(const std::vector<nlohmann::json>& lines, const std::string& event) {
  std::vector<nlohmann::json> out;
  for (const auto& l : lines)
    if (l.at("event") == event) out.push_back(l);
  return out;
}

// Log echo is a static switch that outlives a test, so TearDown turns it back on. GoogleTest
// builds a new fixture for each test, so `options` starts from its defaults every time.
class LevelTools : public ::testing::Test {
 protected:
  void SetUp() override { engine::Log::SetEcho(false); }
  void TearDown() override { engine::Log::SetEcho(true); }
  SimLevelTools::Options options;
};

}  // namespace

TEST(LevelStartText, ReadsTypeAndIndexAndNamesWhatItCannotRead) {
  struct Case {
    const char* text;
    bool ok;
    LevelType type;
    int index;
  };
  // Rejected are a missing, negative or trailing-letter index, a capitalised or unknown type and a
  // text without a type. The type and index of rejected rows are placeholders and are not
  // compared.
  const Case cases[] = {
      {"normal:0", true, LevelType::Normal, 0}, {"normal:11", true, LevelType::Normal, 11},
      {"bonus:2", true, LevelType::Bonus, 2},   {"normal:", false, {}, 0},
      {"normal:-1", false, {}, 0},              {"normal:1x", false, {}, 0},
      {"Normal:1", false, {}, 0},               {"level:1", false, {}, 0},
      {"7", false, {}, 0},                      {"", false, {}, 0},
  };
  for (const Case& c : cases) {
    std::string error;
    const auto s = LevelStart::Parse(c.text, &error);
    // Has to stop the test on a mismatch, as the accepted cases dereference the result next.
    ASSERT_EQ(s.has_value(), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(s->type, c.type) << c.text;
      EXPECT_EQ(s->index, c.index) << c.text;
    } else {
      // The message must quote the text as given, so "normal:1x" has to appear in it between
      // single quotes.
      EXPECT_NE(error.find(std::string("'") + c.text + "'"), std::string::npos) << error;
    }
  }
}

TEST_F(LevelTools, StartPlaysTheChosenLevelFirstAndGoesOnFromThere) {
  options.session.start = LevelStart{LevelType::Normal, 3};
  options.levels = 2;
  const auto lines = Lines([&](std::FILE* f) { return SimLevelTools::Play(options, f); });
  const auto runs = OfEvent(lines, "run");
  const auto levels = OfEvent(lines, "level");
  ASSERT_FALSE(runs.empty());
  EXPECT_EQ(runs.front().at("level"), 3);
  // Runs count from 1 even though the level is 3: the chosen start does not pretend that earlier
  // levels were played.
  EXPECT_EQ(runs.front().at("run"), 1);
  ASSERT_EQ(levels.size(), 2u);
  EXPECT_EQ(levels[0].at("level"), 3);
  EXPECT_EQ(levels[0].at("type"), "normal");
  EXPECT_EQ(levels[1].at("level"), 4);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back().at("event"), "summary");
  // Counts the wins of this session, levels 3 and 4, and not the index that was reached.
  EXPECT_EQ(lines.back().at("levels_won"), 2);
}

TEST_F(LevelTools, StartOnABonusLevelPlaysThatBonusLevel) {
  options.session.start = LevelStart{LevelType::Bonus, 1};
  options.levels = 1;
  const auto levels = OfEvent(Lines([&](std::FILE* f) { return SimLevelTools::Play(options, f); }), "level");
  ASSERT_EQ(levels.size(), 1u);
  // Normal and bonus levels are both numbered from 0, so the index alone would not tell which list
  // the level came from.
  EXPECT_EQ(levels[0].at("type"), "bonus");
  EXPECT_EQ(levels[0].at("level"), 1);
}

TEST_F(LevelTools, SweepPlaysEveryLevelOnceInBookOrderWithItsRunsAndMedals) {
  options.bot = Bot::Kind::Bronze;
  const auto lines = Lines([&](std::FILE* f) { return SimLevelTools::Sweep(options, f); });
  GameBook* book = GameBook::Book();
  ASSERT_NE(book, nullptr);
  // The expected counts come from the book itself, so adding a level to the content needs no
  // change here.
  const int normal = static_cast<int>(book->levels.size());
  const int total = normal + static_cast<int>(book->bonusLevels.size());

  // Each level's line comes after its own run lines, and counts them.
  std::vector<nlohmann::json> levels;
  // For the lines run, run, level the count is 2 when the level line comes, which must say the
  // same; it then goes back to 0 for the next level.
  int runsSinceLevel = 0;
  for (const auto& l : lines) {
    if (l.at("event") == "run") {
      ++runsSinceLevel;
    } else if (l.at("event") == "level") {
      EXPECT_EQ(l.at("runs"), runsSinceLevel) << l.dump();
      EXPECT_FALSE(l.at("medals").empty()) << l.dump();
      for (const auto& m : l.at("medals")) EXPECT_NE(m, "none") << l.dump();
      levels.push_back(l);
      runsSinceLevel = 0;
    }
  }
  EXPECT_TRUE(OfEvent(lines, "level_unfinished").empty());
  ASSERT_EQ(static_cast<int>(levels.size()), total);
  for (int i = 0; i < total; ++i) {
    // Normal levels come first, then bonus levels with their index starting over. With 10 normal
    // levels, i = 9 is normal 9 and i = 10 is bonus 0.
    EXPECT_EQ(levels[i].at("type"), i < normal ? "normal" : "bonus") << i;
    EXPECT_EQ(levels[i].at("level"), i < normal ? i : i - normal) << i;
  }
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back().at("event"), "summary");
  EXPECT_EQ(lines.back().at("levels_won"), total);
  EXPECT_EQ(lines.back().at("levels_played"), total);
  EXPECT_EQ(lines.back().at("runs"), static_cast<int>(OfEvent(lines, "run").size()));
}

// The crash bot wins nothing, so this covers the path where a level uses up its runs and the sweep
// still moves on.
TEST_F(LevelTools, SweepReportsALevelItCannotWinUnderItsOwnEvent) {
  options.bot = Bot::Kind::Crash;
  options.runs = 1;  // per level: one crashed run and on to the next
  const auto lines = Lines([&](std::FILE* f) { return SimLevelTools::Sweep(options, f); });
  const auto unfinished = OfEvent(lines, "level_unfinished");
  EXPECT_TRUE(OfEvent(lines, "level").empty());
  ASSERT_FALSE(unfinished.empty());
  EXPECT_EQ(unfinished.front().at("level"), 0);
  EXPECT_EQ(unfinished.front().at("runs"), 1);
  EXPECT_EQ(lines.back().at("levels_won"), 0);
  // Levels that were given up count as played, so this equals the number of unfinished lines while
  // the wins stay at 0.
  EXPECT_EQ(lines.back().at("levels_played"), static_cast<int>(unfinished.size()));
}
