// What the store does with a database it cannot use: damaged files are moved aside and kept, a brief
// lock at open is waited for, and without any database the values stay in memory.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>
#include <vector>

#include "support/TempDir.h"
#include "support/StoreDamage.h"
#include "engine/core/Log.h"
#include "engine/store/KeyValueStore.h"

using engine::KeyValueStore;
using engine::Log;
using engine::LogLevel;
namespace fs = std::filesystem;

namespace {

void Exec(sqlite3* db, const char* sql) {
  char* err = nullptr;
  ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
}

// A real store file with enough rows to span many pages.
void MakeFilledStore(const TempDir& dir) {
  auto s = KeyValueStore::Open(dir.Path());
  for (int i = 0; i < 400; ++i) s->SetString("KEY_" + std::to_string(i), std::string(200, 'a' + i % 26));
}

struct DamageCase {
  const char* name;
  std::function<void(const TempDir&)> make;
  bool isFile;  // the thing in the way is a file whose bytes can be compared afterwards
};

class DamagedDatabase : public ::testing::TestWithParam<DamageCase> {};

TEST_P(DamagedDatabase, IsMovedAsideKeptLoggedAndReplaced) {
  TempDir dir;
  const std::string db = dir.File("tumblora.db");
  GetParam().make(dir);
  std::string before = GetParam().isFile ? ReadAll(db) : "";
  Log::ClearRing();

  auto s = KeyValueStore::Open(dir.Path());

  ASSERT_TRUE(s->IsPersistent());
  EXPECT_EQ(s->Path(), db);
  std::vector<std::string> aside = DamagedFiles(dir.Path());
  ASSERT_EQ(aside.size(), 1u);
  if (GetParam().isFile) {
    EXPECT_TRUE(ReadAll(aside[0]) == before) << "the moved file differs from the damaged one";
  }
  EXPECT_TRUE(Log::Contains(LogLevel::Error, "Store: database " + db + " is damaged"));
  EXPECT_TRUE(Log::Contains(LogLevel::Error, "moved it to " + aside[0]));

  // The fresh database works and lasts; opening it again moves nothing.
  s->SetInt("COIN", 12);
  EXPECT_EQ(s->GetInt("COIN"), 12);
  s.reset();
  auto again = KeyValueStore::Open(dir.Path());
  EXPECT_EQ(again->GetInt("COIN"), 12);
  EXPECT_EQ(DamagedFiles(dir.Path()).size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, DamagedDatabase,
    ::testing::Values(
        DamageCase{"NotADatabase",
                   [](const TempDir& d) {
                     std::string junk;
                     for (int i = 0; i < 8192; ++i) junk += static_cast<char>(i * 37 % 251);
                     WriteAll(d.File("tumblora.db"), junk);
                   },
                   true},
        DamageCase{"CorruptPages",
                   [](const TempDir& d) {
                     MakeFilledStore(d);
                     std::string bytes = ReadAll(d.File("tumblora.db"));
                     ASSERT_GT(bytes.size(), 4u * 4096u);
                     // Keep the header page, scribble over the pages of the table.
                     for (size_t i = 4096; i < bytes.size(); i += 7) bytes[i] = static_cast<char>(0xA5);
                     WriteAll(d.File("tumblora.db"), bytes);
                   },
                   true},
        DamageCase{"DamagedHeader",
                   [](const TempDir& d) {
                     MakeFilledStore(d);
                     std::string bytes = ReadAll(d.File("tumblora.db"));
                     bytes.replace(0, 16, "not sqlite hdr!");
                     WriteAll(d.File("tumblora.db"), bytes);
                   },
                   true},
        DamageCase{"ForeignSchema",
                   [](const TempDir& d) {
                     sqlite3* db = nullptr;
                     ASSERT_EQ(sqlite3_open(d.File("tumblora.db").c_str(), &db), SQLITE_OK);
                     Exec(db, "CREATE TABLE kv (name TEXT, amount INTEGER); INSERT INTO kv VALUES ('x', 1);");
                     sqlite3_close(db);
                   },
                   true},
        DamageCase{"FolderInTheWay", [](const TempDir& d) { fs::create_directory(d.File("tumblora.db")); },
                   false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StoreFailure, NoUsableFolderKeepsValuesInMemory) {
  TempDir dir;
  WriteAll(dir.File("plain-file"), "x");
  Log::ClearRing();
  auto s = KeyValueStore::Open(dir.File("plain-file"));  // a file where the data folder should be
  EXPECT_FALSE(s->IsPersistent());
  EXPECT_EQ(s->Path(), "");
  EXPECT_TRUE(Log::Contains(LogLevel::Error, dir.File("plain-file")));
  EXPECT_TRUE(Log::Contains(LogLevel::Error, "keeping values in memory"));
  s->SetInt("COIN", 3);
  s->SetString("LEVEL_STACKED", "1");
  EXPECT_EQ(s->GetInt("COIN"), 3);
  EXPECT_EQ(s->GetString("LEVEL_STACKED"), "1");
  EXPECT_EQ(ReadAll(dir.File("plain-file")), "x");
}

// Holds the database the way another process would: an exclusive lock on the whole file.
class LockHolder {
 public:
  explicit LockHolder(const std::string& file, bool exclusive) {
    sqlite3_open(file.c_str(), &db_);
    if (exclusive) sqlite3_exec(db_, "PRAGMA locking_mode=EXCLUSIVE", nullptr, nullptr, nullptr);
    int rc = sqlite3_exec(db_, exclusive ? "BEGIN EXCLUSIVE" : "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    locked_ = rc == SQLITE_OK;
  }
  ~LockHolder() { Release(); }
  bool Locked() const { return locked_; }
  void Release() {
    if (!db_) return;
    sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db_);
    db_ = nullptr;
  }

 private:
  sqlite3* db_ = nullptr;
  bool locked_ = false;
};

TEST(StoreLocked, ABriefLockIsWaitedFor) {
  TempDir dir;
  KeyValueStore::Open(dir.Path())->SetInt("COIN", 40);
  LockHolder holder(dir.File("tumblora.db"), true);
  ASSERT_TRUE(holder.Locked());
  Log::ClearRing();
  std::thread release([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    holder.Release();
  });
  auto s = KeyValueStore::Open(dir.Path());
  release.join();
  EXPECT_TRUE(s->IsPersistent());
  EXPECT_EQ(s->GetInt("COIN"), 40);
  EXPECT_TRUE(DamagedFiles(dir.Path()).empty());
  EXPECT_FALSE(Log::Contains(LogLevel::Error, "Store:"));
}

// A write refused because another writer holds the database is kept in memory, still read back, and
// saved by the first write after the lock is gone.
TEST(StoreLocked, AWriteRefusedWhileLockedIsKeptAndSavedLater) {
  TempDir dir;
  auto s = KeyValueStore::Open(dir.Path());
  s->SetInt("COIN", 1);
  LockHolder holder(dir.File("tumblora.db"), false);
  ASSERT_TRUE(holder.Locked());
  Log::ClearRing();

  s->SetInt("COIN", 2);
  EXPECT_EQ(s->GetInt("COIN"), 2);
  EXPECT_TRUE(Log::Contains(LogLevel::Error, "is locked by another process (write 'COIN'"));

  holder.Release();
  s->SetString("LEVEL_STACKED", "3");
  EXPECT_TRUE(s->RetryNow());
  s.reset();
  auto reopened = KeyValueStore::Open(dir.Path());
  EXPECT_EQ(reopened->GetInt("COIN"), 2);
  EXPECT_EQ(reopened->GetString("LEVEL_STACKED"), "3");
}

}  // namespace
