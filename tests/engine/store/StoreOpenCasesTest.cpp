// Every way a phone's data folder can refuse the store, with saved progress in it: nothing that
// reads is lost, changes stay readable for the session, the problem is said once with the path and
// its kind, and what was held back reaches the file once the fault is gone.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/TempDir.h"
#include "engine/core/Log.h"
#include "engine/store/KeyValueStore.h"
#include "support/FaultyVfs.h"
#include "support/StoreDamage.h"

using engine::KeyValueStore;
using engine::Log;
using engine::LogLevel;
using engine::StoreProblem;
namespace fs = std::filesystem;

namespace {

constexpr int kRows = 19;
std::string RowKey(int i) { return "KEY_" + std::string(i < 10 ? "0" : "") + std::to_string(i); }
int RowValue(int i) { return 100 + i * 7; }

// Saved progress: 19 rows in one leaf page.
void FillProgress(const TempDir& dir) {
  auto s = KeyValueStore::Open(dir.Path());
  for (int i = 0; i < kRows; ++i) s->SetInt(RowKey(i), RowValue(i));
}

int ErrorLines(const std::string& needle) {
  int n = 0;
  for (const auto& e : Log::Entries())
    if (e.level == LogLevel::Error && e.text.find(needle) != std::string::npos) ++n;
  return n;
}

std::string LogText() {
  std::string out;
  for (const auto& e : Log::Entries()) out += e.text + "\n";
  return out;
}

void DamageOneCell(const TempDir& dir) {
  ASSERT_TRUE(DamageOneCellPointer(dir.File("tumblora.db"))) << "page 2 should be the table's only leaf";
}

// A second connection, as another process would hold it.
class Holder {
 public:
  Holder(const std::string& file, bool lockingModeExclusive) {
    sqlite3_open(file.c_str(), &db_);
    if (lockingModeExclusive) sqlite3_exec(db_, "PRAGMA locking_mode=EXCLUSIVE", nullptr, nullptr, nullptr);
    locked_ = sqlite3_exec(db_, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK &&
              sqlite3_exec(db_, "INSERT OR REPLACE INTO kv VALUES ('HOLDER', 0, 1)", nullptr, nullptr, nullptr) ==
                  SQLITE_OK;
  }
  ~Holder() {
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db_);
  }
  bool locked_ = false;

