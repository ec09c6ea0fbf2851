// tumblora-sim --check-levels, run as a level designer runs it: on the shipped content (no problem)
// and on a small broken content folder (each kind of problem found, exit code 1).
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/LevelChecker.h"

namespace {

// Runs the level check as a child process and tests its exit code and the JSON lines it prints.
// CheckLevels starts the command through a shell and gathers both into a CheckRun; an exit code of
// -1 means that it could not be started or did not end normally. The broken-folder test first
// writes its books, levels and maps with Write, then groups the reported problems by level name to
// compare them with what it planted. The last test starts no process: it hands single flights
// straight to the checker and looks at whether a complaint comes back.
struct CheckRun {
  int exitCode = -1;
  std::vector<nlohmann::json> lines;
};

// The shell splits extra into words, so an option and its value can be passed in one string.
CheckRun CheckLevels(const std::string& extra) {
  CheckRun run;
  // Through the emulator when the build is for another machine.
  const std::string prefix = TUMBLORA_RUN_PREFIX[0] ? std::string(TUMBLORA_RUN_PREFIX) + " " : "";
  // Dropping the error stream keeps the command's log out of the test's output; only standard
  // output is parsed.
  const std::string cmd = prefix + std::string(TUMBLORA_BIN_DIR) + "/tumblora-sim --check-levels " + extra + " 2>/dev/null";
  std::FILE* p = popen(cmd.c_str(), "r");
  if (!p) return run;
  char buf[8192];
  while (std::fgets(buf, sizeof buf, p)) run.lines.push_back(nlohmann::json::parse(buf));
  // pclose waits for the child and returns a wait status, not the exit code itself: exit code 1
  // typically arrives as 256. The code may be taken out only after a normal exit.
  const int status = pclose(p);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

void Write(const std::filesystem::path& file, const std::string& text) {
  std::filesystem::create_directories(file.parent_path());
  // The temporary stream closes at the end of this statement, so the text is on file before a
  // child process reads it.
  std::ofstream(file) << text;
}

}  // namespace

TEST(LevelCheck, TheShippedBooksHaveNoProblem) {
  const CheckRun run = CheckLevels("");
  ASSERT_EQ(run.exitCode, 0);
  ASSERT_FALSE(run.lines.empty());
  for (const auto& l : run.lines) EXPECT_EQ(l.at("event"), "check_summary") << l.dump();
  EXPECT_EQ(run.lines.back().at("problems"), 0);
  // A checker that loaded no levels would also report no problems, so the count has to be checked
  // too.
  EXPECT_GE(run.lines.back().at("levels").get<int>(), 15);
}

TEST(LevelCheck, ABrokenFolderReportsEveryKindOfProblem) {
  // mkdtemp writes the folder's name over the six X's, so this has to be a writable array, not a
  // pointer to a literal.
  char tmpl[] = "/tmp/tumblora-check-XXXXXX";
  const std::filesystem::path dir = mkdtemp(tmpl);
  const std::filesystem::path shipped = std::filesystem::path(TUMBLORA_SOURCE_DIR) / "content" / "resources";
  std::filesystem::create_directories(dir / "resources");
  // Only the shared configuration is copied. Books, levels and maps are written below, so the
  // problems found are the ones planted here.
  for (const char* asset : {"StackResources", "CheerRigConfig", "EnvironmentConfig", "GameConfig"})
    std::filesystem::copy_file(shipped / (std::string(asset) + ".json"), dir / "resources" / (std::string(asset) + ".json"));
  // No file is written for the bonus level Missing, which is what makes it a missing level.
  Write(dir / "resources/GameBook.json",
        R"({"levels": ["Good", "NoMap", "NoFormation", "Broken"], "bonusLevels": ["Missing"]})");
  // Good is named a second time here, yet the summary is still expected to count five levels.
  Write(dir / "resources/GameBook_Pool.json", R"({"levels": ["Good"], "bonusLevels": []})");
  // Quest and stack size are the same for every level, so the levels differ only in their map and
  // formation.
  auto level = [&](const char* name, const char* map, const char* formation) {
    Write(dir / "levels" / (std::string(name) + ".json"),
          std::string(R"({"map": ")") + map + R"(", "quest": {"flips": [1, 2, 3]}, "stackConfigItem": ")" + formation +
              R"(", "stackRequire": 2})");
  };
  level("Good", "Good", "Pyramid3");
  level("NoMap", "Nowhere", "Pyramid3");
  level("NoFormation", "Good", "Pyramid99");
  level("Broken", "Broken", "Pyramid3");
  const std::string ground = R"({"type": "Ground", "position": [0, 0, 20], "params": {"size": [16, 1, 80]}})";
  Write(dir / "maps/Good.json", R"({"theme": "Plain", "localStackNearest": [0, 0, 28], "objects": [)" + ground +
                                    R"(, {"type": "Trampoline", "name": "T1", "position": [0, 0, 15]}]})");
  // A template nobody makes; two trampolines listed against the track; the second jump aimed back
  // at the start; a platform standing where the stack goes.
  Write(dir / "maps/Broken.json", R"({"theme": "Farm", "localStackNearest": [0, 0, 28],
      "trackObjects": ["T2", "T1"], "objects": [)" + ground + R"(,
      {"type": "Windmill", "position": [5, 0, 10]},
      {"type": "Trampoline", "name": "T1", "position": [0, 0, 12]},
      {"type": "Trampoline", "name": "T2", "position": [0, 0, 20]},
      {"type": "FakeGroundPlatform", "position": [0, 0, 28.5]}]})");

  const CheckRun run = CheckLevels("--content " + dir.string());
  EXPECT_EQ(run.exitCode, 1);
  // A set per level merges repeats, so a problem reported for several objects counts once.
  std::map<std::string, std::set<std::string>> byLevel;
  for (const auto& l : run.lines)
    if (l.at("event") == "level_problem") byLevel[l.at("name").get<std::string>()].insert(l.at("problem").get<std::string>());
  // count adds no entry, whereas the [] used below creates an empty set for a level without
  // problems, so an unreported problem shows up as a mismatch.
  EXPECT_EQ(byLevel.count("Good"), 0u) << "a sound level has no problem";
  EXPECT_EQ(byLevel["NoMap"], std::set<std::string>{"missing_map"});
  EXPECT_EQ(byLevel["NoFormation"], std::set<std::string>{"missing_formation"});
  EXPECT_EQ(byLevel["Missing"], std::set<std::string>{"missing_level"});
  // Windmill is the unknown template. Listing T2 at z 20 before T1 at z 12 breaks the track order
  // and makes the jump between them run backwards. The platform at z 28.5 is half a unit from the
  // stack at z 28.
  EXPECT_EQ(byLevel["Broken"],
            (std::set<std::string>{"unknown_template", "track_order", "unreachable_jump", "formation_overlap"}));
  ASSERT_FALSE(run.lines.empty());
  EXPECT_EQ(run.lines.back().at("event"), "check_summary");
  EXPECT_EQ(run.lines.back().at("levels"), 5);
  std::filesystem::remove_all(dir);
}

