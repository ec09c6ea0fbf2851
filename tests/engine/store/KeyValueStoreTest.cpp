/*
 * Checks typed key-value storage at three levels. One parameterised set of tests runs against both
 * the in-memory store and the database, so the two must agree on defaults, types, key case and
 * deletion. Tests on the file alone then cover what memory cannot show: values after reopening,
 * folder creation, and commits seen through a second SQLite connection. The last test swaps the
 * store behind the static PlayerPrefs calls; that store is shared by the whole process, so the
 * test sets it to null at its start and again near its end.
 */
#include "engine/store/KeyValueStore.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <climits>
#include <cstring>
#include <limits>

#include "support/TempDir.h"

using engine::KeyValueStore;
using engine::PlayerPrefs;

namespace {

// Floats are compared by bit pattern because == treats -0.0f and 0.0f as equal, which would hide a
// lost sign. memcpy is the well-defined way to read the bits.
uint32_t Bits(float f) {
  uint32_t u;
  std::memcpy(&u, &f, sizeof u);
  return u;
}

// The same behaviour is required of the in-memory store and of the database.
enum class Backend { Memory, File };

class StoreTest : public ::testing::TestWithParam<Backend> {
 protected:
  void SetUp() override {
    store_ = GetParam() == Backend::Memory ? KeyValueStore::OpenInMemory() : KeyValueStore::Open(dir_.Path());
    // Open can hand back a store that keeps values in memory when it has no usable database.
    // Without this check the File runs could pass without touching a file.
    ASSERT_EQ(store_->IsPersistent(), GetParam() == Backend::File);
  }
  TempDir dir_;
  // Declared after dir_, so it is destroyed first and the database is closed before the folder
  // object goes.
  std::unique_ptr<KeyValueStore> store_;
};

TEST_P(StoreTest, MissingKeysReadTheirDefaults) {
  KeyValueStore& s = *store_;
  EXPECT_EQ(s.GetInt("COIN"), 0);
  EXPECT_EQ(s.GetInt("COIN", -1), -1);
  EXPECT_EQ(s.GetFloat("PROGRESS"), 0.0f);
  EXPECT_EQ(s.GetFloat("PROGRESS", 2.5f), 2.5f);
  EXPECT_EQ(s.GetString("VERSION"), "");
  EXPECT_EQ(s.GetString("VERSION", "0.0"), "0.0");
  // Also shows that the reads above, with or without a default, did not create the key.
  EXPECT_FALSE(s.HasKey("COIN"));
}

TEST_P(StoreTest, EveryTypeRoundTripsExactly) {
  KeyValueStore& s = *store_;
  const int ints[] = {0, 1, -1, INT_MAX, INT_MIN, 123456789};
  for (int v : ints) {
    s.SetInt("i", v);
    // The default 42 is not among the values, so a read that misses the key cannot pass by luck.
    // The 7.0f and "default" below serve the same purpose.
    EXPECT_EQ(s.GetInt("i", 42), v);
  }
  const float floats[] = {0.1f, -0.0f, 1.0f / 3.0f, std::numeric_limits<float>::denorm_min(),
                          std::numeric_limits<float>::max(), -std::numeric_limits<float>::infinity()};
  for (float v : floats) {
    s.SetFloat("f", v);
    EXPECT_EQ(Bits(s.GetFloat("f", 7.0f)), Bits(v)) << v;
  }
  // The empty text must count as a stored value, not as a missing key. The explicit length 3 keeps
  // the NUL inside the string; without it the literal would end after "a".
  const std::string texts[] = {"", "1,3,0", "Ünïcødé ✓", std::string("a\0b", 3), std::string(100000, 'x')};
  for (const std::string& v : texts) {
    s.SetString("t", v);
    EXPECT_EQ(s.GetString("t", "default"), v);
    EXPECT_TRUE(s.HasKey("t"));
  }
}

TEST_P(StoreTest, KeysAreCaseSensitive) {
  KeyValueStore& s = *store_;
  s.SetInt("COIN", 10);
  s.SetInt("coin", 20);
  EXPECT_EQ(s.GetInt("COIN"), 10);
  EXPECT_EQ(s.GetInt("coin"), 20);
  EXPECT_FALSE(s.HasKey("Coin"));
  EXPECT_EQ(s.GetInt("Coin", -5), -5);
  s.DeleteKey("coin");
  EXPECT_EQ(s.GetInt("COIN"), 10);
}

TEST_P(StoreTest, ReadingWithAnotherTypeGivesTheDefault) {
  KeyValueStore& s = *store_;
  // "12" and 1.0f could both be converted to an int, yet the reads below must give the default:
  // types are matched, not converted.
  s.SetString("text", "12");
  s.SetInt("int", 3);
  s.SetFloat("float", 1.0f);
  EXPECT_EQ(s.GetInt("text", 5), 5);
  EXPECT_EQ(s.GetFloat("text", 2.0f), 2.0f);
  EXPECT_EQ(s.GetString("int", "d"), "d");
  EXPECT_EQ(s.GetFloat("int", 9.0f), 9.0f);
  EXPECT_EQ(s.GetInt("float", 4), 4);
  EXPECT_EQ(s.GetString("float", "d"), "d");
  // The mismatched reads left the value in place.
  EXPECT_TRUE(s.HasKey("text"));

  // A write with another type replaces the value and its type.
  s.SetInt("text", 7);
  EXPECT_EQ(s.GetInt("text"), 7);
  // A key holds one value in all, not one per type, so the old text is gone.
  EXPECT_EQ(s.GetString("text", "gone"), "gone");
}

TEST_P(StoreTest, DeleteKeyAndDeleteAll) {
  KeyValueStore& s = *store_;
  s.SetInt("a", 1);
  s.SetString("b", "x");
  s.DeleteKey("a");
  // Deleting a key that does not exist is allowed and changes nothing.
  s.DeleteKey("never-written");
  EXPECT_FALSE(s.HasKey("a"));
  EXPECT_EQ(s.GetInt("a", -1), -1);
  EXPECT_EQ(s.GetString("b"), "x");
  s.DeleteAll();
  EXPECT_FALSE(s.HasKey("b"));
  s.SetInt("a", 2);  // usable after clearing
  EXPECT_EQ(s.GetInt("a"), 2);
}

// The lambda puts the backend's name in the test name, so a failure shows which store broke.
INSTANTIATE_TEST_SUITE_P(Backends, StoreTest, ::testing::Values(Backend::Memory, Backend::File),
                         [](const auto& info) { return info.param == Backend::Memory ? "Memory" : "File"; });

TEST(StoreFile, ValuesSurviveReopening) {
  TempDir dir;
  {
    // This store is closed at the end of the block, so the values read afterwards come from a new
    // Open and not from this object.
    auto s = KeyValueStore::Open(dir.Path());
    EXPECT_EQ(s->Path(), dir.File("tumblora.db"));
    s->SetInt("COIN", 250);
    s->SetFloat("PROGRESS_BONUS_LEVEL", 0.6f);
    s->SetString("LEVEL_STACKED", "1,3,0");
    s->SetString("gone", "soon");
    s->DeleteKey("gone");
    s->SetInt("replaced", 1);
    s->SetString("replaced", "now text");
  }
  auto s = KeyValueStore::Open(dir.Path());
  ASSERT_TRUE(s->IsPersistent());
  EXPECT_EQ(s->GetInt("COIN"), 250);
  EXPECT_EQ(s->GetFloat("PROGRESS_BONUS_LEVEL"), 0.6f);
  EXPECT_EQ(s->GetString("LEVEL_STACKED"), "1,3,0");
  EXPECT_FALSE(s->HasKey("gone"));
  // The default comes back because the last write turned the value into text.
  EXPECT_EQ(s->GetInt("replaced", -1), -1);
  EXPECT_EQ(s->GetString("replaced"), "now text");
}

TEST(StoreFile, MakesMissingDataFolders) {
  TempDir dir;
  std::string nested = dir.File("a/b/tumblora");
  auto s = KeyValueStore::Open(nested);
  ASSERT_TRUE(s->IsPersistent());
  s->SetInt("k", 1);
  EXPECT_TRUE(std::filesystem::exists(nested + "/tumblora.db"));
}

// Another connection sees each write as soon as the call returns: nothing sits in an open transaction,
// and the file is in WAL mode.
TEST(StoreFile, EachWriteIsCommittedAtOnceInWalMode) {
  TempDir dir;
  auto s = KeyValueStore::Open(dir.Path());
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(dir.File("tumblora.db").c_str(), &other), SQLITE_OK);
  // Prepares and finalizes a statement on each call, so no read stays open on this connection and
  // the next call sees the newest commit. "<missing>" tells an absent row from an empty value.
  auto readRaw = [&](const char* key) -> std::string {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(other, "SELECT value FROM kv WHERE key = ?1", -1, &st, nullptr);
    sqlite3_bind_text(st, 1, key, -1, SQLITE_TRANSIENT);
    std::string out = "<missing>";
    // SQLite owns the column text only until the statement is finalized, so it is copied into out
    // first. Integers are converted to text here, hence the comparison with to_string.
    if (sqlite3_step(st) == SQLITE_ROW) out = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    sqlite3_finalize(st);
    return out;
  };
  for (int i = 1; i <= 3; ++i) {
    s->SetInt("COIN", i * 100);
    EXPECT_EQ(readRaw("COIN"), std::to_string(i * 100));
  }
  s->SetString("LEVEL_STACKED", "2,2");
  EXPECT_EQ(readRaw("LEVEL_STACKED"), "2,2");

  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(other, "PRAGMA journal_mode", -1, &st, nullptr);
  ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "wal");
  // The statement has to be finalized before sqlite3_close, which refuses to close a connection
  // that still has one.
  sqlite3_finalize(st);
  sqlite3_close(other);
}

