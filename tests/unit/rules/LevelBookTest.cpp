/*
 * Checks the rules that decide which level is played and how it is scored: lookup in the books,
 * zones, the choice between the pool and non-pool book, stack counts, medals, the total level
 * index and difficulty. Most tests build levels and books in memory and plug small lambdas into
 * the static hooks of GameBook and RemoteConfigHelper; the others load JSON from a temporary
 * folder or the shipped content. Books, the switch and the hooks are static state, so a test
 * installs what it needs before asking for a result. GameBook::MakeBook() reads that state and
 * produces the current book that GameBook::Book() returns.
 */
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <tuple>

#include <unistd.h>

#include "RulesFixture.h"
#include "track/SwingBar.h"

namespace {

std::shared_ptr<Level> MakeLevel(const std::string& name, const std::string& map = "") {
  auto level = std::make_shared<Level>();
  level->name = name;
  level->map = map;
  return level;
}

// Each name carries the prefix, the list and the position, such as "L4" or "LB2", so a test can
// tell from the name alone which book and slot a level came from.
std::unique_ptr<GameBook> MakeBook(int normal, int bonus, const std::string& prefix = "L") {
  auto book = std::make_unique<GameBook>();
  for (int i = 0; i < normal; ++i) book->levels.push_back(MakeLevel(prefix + std::to_string(i)));
  for (int i = 0; i < bonus; ++i) book->bonusLevels.push_back(MakeLevel(prefix + "B" + std::to_string(i)));
  return book;
}

// The tests that use this depend only on the number of places; the coordinates just keep the
// places distinct.
std::shared_ptr<StackConfigItem> Formation(int places) {
  auto item = std::make_shared<StackConfigItem>();
  for (int i = 0; i < places; ++i) item->positions.push_back({static_cast<float>(i), 0});
  return item;
}

// An output stream does not create missing folders, so the parent path has to be made first.
void WriteFile(const std::filesystem::path& path, const std::string& text) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path) << text;
}

}  // namespace

using LevelBook = RulesTest;

