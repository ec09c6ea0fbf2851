// The release windows of the last flight, measured by branching the flight per release frame, and
// a player replaying them from a fresh boot: a press at take-off and a release inside the widest
// window stacks her, one frame either side of it does not. The windows are wide where the game is
// learnt and never narrower than a human can hit.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "app/SimLevelTools.h"
#include "engine/core/Log.h"

namespace {

class LandingWindow : public ::testing::Test {
 protected:
  void SetUp() override { engine::Log::SetEcho(false); }
  void TearDown() override { engine::Log::SetEcho(true); }

  static SimLevelTools::Options On(int levelIndex) {
    SimLevelTools::Options o;
    o.session.start = LevelStart{LevelType::Normal, levelIndex};
    return o;
  }
};

// The widest window with a frame before it and one after it inside the flight (a release before the
// first frame or after the last is not a different release).
std::pair<int, int> WidestInside(const SimLevelTools::TimingResult& r) {
  std::pair<int, int> best{0, -1};
  for (auto w : r.windows)
    if (w.first > 1 && w.second < r.flightFrames && w.second - w.first > best.second - best.first) best = w;
  return best;
}

// Measured once per level for the whole program: branching a flight is the slow part.
const SimLevelTools::TimingResult& Measured(int levelIndex) {
  static std::map<int, SimLevelTools::TimingResult> cache;
  auto it = cache.find(levelIndex);
  if (it == cache.end()) {
    SimLevelTools::Options o;
    o.session.start = LevelStart{LevelType::Normal, levelIndex};
    it = cache.emplace(levelIndex, SimLevelTools::MeasureLastFlight(o)).first;
  }
  return it->second;
}

}  // namespace

TEST_F(LandingWindow, APressAtTakeOffAndAReleaseInsideTheWindowStacksHerAndJustOutsideDoesNot) {
  struct Case {
    int level;
    int minWidestFrames;
  };
  // 400 ms on the first level, 250 ms while the landing is learnt, 133 ms at the least later on.
  for (const Case& c : {Case{0, 24}, Case{1, 15}, Case{5, 8}}) {
    const SimLevelTools::Options options = On(c.level);
    const SimLevelTools::TimingResult& r = Measured(c.level);
    ASSERT_TRUE(r.error.empty()) << "level " << c.level << ": " << r.error;
    EXPECT_TRUE(r.pressedAtTakeOff) << "level " << c.level;
    EXPECT_GE(r.WidestFrames(), c.minWidestFrames) << "level " << c.level;
    const auto [first, last] = WidestInside(r);
    ASSERT_LE(first, last) << "level " << c.level;

    // Replayed from a fresh boot, not branched: the same frames give the same landings.
    const int inside = (first + last) / 2;
    EXPECT_EQ(SimLevelTools::ReplayLastFlight(options, inside), SimLevelTools::Outcome::Stacked)
        << "level " << c.level << " release " << inside;
    EXPECT_EQ(SimLevelTools::ReplayLastFlight(options, first), SimLevelTools::Outcome::Stacked)
        << "level " << c.level << " release " << first;
    EXPECT_EQ(SimLevelTools::ReplayLastFlight(options, first - 1), SimLevelTools::Outcome::Crashed)
        << "level " << c.level << " release " << first - 1;
    EXPECT_EQ(SimLevelTools::ReplayLastFlight(options, last + 1), SimLevelTools::Outcome::Crashed)
        << "level " << c.level << " release " << last + 1;
  }
}

TEST_F(LandingWindow, TheWindowsGrowWithLearningAndDoNotFallOffACliff) {
  // Widest window per level on the first levels of the book.
  int widest[6] = {};
  for (int level = 0; level < 6; ++level) {
    const SimLevelTools::TimingResult& r = Measured(level);
    ASSERT_TRUE(r.error.empty()) << "level " << level << ": " << r.error;
    widest[level] = r.WidestFrames();
  }
  EXPECT_GE(widest[0], 24);
  for (int level = 1; level <= 4; ++level) EXPECT_GE(widest[level], 15) << "level " << level;
  EXPECT_GE(widest[5], 8);
  // Gently: from one level to the next the widest window loses at most a third of itself.
  for (int level = 1; level < 6; ++level)
    EXPECT_GE(3 * widest[level], 2 * widest[level - 1]) << "level " << level;
}

TEST_F(LandingWindow, TheTimingLineNamesItsLevelAndItsWindows) {
  std::FILE* f = std::tmpfile();
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(SimLevelTools::Timing(On(1), false, f), 0);
  std::rewind(f);
  char buf[8192];
  ASSERT_NE(std::fgets(buf, sizeof buf, f), nullptr);
  const nlohmann::json line = nlohmann::json::parse(buf);
  ASSERT_NE(std::fgets(buf, sizeof buf, f), nullptr);
  const nlohmann::json summary = nlohmann::json::parse(buf);
  std::fclose(f);
  EXPECT_EQ(line.at("event"), "timing");
  EXPECT_EQ(line.at("level"), 1);
  EXPECT_EQ(line.at("type"), "normal");
  int widest = 0;
  ASSERT_EQ(line.at("windows_frames").size(), line.at("release_frames").size());
  for (size_t i = 0; i < line.at("windows_frames").size(); ++i) {
    const int w = line.at("windows_frames")[i];
    const auto& range = line.at("release_frames")[i];
    EXPECT_EQ(w, range[1].get<int>() - range[0].get<int>() + 1);
    widest = std::max(widest, w);
  }
  EXPECT_GT(widest, 0);
  EXPECT_EQ(line.at("widest_frames"), widest);
  EXPECT_EQ(line.at("widest_ms"), static_cast<int>(std::lround(widest * 1000.0 / 60.0)));
  EXPECT_EQ(summary.at("event"), "summary");
  EXPECT_EQ(summary.at("levels_timed"), 1);
}
