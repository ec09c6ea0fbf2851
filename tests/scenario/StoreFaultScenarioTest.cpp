// The game started on a data folder that refuses its store in each way a phone can: it starts from
// the saved progress that still reads, plays, and keeps what the player earns for the session.
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>

#include "ScenarioFixture.h"
#include "app/Bot.h"
#include "economy/GamePrefs.h"
#include "engine/store/KeyValueStore.h"
#include "game/CheerStatus.h"
#include "game/GameController.h"
#include "game/LevelRoot.h"
#include "support/FaultyVfs.h"
#include "support/StoreDamage.h"

namespace fs = std::filesystem;

namespace {

constexpr int kSavedLevel = 2;  // the last normal level won
constexpr int kSavedCoins = 345;
constexpr int kSavedKeys = 2;
constexpr int kFillers = 15;  // with the four above: 19 rows, one leaf page

// Runs before a fault is set. The store handle goes out of scope at the end, so the fault is
// applied to a file that this function no longer uses.
void SaveProgress(const std::string& dir) {
  auto s = engine::KeyValueStore::Open(dir);
  s->SetInt(GamePrefs::CoinKey, kSavedCoins);
  s->SetInt(GamePrefs::LastFinishedLevelKey, kSavedLevel);
  s->SetInt(GamePrefs::LastPlayedLevelKey, kSavedLevel + 1);
  s->SetInt(GamePrefs::ChestKeysKey, kSavedKeys);
  for (int i = 0; i < kFillers; ++i) s->SetInt("ZZ_" + std::to_string(10 + i), i);  // sort after the progress
}

// Holds an exclusive transaction on the file from a second connection for as long as it lives. The
// inserted row is rolled back at the end and so does not stay in the saved data.
struct Holder {
  explicit Holder(const std::string& file) {
    sqlite3_open(file.c_str(), &db);
    locked = sqlite3_exec(db, "BEGIN EXCLUSIVE; INSERT OR REPLACE INTO kv VALUES ('HOLDER', 0, 1)", nullptr, nullptr,
                          nullptr) == SQLITE_OK;
  }
  ~Holder() {
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db);
  }
  sqlite3* db = nullptr;
  bool locked = false;
};

struct FaultCase {
  const char* name;
  FaultyVfs::Faults faults;
  // The returned pointer keeps the fault's owner alive and, though its type is erased, still runs
  // Holder's own destructor. Null means that nothing has to be kept.
  std::function<std::shared_ptr<void>(const std::string& dir)> apply;
  engine::StoreProblem problem;  // said at start or at the first refused write
};

std::shared_ptr<void> Nothing(const std::string&) { return nullptr; }

