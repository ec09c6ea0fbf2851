// A damaged store or a garbage configuration file must cost nothing but a clear log line:
// the game still boots into the game scene and plays the first level.
#include <filesystem>
#include <fstream>

#include "ScenarioFixture.h"
#include "economy/CoinConfig.h"
#include "economy/GamePrefs.h"
#include "engine/core/Resources.h"
#include "game/GameController.h"

namespace fs = std::filesystem;

namespace {
// Starts the game on a broken store or a broken configuration file and checks that it logs the
// fault and goes on with fresh progress or defaults. The tests work in temporary folders: one
// holds a garbage database as the data folder, the others hold a copy of the content with
// CoinConfig.json overwritten. Where the content root is switched, the cached CoinConfig is reset
// after the switch, and again once the old root is back.
fs::path FreshDir(const std::string& name) {
  fs::path d = fs::temp_directory_path() / ("tumblora-" + name + "-" + std::to_string(::getpid()));
  fs::remove_all(d);
  fs::create_directories(d);
  return d;
}

void WriteFile(const fs::path& p, const std::string& text) {
  // Binary mode writes the bytes unchanged, and the stream closes on return, so the file is
  // complete before the game opens it.
  std::ofstream out(p, std::ios::binary);
  out << text;
}

bool LoggedError(const std::string& needle) { return engine::Log::Contains(engine::LogLevel::Error, needle); }
}  // namespace

class DamagedData : public Scenario {
 protected:
  // Being in the right scene is not enough: the controller must also reach Playing before
  // StepUntil gives up, which it reports as a negative number.
  bool PlaysFirstLevel() {
    int frames = StepUntil([] {
      GameController* gc = GameController::Current();
      return gc && gc->gameState == GameController::State::Playing;
    });
    return frames >= 0 && InScene(Application::GameSceneName);
  }
};

TEST_F(DamagedData, GarbageDatabaseIsMovedAsideAndTheGameStartsFresh) {
  fs::path dir = FreshDir("damaged-db");
  std::string garbage(4096, '\x5a');
  garbage.append("not a database at all");
  WriteFile(dir / "tumblora.db", garbage);

  Application::Options options;
  options.dataDir = dir.string();
  Boot(options);
  EXPECT_TRUE(LoggedError((dir / "tumblora.db").string())) << "the error names the file";
  EXPECT_TRUE(PlaysFirstLevel());
  EXPECT_EQ(GamePrefs::LastFinishedLevel(), -1) << "fresh-install progress";

  // Only names that begin with the prefix count, so the new tumblora.db is left out. Exactly one
  // match means that the bad file was kept once and not overwritten.
  int kept = 0;
  for (auto& e : fs::directory_iterator(dir))
    if (e.path().filename().string().find("tumblora.db.damaged-") == 0) ++kept;
  EXPECT_EQ(kept, 1) << "the damaged file is kept beside the new one";
  // The game is taken down before its data folder is removed, because it may still use the store
  // until then.
  eng.reset();
  app.reset();
  fs::remove_all(dir);
}

TEST_F(DamagedData, GarbageConfigurationFileFallsBackToDefaults) {
  fs::path content = FreshDir("damaged-content");
  fs::copy(engine::Resources::Root(), content, fs::copy_options::recursive);
  WriteFile(content / "resources" / "CoinConfig.json", "{ \"basicAdsMultiplier\": [}}} garbage");
  const std::string oldRoot = engine::Resources::Root();
  engine::Resources::SetRoot(content.string());
  // Drops any configuration already loaded from the shipped content; otherwise the garbage file
  // would never be read.
  CoinConfig::Reset();

  Boot(Application::Options{});
  EXPECT_TRUE(PlaysFirstLevel());
  ASSERT_NE(CoinConfig::Instance(), nullptr) << "a malformed file still gives the defaults";
  EXPECT_TRUE(LoggedError((content / "resources" / "CoinConfig.json").string() + ": malformed JSON"));
  // Nothing in the file can be used, so both values are the built-in defaults, including the 15
  // that the next test replaces with 20.
  EXPECT_EQ(CoinConfig::Instance()->basicAdsMultiplier, 5);
  EXPECT_EQ(CoinConfig::Instance()->startDailyCoin, 15);

  eng.reset();
  app.reset();
  // The root goes back before the reset, so that the next use of CoinConfig loads the shipped file
  // and not these defaults.
  engine::Resources::SetRoot(oldRoot);
  CoinConfig::Reset();
  fs::remove_all(content);
}

TEST_F(DamagedData, FieldOfTheWrongTypeIsNamedAndKeepsItsDefault) {
  fs::path content = FreshDir("wrong-field");
  fs::copy(engine::Resources::Root(), content, fs::copy_options::recursive);
  WriteFile(content / "resources" / "CoinConfig.json", R"({"basicAdsMultiplier": "five", "startDailyCoin": 20})");
  const std::string oldRoot = engine::Resources::Root();
  engine::Resources::SetRoot(content.string());
  CoinConfig::Reset();

  // No boot is needed here: asking for the instance loads the file from the current root.
  ASSERT_NE(CoinConfig::Instance(), nullptr);
  EXPECT_EQ(CoinConfig::Instance()->basicAdsMultiplier, 5);
  // 20 differs from the default of 15, which shows that the good field was read although the one
  // before it was refused.
  EXPECT_EQ(CoinConfig::Instance()->startDailyCoin, 20);
  EXPECT_TRUE(LoggedError("field 'basicAdsMultiplier' should be an integer"));

  engine::Resources::SetRoot(oldRoot);
  CoinConfig::Reset();
  fs::remove_all(content);
}