// Indexes past either end wrap by the length of the list: with 40 levels, 125 gives 125 - 120 = 5,
// and -41 gives 39.
TEST_F(LevelBook, LookupWrapsAroundBothWays) {
  auto book = MakeBook(40, 3);
  struct Case {
    int index;
    std::string normal;
    std::string bonus;
  };
  const Case cases[] = {
      {0, "L0", "LB0"},   {39, "L39", "LB0"}, {40, "L0", "LB1"},  {41, "L1", "LB2"},
      {-1, "L39", "LB2"}, {-40, "L0", "LB2"}, {-41, "L39", "LB1"}, {125, "L5", "LB2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("index " + std::to_string(c.index));
    ASSERT_TRUE(book->GetLevel(c.index));
    EXPECT_EQ(book->GetLevel(c.index)->name, c.normal);
    // Bonus list of three: the same rule with its own length.
    const int r = ((c.index % 3) + 3) % 3;
    EXPECT_EQ(book->GetBonusLevel(c.index)->name, "LB" + std::to_string(r));
  }
  EXPECT_EQ(book->GetBonusLevel(-1)->name, "LB2");
}

// A list of length zero offers nothing to wrap around, so the lookup must answer null before any
// remainder is taken.
TEST_F(LevelBook, EmptyListsGiveNoLevelInsteadOfCrashing) {
  GameBook empty;
  EXPECT_EQ(empty.GetLevel(0), nullptr);
  EXPECT_EQ(empty.GetLevel(-1), nullptr);
  EXPECT_EQ(empty.GetBonusLevel(3), nullptr);
}

// The zone number starts at 1 and rises whenever the theme differs from the level before. It does
// not restart when the book wraps: index 40 is L0 again, and the step from city back to plain
// opens zone 4.
TEST_F(LevelBook, ZonesFollowThemeChangesAndKeepCountingPastTheEnd) {
  auto book = MakeBook(40, 0);
  // Themes: 0-9 plain, 10-24 farm, 25-39 city.
  for (int i = 0; i < 40; ++i)
    book->levels[i] = MakeLevel("L" + std::to_string(i), i < 10 ? "plain" : i < 25 ? "farm" : "city");
  std::map<std::string, int> themes = {{"plain", 1}, {"farm", 2}, {"city", 3}};
  // The hook is static and holds the local map by reference, so themes must still exist whenever a
  // zone is worked out.
  GameBook::mapTheme = [&](const Level& l) -> std::optional<int> { return themes.at(l.map); };

  // Asking far ahead first must fill the cache the same way as walking up.
  EXPECT_EQ(book->GetZoneNumber(55), 5);
  const std::pair<int, int> expected[] = {{0, 1},  {9, 1},  {10, 2}, {24, 2}, {25, 3}, {39, 3},
                                          {40, 4}, {49, 4}, {50, 5}, {64, 5}, {65, 6}, {-3, 1}};
  for (auto [index, zone] : expected) EXPECT_EQ(book->GetZoneNumber(index), zone) << "index " << index;
  // The cache holds one entry per index from 0, so asking for 65 makes 66; the negative index adds
  // none.
  EXPECT_EQ(book->zones.size(), 66u);  // filled up to the highest index asked
}

// Having no theme counts as a theme of its own: neighbouring levels without one stay together,
// while moving to or from a themed level starts a new zone.
TEST_F(LevelBook, LevelsWithoutThemeShareAZone) {
  auto book = MakeBook(5, 0);
  // No theme source at all: one zone.
  EXPECT_EQ(book->GetZoneNumber(12), 1);

  auto book2 = MakeBook(4, 0);
  book2->levels[2] = nullptr;  // a missing level has no theme
  GameBook::mapTheme = [](const Level& l) -> std::optional<int> {
    if (l.name == "L1") return std::nullopt;
    return 7;
  };
  // L0 theme 7 | L1 none | missing none | L3 theme 7
  EXPECT_EQ(book2->GetZoneNumber(0), 1);
  // The zone rises from 1 to 2 where theme 7 gives way to none, stays at 2 across the missing
  // level, and becomes 3 when theme 7 returns, so a theme seen before does not get its old number
  // back.
  EXPECT_EQ(book2->GetZoneNumber(1), 2);
  EXPECT_EQ(book2->GetZoneNumber(2), 2);
  EXPECT_EQ(book2->GetZoneNumber(3), 3);
}

// MakeBook() must install a copy of the chosen book, because zones are cached inside the book and
// the loaded asset would otherwise change during play.
TEST_F(LevelBook, MakeBookPicksTheBookByTheSwitchAndCopiesIt) {
  auto a = MakeBook(3, 1, "A");
  auto pool = MakeBook(4, 1, "P");
  pool->levels[1] = MakeLevel("P1", "PoolMap");
  pool->levels[3] = MakeLevel("P3", "PoolMap2");
  // The address is saved before ownership moves into GameBook, for comparing with the current book
  // later.
  GameBook* rawA = a.get();
  GameBook::SetBooks(std::move(a), std::move(pool));
  // Decides which levels count as pool levels for the log line. Only P1 and P3 have maps starting
  // with "Pool", hence 2 there and 0 for the other book.
  GameBook::mapHasPool = [](const Level& l) { return l.map.rfind("Pool", 0) == 0; };

  // Before MakeBook the current book is the non-pool asset itself.
  EXPECT_EQ(GameBook::Book(), rawA);

  auto ab = std::make_unique<ABTestConfig>();
  ab->UsePool = true;
  ABTestConfig::SetInstance(std::move(ab));
  GameBook::MakeBook();
  ASSERT_NE(GameBook::Book(), nullptr);
  EXPECT_NE(GameBook::Book(), GameBook::BookPool());
  EXPECT_EQ(GameBook::Book()->GetLevel(0)->name, "P0");
  EXPECT_TRUE(LoggedTag("Core", "Using Pool book"));
  EXPECT_TRUE(LoggedTag("Core", "Built dynamic GameBook. With 4 levels, 1 bonus levels, 2 pool levels."));

  // The made book's zone cache is its own; the asset stays untouched.
  GameBook::Book()->GetZoneNumber(3);
  EXPECT_TRUE(GameBook::BookPool()->zones.empty());

  ABTestConfig::Instance()->UsePool = false;
  // Drops the messages of the first run, so the checks below can be met only by the second
  // MakeBook().
  engine::Log::ClearRing();
  GameBook::MakeBook();
  EXPECT_EQ(GameBook::Book()->GetLevel(0)->name, "A0");
  // The non-pool book is copied too, although it was the current book itself before the first
  // MakeBook().
  EXPECT_NE(GameBook::Book(), rawA);
  EXPECT_TRUE(LoggedTag("Core", "Using Non-pool book"));
  EXPECT_TRUE(LoggedTag("Core", "Built dynamic GameBook. With 3 levels, 1 bonus levels, 0 pool levels."));
}

// A missing pool book or a missing switch leads to the non-pool book, and only when both books are
// missing is there no current book.
TEST_F(LevelBook, MakeBookCopesWithMissingAssets) {
  GameBook::SetBooks(MakeBook(2, 1, "A"), nullptr);
  auto ab = std::make_unique<ABTestConfig>();
  ab->UsePool = true;
  ABTestConfig::SetInstance(std::move(ab));
  GameBook::MakeBook();  // pool book missing: play the non-pool one rather than nothing
  ASSERT_NE(GameBook::Book(), nullptr);
  EXPECT_EQ(GameBook::Book()->GetLevel(1)->name, "A1");

  ABTestConfig::SetInstance(nullptr);  // no switch asset: the non-pool book
  // The books differ in size, 2 against 5, so the level count alone shows which one was picked.
  GameBook::SetBooks(MakeBook(2, 1, "A"), MakeBook(5, 1, "P"));
  GameBook::MakeBook();
  EXPECT_EQ(GameBook::Book()->levels.size(), 2u);

  GameBook::SetBooks(nullptr, nullptr);
  GameBook::MakeBook();
  EXPECT_EQ(GameBook::Book(), nullptr);
}

// Follows a remote value all the way: OnRemoteConfigReady() reads it, stores the switch, logs it
// and leaves the matching book current. "TRUE" turns the pool on, while "0" and "yes" leave it
// off.
TEST_F(LevelBook, RemoteSwitchChoosesTheBook) {
  struct Case {
    std::string remote;
    bool usePool;
    const char* log;
  };
  const Case cases[] = {
      {"TRUE", true, "ABTest RemoteConfig fetched.\n- Pool: True\n"},
      {"0", false, "ABTest RemoteConfig fetched.\n- Pool: False\n"},
      {"", false, "ABTest RemoteConfig fetched.\n- Pool: False\n"},
      {"yes", false, "ABTest RemoteConfig fetched.\n- Pool: False\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("remote '" + c.remote + "'");
    engine::Log::ClearRing();
    GameBook::SetBooks(MakeBook(2, 1, "A"), MakeBook(3, 1, "P"));
    ABTestConfig::SetInstance(std::make_unique<ABTestConfig>());
    ABTestConfig::Instance()->UsePool = !c.usePool;  // must be overwritten either way
    std::vector<std::string> asked;
    // Stands in for the remote service and records each key, so the test can require that exactly
    // one key is read, and only once.
    RemoteConfigHelper::remoteValueSource = [&](const std::string& key) {
      asked.push_back(key);
      return c.remote;
    };
    ABTestConfig::OnRemoteConfigReady();
    EXPECT_EQ(asked, std::vector<std::string>{"swimming_pool"});
    EXPECT_EQ(ABTestConfig::Instance()->UsePool, c.usePool);
    EXPECT_TRUE(LoggedTag("Core", c.log));
    EXPECT_EQ(GameBook::Book()->GetLevel(0)->name, c.usePool ? "P0" : "A0");
  }
}

TEST_F(LevelBook, ValidateLevelsReportsAMissingLevel) {
  auto book = MakeBook(3, 0);
  EXPECT_TRUE(book->ValidateLevels());
  EXPECT_TRUE(Logged(engine::LogLevel::Message, "GameBook & levels are fine!"));
  book->levels[1] = nullptr;
  EXPECT_FALSE(book->ValidateLevels());
  EXPECT_TRUE(Logged(engine::LogLevel::Error, "GAMEBOOK GOT NULL LEVEL"));
}

// The required count is stackRequire held between 1 and the number of places, and the free count
// is the remainder. With 4 places, -2 gives 1 required and 3 free; with 3 places, 10 gives 3 and
// 0. Without a formation both are 0.
TEST_F(LevelBook, RequiredAndFreeStackCounts) {
  struct Case {
    int stackRequire;
    int places;  // -1: no formation
    int require;
    int free;
  };
  const Case cases[] = {
      {3, 6, 3, 3}, {3, 3, 3, 0}, {10, 3, 3, 0}, {0, 3, 1, 2}, {-2, 4, 1, 3}, {1, 1, 1, 0}, {3, -1, 0, 0},
  };
  for (const Case& c : cases) {
    Level level;
    level.stackRequire = c.stackRequire;
    // The value -1 leaves the formation pointer null, which differs from a formation that has no
    // places.
    if (c.places >= 0) level.stackConfigItem = Formation(c.places);
    EXPECT_EQ(level.maxStackCount(), std::max(c.places, 0));
    EXPECT_EQ(level.GetRequireStackCount(7), c.require) << c.stackRequire << " of " << c.places;
    EXPECT_EQ(level.GetFreeStackCount(7), c.free) << c.stackRequire << " of " << c.places;
    // Required and free places must add up to the whole formation, so no place is lost or counted
    // twice.
    EXPECT_EQ(level.GetRequireStackCount(7) + level.GetFreeStackCount(7), level.maxStackCount());
  }
}

TEST_F(LevelBook, LevelAndBookAssetsLoadFromContentFiles) {
  namespace fs = std::filesystem;
  fs::path root = fs::temp_directory_path() / ("tumblora-rules-" + std::to_string(::getpid()));
  fs::remove_all(root);
  WriteFile(root / "levels/L1.json",
            R"({"guid": "g-1", "map": "FarmMap", "quest": {"flips": [2, 4, 6]},
                "stackConfigItem": "Pyramid3", "stackRequire": 2})");
  // Differs from the real formation name only in case and leaves out stackRequire, so it covers
  // both the fallback formation and the default count.
  WriteFile(root / "levels/L2.json", R"({"guid": "g-2", "stackConfigItem": "pyramid3"})");
  // Two faults in one file: flips has two numbers where three are needed, and stackRequire is
  // text. The error count below expects one report for each.
  WriteFile(root / "levels/L3.json", R"({"guid": "g-3", "quest": {"flips": [1, 2]}, "stackRequire": "many"})");
  WriteFile(root / "resources/GameBook.json", R"({"levels": ["L1", "Gone", "L2"], "bonusLevels": ["L3"]})");
  engine::Resources::SetRoot(root.string());

  // The formations have to be installed before a level is loaded, because loading turns the
  // formation name into a pointer to one of these objects.
  auto stacks = std::make_unique<StackResources>();
  auto tower = std::make_shared<StackConfigItem>();
  tower->stackName = "Tower3";
  tower->positions = {{0, 0}, {0, 1}, {0, 2}};
  auto pyramid = std::make_shared<StackConfigItem>();
  pyramid->stackName = "Pyramid3";
  pyramid->positions = {{0, 0}, {1, 0}, {0.5f, 1}};
  // The tower comes first so that the fallback to the first formation gives a different result
  // from a correct match on the pyramid.
  stacks->stackItems = {tower, pyramid};
  StackResources::SetInstance(std::move(stacks));

  auto l1 = Level::Load("L1");
  ASSERT_TRUE(l1);
  EXPECT_EQ(l1->name, "L1");
  EXPECT_EQ(l1->guid, "g-1");
  EXPECT_EQ(l1->map, "FarmMap");
  EXPECT_EQ(l1->quest.flipsArray(), (std::array<int, 3>{2, 4, 6}));
  EXPECT_EQ(l1->stackConfigItem, pyramid);
  EXPECT_EQ(l1->stackRequire, 2);
  EXPECT_EQ(Level::Load("L1"), l1);  // cached

  // A name that matches no formation (the lookup is case-sensitive) falls back to the first one.
  auto l2 = Level::Load("L2");
  ASSERT_TRUE(l2);
  EXPECT_EQ(l2->stackConfigItem, tower);
  EXPECT_EQ(l2->stackRequire, 3);

  // Bad fields are reported and keep their defaults; a level without a formation has no places.
  const int errorsBefore = ErrorCount();
  auto l3 = Level::Load("L3");
  ASSERT_TRUE(l3);
  EXPECT_EQ(ErrorCount(), errorsBefore + 2);
  EXPECT_EQ(l3->quest.flipsArray(), (std::array<int, 3>{0, 0, 0}));
  EXPECT_EQ(l3->stackRequire, 3);
  EXPECT_EQ(l3->stackConfigItem, nullptr);
  // The default stackRequire of 3 does not help here, since without a formation there are no
  // places to require.
  EXPECT_EQ(l3->GetRequireStackCount(0), 0);

  EXPECT_EQ(Level::Load("Gone"), nullptr);

  // The book is read from the files under the root set above, and its entries are the same cached
  // objects that Level::Load() returned.
  GameBook* book = GameBook::BookA();
  ASSERT_NE(book, nullptr);
  ASSERT_EQ(book->levels.size(), 3u);  // the missing level keeps its place
  EXPECT_EQ(book->levels[0], l1);
  EXPECT_EQ(book->levels[1], nullptr);
  EXPECT_EQ(book->GetLevel(2), l2);
  // The bonus list has a single level, so -1 wraps around to it.
  EXPECT_EQ(book->GetBonusLevel(-1), l3);
  EXPECT_FALSE(book->ValidateLevels());
  EXPECT_EQ(GameBook::BookPool(), nullptr);  // no pool book file

  fs::remove_all(root);
}

using Quest = RulesTest;

// Thresholds are inclusive: with 2, 4 and 6, three flips are still bronze and four are silver. The
// quest passes from silver upward, so bronze is a medal without a pass, and no flip count makes it
// report failure.
TEST_F(Quest, MedalThresholds) {
  LevelQuest q;
  q.bronzeFlips = 2;
  q.silverFlips = 4;
  q.goldenFlips = 6;
  LevelQuest::Tracker t(q);
  const std::pair<int, MedalType> cases[] = {
      {-1, MedalType::None},  {0, MedalType::None},   {1, MedalType::None}, {2, MedalType::Bronze},
      {3, MedalType::Bronze}, {4, MedalType::Silver}, {5, MedalType::Silver}, {6, MedalType::Gold},
      {20, MedalType::Gold},
  };
  for (auto [flips, medal] : cases) {
    EXPECT_EQ(t.GetMedal(flips), medal) << flips << " flips";
    // TrackFlip() adds to the running count, so without the reset each case would include the
    // flips of those before it.
    t.Reset();
    t.TrackFlip(flips);
    EXPECT_EQ(t.GetMedal(), medal) << flips << " tracked flips";
    EXPECT_EQ(t.AreConditionsPassing(), medal == MedalType::Silver || medal == MedalType::Gold);
    EXPECT_FALSE(t.AreConditionsFailing());
  }
  EXPECT_EQ(q.GetFlips(MedalType::None), 0);
  EXPECT_EQ(q.GetFlips(MedalType::Bronze), 2);
  EXPECT_EQ(q.GetFlips(MedalType::Silver), 4);
  EXPECT_EQ(q.GetFlips(MedalType::Gold), 6);
}

// A count that equals the threshold earns the medal, so a bronze threshold of 0 is met before the
// first flip.
TEST_F(Quest, ZeroThresholdGrantsTheMedalToAnyCount) {
  LevelQuest q;
  q.bronzeFlips = 0;
  q.silverFlips = 3;
  q.goldenFlips = 5;
  LevelQuest::Tracker t(q);
  EXPECT_EQ(t.GetMedal(), MedalType::Bronze);
  EXPECT_EQ(t.GetMedal(0), MedalType::Bronze);
}

// Progress is the tracked count divided by the gold threshold and held between 0 and 1: 3 of 6
// gives 0.5, while 14 of 6 gives 1.
TEST_F(Quest, ProgressTowardGold) {
  LevelQuest q;
  q.bronzeFlips = 2;
  q.silverFlips = 4;
  q.goldenFlips = 6;
  LevelQuest::Tracker t(q);
  EXPECT_FLOAT_EQ(t.GetProgress(), 0.0f);
  t.TrackFlip(3);
  EXPECT_FLOAT_EQ(t.GetProgress(), 0.5f);
  t.TrackFlip(2);
  EXPECT_EQ(t.flipped, 5);
  t.TrackFlip(9);
  EXPECT_FLOAT_EQ(t.GetProgress(), 1.0f);
  t.Reset();
  // A negative flip pushes the count below zero, but the progress must not follow it.
  t.TrackFlip(-2);
  EXPECT_FLOAT_EQ(t.GetProgress(), 0.0f);

  LevelQuest none;  // gold needs no flips
  // A gold threshold of 0 cannot serve as a divisor, so the goal counts as already reached.
  EXPECT_FLOAT_EQ(LevelQuest::Tracker(none).GetProgress(), 1.0f);
}

using Progression = RulesTest;

// By default the first bonus follows five normal levels and later ones come after every six more.
// Normal index 11 therefore has two bonuses before it and lands at 13; bonus index 1 lands at 5 +
// 7 = 12. A negative bonus index is treated as 0.
TEST_F(Progression, TotalLevelIndexWithDefaults) {
  GameConfig config;
  const std::tuple<int, LevelType, int> cases[] = {
      {0, LevelType::Normal, 0},  {4, LevelType::Normal, 4},  {5, LevelType::Normal, 6},
      {10, LevelType::Normal, 11}, {11, LevelType::Normal, 13}, {17, LevelType::Normal, 20},
      {0, LevelType::Bonus, 5},   {-1, LevelType::Bonus, 5},  {1, LevelType::Bonus, 12},
      {2, LevelType::Bonus, 19},
  };
  for (auto [index, type, total] : cases)
    EXPECT_EQ(config.CalculateTotalLevelIndex(index, type), total)
        << index << (type == LevelType::Bonus ? " bonus" : " normal");
}

TEST_F(Progression, TotalLevelIndexMatchesTheInterleavedSequence) {
  // The sequence of all levels: s normal levels, a bonus, then a bonus after every v normal ones.
  // Walk it position by position and check each level's total index against its position.
  for (auto [s, v] : {std::pair{5, 6}, std::pair{3, 2}, std::pair{1, 1}, std::pair{0, 4}}) {
    GameConfig config;
    config.bonusStartLevel = s;
    config.bonusIntervalLevel = v;
    int normal = 0, bonus = 0, normalsSinceBonus = 0;
    for (int total = 0; total < 80; ++total) {
      // The first bonus depends on how many normal levels have been played in total, and each
      // later one on how many came since the last bonus.
      const bool bonusHere = bonus == 0 ? normal == s : normalsSinceBonus == v;
      if (bonusHere) {
        EXPECT_EQ(config.CalculateTotalLevelIndex(bonus, LevelType::Bonus), total)
            << "s=" << s << " v=" << v << " bonus " << bonus;
        ++bonus;
        normalsSinceBonus = 0;
      } else {
        EXPECT_EQ(config.CalculateTotalLevelIndex(normal, LevelType::Normal), total)
            << "s=" << s << " v=" << v << " normal " << normal;
        ++normal;
        ++normalsSinceBonus;
      }
    }
  }
}

// An interval of 0 acts like 1. Normal index 7 has one bonus at the start point and (7 - 5) / 1 =
// 2 after it, giving 10; bonus index 2 lies two steps of 2 past position 5, giving 9.
TEST_F(Progression, ZeroIntervalDoesNotDivideByZero) {
  GameConfig config;
  config.bonusIntervalLevel = 0;
  EXPECT_EQ(config.CalculateTotalLevelIndex(7, LevelType::Normal), 7 + 2 + 1);
  EXPECT_EQ(config.CalculateTotalLevelIndex(2, LevelType::Bonus), 5 + 2 * 2);
}

// The scale comes from the entry with the lowest level strictly above the index, whatever the
// order of the table, and is 1 when no entry is left. With levels 1 and 2, index 0 takes 0.4,
// index 1 takes 0.6 and index 2 gets 1.
TEST_F(Progression, DifficultyScale) {
  GameConfig config;
  EXPECT_FLOAT_EQ(config.GetDifficultyScale(0), 1.0f);  // empty table
  config.difficultyScales = {{2, 0.6f}, {1, 0.4f}};
  const std::pair<int, float> cases[] = {{-5, 0.4f}, {0, 0.4f}, {1, 0.6f}, {2, 1.0f}, {30, 1.0f}};
  for (auto [index, value] : cases) EXPECT_FLOAT_EQ(config.GetDifficultyScale(index), value) << index;

  // Out of order and with a repeated level: index 0 must find level 2 behind level 3 and take its
  // first entry, 0.6, not 0.9.
  config.difficultyScales = {{3, 0.7f}, {2, 0.6f}, {2, 0.9f}};  // first among equal levels
  EXPECT_FLOAT_EQ(config.GetDifficultyScale(0), 0.6f);
  EXPECT_FLOAT_EQ(config.GetDifficultyScale(2), 0.7f);
}

// Pins the shipped tuning values, so an edit to the content file that changes progression or
// difficulty shows up here.
TEST_F(Progression, ShippedGameConfig) {
  UseShippedContent();
  GameConfig* config = GameConfig::Instance();
  ASSERT_NE(config, nullptr);
  EXPECT_EQ(ErrorCount(), 0);
  EXPECT_EQ(config->bonusStartLevel, 5);
  EXPECT_EQ(config->bonusIntervalLevel, 6);
  EXPECT_EQ(config->swingGuideEasyLevel, 10);
  EXPECT_FLOAT_EQ(config->GetDifficultyScale(0), 0.35f);
  EXPECT_FLOAT_EQ(config->GetDifficultyScale(1), 0.75f);
  EXPECT_FLOAT_EQ(config->GetDifficultyScale(2), 1.0f);
  ASSERT_NE(ABTestConfig::Instance(), nullptr);
  EXPECT_FALSE(ABTestConfig::Instance()->UsePool);
}

// A content root without the asset files gives null from Instance() instead of an object filled
// with defaults, so callers must check the pointer.
TEST_F(Progression, MissingConfigAssetIsNull) {
  engine::Resources::SetRoot((std::filesystem::temp_directory_path() / "tumblora-no-content").string());
  EXPECT_EQ(GameConfig::Instance(), nullptr);
  EXPECT_EQ(StackResources::Instance(), nullptr);
  EXPECT_EQ(ContentManager::Instance(), nullptr);
  // Callers that need a value fall back to the defaults.
  StringResources::ContactRecord swingSkip{PartType::Arms, true, SwingBar::HintFor(PartType::Arms, true), true, false};
  // The callback returns a constant, which keeps the chosen text the same on each run.
  EXPECT_EQ(StringResources::GetSpecialExpresions({swingSkip}, 10, [] { return 0.99f; }),
            std::optional<std::string>("Grab swing with your hands"));
}