 private:
  sqlite3* db_ = nullptr;
};

struct OpenCase {
  const char* name;
  bool filled;                       // saved progress is there before the fault
  FaultyVfs::Faults faults;          // while the store is open
  std::function<std::shared_ptr<void>(const TempDir&)> apply;  // the fault's setup; reset ends it
  StoreProblem problem;              // what the store reports once it has tried to write
  int unreadableRows;                // rows the fault itself destroyed
  bool savesLater;                   // changes reach the file once the fault is gone
  bool movedAside;                   // the file is damaged and kept beside a fresh one
};

std::shared_ptr<void> Nothing(const TempDir&) { return nullptr; }

class StoreOpenCase : public ::testing::TestWithParam<OpenCase> {
 protected:
  void SetUp() override {
    FaultyVfs::Register();
    Log::SetEcho(false);
  }
  void TearDown() override {
    FaultyVfs::Clear();
    Log::SetEcho(true);
  }
};

TEST_P(StoreOpenCase, KeepsEverythingThatReadsAndSavesWhenItCan) {
  const OpenCase& c = GetParam();
  TempDir dir;
  const std::string db = dir.File("tumblora.db");
  if (c.filled) FillProgress(dir);
  std::shared_ptr<void> fault = c.apply(dir);
  const std::string before = c.filled ? ReadAll(db) : "";
  FaultyVfs::Set(c.faults);
  Log::ClearRing();

  auto s = KeyValueStore::Open(dir.Path(), {FaultyVfs::kName});
  EXPECT_EQ(s->Path(), db);

  int readable = 0;
  for (int i = 0; c.filled && i < kRows; ++i)
    if (s->GetInt(RowKey(i), -1) == RowValue(i)) ++readable;
  EXPECT_EQ(readable, c.filled ? kRows - c.unreadableRows : 0) << "rows that read must all be kept\n" << LogText();

  auto t0 = std::chrono::steady_clock::now();
  s->SetInt("COIN", 2000);
  s->SetString("LEVEL_STACKED", "1,3");
  s->DeleteKey(RowKey(0));
  double writeSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  EXPECT_LT(writeSeconds, 0.5) << "a refused write must not hold up the frame";
  EXPECT_EQ(s->GetInt("COIN"), 2000);
  EXPECT_EQ(s->GetString("LEVEL_STACKED"), "1,3");
  EXPECT_FALSE(s->HasKey(RowKey(0)));

  EXPECT_EQ(s->Status().problem, c.problem) << s->Status().reason;
  EXPECT_EQ(s->IsPersistent(), c.problem == StoreProblem::None);
  if (c.problem != StoreProblem::None) {
    EXPECT_EQ(ErrorLines("Store: database " + db + " is " + engine::ToString(c.problem)), 1)
        << "said once, with the path and the kind";
  }
  std::vector<std::string> aside = DamagedFiles(dir.Path());
  if (c.movedAside) {
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_TRUE(ReadAll(aside[0]) == before) << "the damaged file is kept as it was";
  } else {
    EXPECT_TRUE(aside.empty()) << "a file that reads is never moved aside";
  }

  // The fault goes away (permissions fixed, space freed, the other process lets go).
  FaultyVfs::Clear();
  fault.reset();
  EXPECT_EQ(s->RetryNow(), c.savesLater);
  s.reset();

  auto reopened = KeyValueStore::Open(dir.Path());
  if (c.savesLater) {
    EXPECT_EQ(reopened->GetInt("COIN"), 2000);
    EXPECT_EQ(reopened->GetString("LEVEL_STACKED"), "1,3");
    EXPECT_FALSE(reopened->HasKey(RowKey(0)));
    for (int i = 1; c.filled && i < kRows; ++i)
      if (i != 5 || c.unreadableRows == 0) {
        EXPECT_EQ(reopened->GetInt(RowKey(i), -1), RowValue(i)) << RowKey(i);
      }
  } else {
    // The file could not be read: it is left exactly as it was, progress intact.
    EXPECT_FALSE(reopened->HasKey("COIN"));
    for (int i = 0; i < kRows; ++i) EXPECT_EQ(reopened->GetInt(RowKey(i), -1), RowValue(i)) << RowKey(i);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Faults, StoreOpenCase,
    ::testing::Values(
        OpenCase{"ReadOnlyFile", true, {.readOnlyDatabase = true}, Nothing, StoreProblem::ReadOnly, 0, true, false},
        OpenCase{"ForeignOwner", true, {.readOnlyDatabase = true},
                 [](const TempDir& d) -> std::shared_ptr<void> {
                   // Root may chown; anyone else cannot, and then the read-only fault alone plays it.
                   if (::geteuid() == 0) {
                     EXPECT_EQ(::chown(d.File("tumblora.db").c_str(), 65534, 65534), 0);
                   }
                   return nullptr;
                 },
                 StoreProblem::ReadOnly, 0, true, false},
        OpenCase{"WriteLockedBySecondConnection", true, {},
                 [](const TempDir& d) -> std::shared_ptr<void> {
                   auto h = std::make_shared<Holder>(d.File("tumblora.db"), false);
                   EXPECT_TRUE(h->locked_);
                   return h;
                 },
                 StoreProblem::Locked, 0, true, false},
        OpenCase{"ExclusivelyLockedBySecondConnection", true, {},
                 [](const TempDir& d) -> std::shared_ptr<void> {
                   auto h = std::make_shared<Holder>(d.File("tumblora.db"), true);
                   EXPECT_TRUE(h->locked_);
                   return h;
                 },
                 StoreProblem::Locked, kRows, false, false},
        OpenCase{"OneDamagedCellPointer", true, {},
                 [](const TempDir& d) -> std::shared_ptr<void> {
                   DamageOneCell(d);
                   return nullptr;
                 },
                 StoreProblem::None, 1, true, true},
        OpenCase{"ReadOnlyFolderWithProgress", true, {.readOnlyFolder = true}, Nothing, StoreProblem::ReadOnly, 0, true,
                 false},
        OpenCase{"FullDiskWithProgress", true, {.diskFull = true}, Nothing, StoreProblem::NoSpace, 0, true, false},
        OpenCase{"FullDiskFreshInstall", false, {.diskFull = true}, Nothing, StoreProblem::NoSpace, 0, true, false},
        OpenCase{"ReadOnlyFolderFreshInstall", false, {.readOnlyFolder = true}, Nothing, StoreProblem::ReadOnly, 0, true,
                 false}),
    [](const auto& info) { return std::string(info.param.name); });

// The same full disk from the kernel: a file-size limit of zero in a child process.
TEST(StoreOpenFullDisk, FileSizeLimitAtStartKeepsProgressReadable) {
  TempDir dir;
  FillProgress(dir);
  const std::string before = ReadAll(dir.File("tumblora.db"));
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    Log::SetEcho(false);
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit none{0, 0};
    if (setrlimit(RLIMIT_FSIZE, &none) != 0) _exit(10);
    auto s = KeyValueStore::Open(dir.Path());
    for (int i = 0; i < kRows; ++i)
      if (s->GetInt(RowKey(i), -1) != RowValue(i)) _exit(11);
    s->SetInt("COIN", 77);
    s->SetString("LEVEL_STACKED", std::string(20000, '1'));  // needs new pages
    if (s->GetInt("COIN") != 77) _exit(12);
    if (s->Status().problem != StoreProblem::NoSpace && !s->IsPersistent()) _exit(13);
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status)) << "the child died of a signal";
  EXPECT_EQ(WEXITSTATUS(status), 0);
  auto s = KeyValueStore::Open(dir.Path());
  for (int i = 0; i < kRows; ++i) EXPECT_EQ(s->GetInt(RowKey(i), -1), RowValue(i)) << RowKey(i);
  EXPECT_TRUE(DamagedFiles(dir.Path()).empty());
}

}  // namespace