class StoreFault : public Scenario, public ::testing::WithParamInterface<FaultCase> {
 protected:
  void SetUp() override {
    Scenario::SetUp();
    FaultyVfs::Register();
    // The process id keeps test processes running side by side out of each other's folders;
    // leftovers under the same id are removed first.
    dir = (fs::temp_directory_path() / ("tumblora-storefault-" + std::to_string(::getpid()))).string();
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override {
    // The order matters: engine and application stop first, then the store is let go, then the
    // faults are lifted, and the files are deleted last.
    Scenario::TearDown();
    engine::PlayerPrefs::Use(nullptr);
    FaultyVfs::Clear();
    fs::remove_all(dir);
  }
  std::string dir;
};

TEST_P(StoreFault, StartsFromTheSavedProgressAndPlays) {
  const FaultCase& c = GetParam();
  SaveProgress(dir);
  // Applied after the progress is saved and before the game opens the file. The local lives to the
  // end of the test body, so a lock is held for the whole run and released before TearDown.
  std::shared_ptr<void> fault = c.apply(dir);
  FaultyVfs::Set(c.faults);

  Application::Options options;
  options.dataDir = dir;
  options.store.vfs = FaultyVfs::kName;
  Boot(options);
  ASSERT_GE(StepUntil([] {
              GameController* gc = GameController::Current();
              return gc && gc->gameState == GameController::State::Playing && gc->activeRoot.Get();
            }),
            0)
      << "the game never started a level";

  EXPECT_EQ(GamePrefs::LastFinishedLevel(), kSavedLevel);
  EXPECT_EQ(GamePrefs::ChestKeys(), kSavedKeys);
  EXPECT_GE(GamePrefs::Coin(), kSavedCoins) << "saved coins (a daily coin may come on top)";
  LevelRoot* root = GameController::Current()->activeRoot.Get();
  EXPECT_EQ(root->levelIndex, kSavedLevel + 1) << "the level after the last one won";
  EXPECT_EQ(root->levelType, LevelType::Normal);

  // A run is played and its medal is kept for the session.
  auto bot = Bot::Make(Bot::Kind::Gold, 1);
  bot->perform = [](const PlayerAction& a) { Bot::Apply(a); };
  unsigned long long frame = 0;
  // The condition runs before each step, so the bot acts once per frame, ahead of the engine. It
  // is checked up to 3001 times, the last time after the final step.
  int frames = StepUntil([&] {
    bot->BeforeFrame(frame++);
    GameController* gc = GameController::Current();
    LevelRoot* r = gc ? gc->activeRoot.Get() : nullptr;
    return r && !r->GetStackedMedals().empty();
  }, 3000);
  ASSERT_GE(frames, 0) << "no cheerleader was stacked";
  EXPECT_FALSE(GamePrefs::LastPlayedStacked().empty()) << "the stacked medal reads back";

  // Read after the run and not right after the boot, because some faults show up first when a
  // write is refused.
  engine::StoreStatus status = engine::PlayerPrefs::Store().Status();
  EXPECT_EQ(status.problem, c.problem) << status.reason;
  if (c.problem != engine::StoreProblem::None) {
    EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Error, "Store: database " + dir + "/tumblora.db is " +
                                                                   engine::ToString(c.problem)));
  }
  int aside = 0;
  for (const auto& e : fs::directory_iterator(dir)) {
    const std::string name = e.path().filename().string();
    // A database set aside may have -wal and -shm files beside it; leaving those out counts it
    // once.
    if (name.starts_with("tumblora.db.damaged-") && !name.ends_with("-wal") && !name.ends_with("-shm")) ++aside;
  }
  // The case name is a C string, so it is turned into a std::string to compare the text and not
  // the address.
  EXPECT_EQ(aside, c.name == std::string("OneDamagedCellPointer") ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, StoreFault,
    ::testing::Values(
        FaultCase{"ReadOnlyFile", {.readOnlyDatabase = true}, Nothing, engine::StoreProblem::ReadOnly},
        FaultCase{"ForeignOwner", {.readOnlyDatabase = true},
                  [](const std::string& d) -> std::shared_ptr<void> {
                    // Changing the owner needs root. Without it, the read-only flag of this case
                    // has to produce the fault alone.
                    if (::geteuid() == 0) {
                      EXPECT_EQ(::chown((d + "/tumblora.db").c_str(), 65534, 65534), 0);
                    }
                    return nullptr;
                  },
                  engine::StoreProblem::ReadOnly},
        FaultCase{"LockedBySecondConnection", {},
                  [](const std::string& d) -> std::shared_ptr<void> {
                    auto h = std::make_shared<Holder>(d + "/tumblora.db");
                    EXPECT_TRUE(h->locked);
                    return h;
                  },
                  engine::StoreProblem::Locked},
        FaultCase{"OneDamagedCellPointer", {},
                  [](const std::string& d) -> std::shared_ptr<void> {
                    // This case expects no problem in the store's status, yet one set-aside
                    // database in the folder.
                    EXPECT_TRUE(DamageOneCellPointer(d + "/tumblora.db"));
                    return nullptr;
                  },
                  engine::StoreProblem::None},
        FaultCase{"FullDisk", {.diskFull = true}, Nothing, engine::StoreProblem::NoSpace},
        FaultCase{"ReadOnlyFolder", {.readOnlyFolder = true}, Nothing, engine::StoreProblem::ReadOnly}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
