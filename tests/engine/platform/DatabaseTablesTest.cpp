// The platform services' tables in the game's database: written as things happen, next to the
// key-value store's connection, and neither lost nor stalled when the database is locked or
// cannot be written.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/platform/AnalyticsTable.h"
#include "engine/platform/LocalNotificationService.h"
#include "engine/platform/SqliteConnection.h"
#include "engine/store/KeyValueStore.h"

namespace fs = std::filesystem;

namespace {
// Gives each test an empty folder for its database file, a quiet log and a cleared log ring.
class Tables : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::SetEcho(false);
    // The ring is shared by the whole process, and a test below expects exactly one warning in it,
    // so entries from earlier tests must go.
    engine::Log::ClearRing();
    // The process id keeps test processes running at the same time out of each other's folders.
    dir = fs::temp_directory_path() / ("tumblora-tables-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override {
    fs::remove_all(dir);
    engine::Log::SetEcho(true);
  }
  std::string Db() const { return (dir / "tumblora.db").string(); }
  static engine::AnalyticsTable::Row Event(const std::string& name, int amount) {
    engine::AnalyticsTable::Row r;
    r.kind = "log";
    r.name = name;
    r.targetMask = 4;
    r.params["amount"] = amount;
    return r;
  }
  fs::path dir;
};
}  // namespace

TEST_F(Tables, ALockedDatabaseKeepsEventsInOrderUntilItIsFree) {
  auto store = engine::KeyValueStore::Open(dir.string());  // the game's own connection first
  ASSERT_TRUE(store->IsPersistent());
  store->SetInt("COIN", 5);
  engine::AnalyticsTable table(store->Path());
  ASSERT_TRUE(table.IsPersistent());
  // Written before the lock is taken, so it is not among the rows that wait below.
  table.Append(Event("first", 1));

  std::string error;
  auto locker = engine::SqliteConnection::Open(store->Path(), &error);
  ASSERT_TRUE(locker) << error;
  // The exclusive transaction keeps every other connection from writing until the COMMIT, which
  // stands in for a busy database.
  ASSERT_TRUE(locker->Exec("BEGIN EXCLUSIVE").Ok());
  table.Append(Event("second", 2));
  table.Append(Event("third", 3));
  // This flush meets the lock and must leave its rows queued: three were appended, one is stored,
  // two wait.
  table.Flush();
  EXPECT_EQ(table.Waiting(), 2u) << "kept, not dropped";
  // The services' connections never wait for a lock (a frame would stall).
  auto probe = engine::SqliteConnection::Open(store->Path(), &error);
  auto timeout = probe->Query("PRAGMA busy_timeout");
  ASSERT_EQ(timeout.size(), 1u);
  EXPECT_EQ(engine::SqliteConnection::AsInt(timeout[0][0]), 0);
  ASSERT_TRUE(locker->Exec("COMMIT").Ok());

  table.Flush();
  EXPECT_EQ(table.Waiting(), 0u);
  // The reader is a table with its own session, so it has to be given the writer's session number
  // to find these rows. Their order shows that the late flush kept the order of the appends.
  auto rows = engine::AnalyticsTable(store->Path()).StoredRows(table.Session());
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].name, "first");
  EXPECT_EQ(rows[1].name, "second");
  EXPECT_EQ(rows[2].name, "third");
  EXPECT_EQ(rows[2].params["amount"], 3);
  EXPECT_EQ(store->GetInt("COIN"), 5) << "the store's data is untouched";
}

TEST_F(Tables, ADatabaseThatCannotBeWrittenLeavesEventsInMemory) {
  {
    // The inner scope closes the stream, so the bytes are on disk before the table opens the file.
    std::ofstream bad(Db());
    bad << "this is not a database, just some bytes in the way";
  }
  engine::AnalyticsTable table(Db());
  table.Append(Event("kept", 1));
  table.Append(Event("kept too", 2));
  EXPECT_EQ(table.Waiting(), 2u);
  EXPECT_TRUE(table.StoredRows().empty());
  // Counted rather than just searched for, because two failed appends must still give a single
  // warning.
  size_t warnings = 0;
  for (const auto& e : engine::Log::Entries())
    if (e.level == engine::LogLevel::Warning && e.text.find("Analytics cannot be written") != std::string::npos)
      ++warnings;
  EXPECT_EQ(warnings, 1u) << "said once, with the path";

  // SQLite can create a file but not its parent folder, so this open fails. It comes after the
  // count above, which therefore covers the damaged file only.
  engine::AnalyticsTable nowhere((dir / "missing-folder" / "tumblora.db").string());
  EXPECT_FALSE(nowhere.IsPersistent());
  nowhere.Append(Event("memory", 1));
  EXPECT_EQ(nowhere.Waiting(), 1u);
}

TEST_F(Tables, TheNotificationScheduleWaitsOutALockAndIsReplacedByIdentifier) {
  auto store = engine::KeyValueStore::Open(dir.string());
  engine::LocalNotificationService service(store->Path());
  engine::LocalNotification n;
  n.id = 137;
  n.channel = "generic";
  n.title = "Tumblora";
  n.text = "Your daily coin is ready! Tap to receive.";
  n.smallIcon = "noti_icon_small";
  n.largeIcon = "noti_icon_large";
  n.group = "Tumblora";
  n.groupSummary = true;
  n.fireTime = {2024, 5, 2, 19, 42, 0.0};
  std::string error;
  ASSERT_TRUE(service.Send(n, &error));

  auto locker = engine::SqliteConnection::Open(store->Path(), &error);
  ASSERT_TRUE(locker->Exec("BEGIN EXCLUSIVE").Ok());
  n.fireTime = {2024, 5, 2, 20, 12, 0.0};
  // Same id with a later time: the plan changes in memory and still has one entry, although the
  // row cannot be written yet. A true result from Send therefore does not mean the notification is
  // on disk; Flush tells that.
  ASSERT_TRUE(service.Send(n, &error)) << "planned in memory at once";
  EXPECT_EQ(service.Scheduled().size(), 1u);
  EXPECT_FALSE(service.Flush()) << "not yet written";
  ASSERT_TRUE(locker->Exec("COMMIT").Ok());
  EXPECT_TRUE(service.Flush());

  // A new service knows only what the file holds. Reading 20:12 rather than 19:42 shows that the
  // flush replaced the row stored before the lock.
  engine::LocalNotificationService again(store->Path());
  auto planned = again.Scheduled();
  ASSERT_EQ(planned.size(), 1u);
  EXPECT_EQ(planned[0].fireTime.ToString(), "2024-05-02 20:12:00");
  EXPECT_EQ(planned[0].largeIcon, "noti_icon_large");
  EXPECT_EQ(planned[0].group, "Tumblora");
  EXPECT_TRUE(planned[0].groupSummary);
}