TEST(PlayerPrefsTest, InMemoryUntilADatabaseIsInUse) {
  TempDir dir;
  // Drops whatever store an earlier test in the same process may have left in use.
  PlayerPrefs::Use(nullptr);
  EXPECT_FALSE(PlayerPrefs::Store().IsPersistent());
  PlayerPrefs::SetInt("COIN", 5);
  EXPECT_EQ(PlayerPrefs::GetInt("COIN"), 5);

  PlayerPrefs::Use(KeyValueStore::Open(dir.Path()));
  EXPECT_TRUE(PlayerPrefs::Store().IsPersistent());
  EXPECT_EQ(PlayerPrefs::GetInt("COIN", -1), -1);  // the memory store's values are not carried over
  PlayerPrefs::SetInt("COIN", 7);
  PlayerPrefs::SetString("NAME", "x");
  PlayerPrefs::DeleteKey("NAME");
  EXPECT_FALSE(PlayerPrefs::HasKey("NAME"));

  PlayerPrefs::Use(nullptr);  // closes the database
  EXPECT_FALSE(PlayerPrefs::Store().IsPersistent());
  // Reads the file through a store of its own, so the 7 must have reached the disk and not just
  // PlayerPrefs.
  EXPECT_EQ(KeyValueStore::Open(dir.Path())->GetInt("COIN"), 7);
}

}  // namespace