TEST(LevelCheck, AFlipJumpReachesATargetAheadWithTimeForOneTurn) {
  struct Case {
    const char* what;
    engine::Vector3 from, to;
    // Gravity is given as a positive amount. The spin sets the time for a turn: at 800 degrees a
    // second it takes 360 / 800 = 0.45 s.
    float gravity, apex, spin;
    bool reachable;
  };
  const Case cases[] = {
      {"an ordinary jump", {0, 1, 6.4f}, {0, 1.45f, 16.5f}, 5.75f, 2.5f, 800, true},
      {"a target behind", {0, 1, 16}, {0, 1, 12}, 5.75f, 2.5f, 800, false},
      {"a target straight above", {0, 1, 10}, {0, 6, 10}, 5.75f, 2.5f, 800, false},
      // Heavy gravity and a flat hop: 2 x sqrt(2 x 0.1 / 60) = 0.115 s, short of 0.125 + 0.45.
      {"a flight too short for a turn", {0, 1, 0}, {0, 1, 2}, 60, 0.1f, 800, false},
      {"the same hop under the bonus gravity", {0, 1, 0}, {0, 1, 2}, 2.75f, 0.6f, 800, true},
  };
  // By the same formula, the bonus-gravity hop lasts 2 x sqrt(2 x 0.6 / 2.75) = 1.32 s, well over
  // the 0.575 s needed, so it passes over the same distance.
  for (const Case& c : cases) {
    LevelChecker::Flight f;
    f.from = c.from;
    f.to = c.to;
    f.gravity = c.gravity;
    f.apexHeight = c.apex;
    f.spinDegPerSec = c.spin;
    // The checker returns its complaint as text, empty when the flight can be made, so the same
    // call also explains a failure.
    EXPECT_EQ(LevelChecker::CheckFlight(f).empty(), c.reachable) << c.what << ": " << LevelChecker::CheckFlight(f);
  }
}
