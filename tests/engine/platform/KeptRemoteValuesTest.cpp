// Remote values across launches: a first launch waits for the fetch; a later one has the last
// fetch's values at Setup while its own fetch runs, and what that fetch brings is read from the
// launch after. With no network nothing is reported; an unreadable kept record means waiting for
// the fetch; overrides win from the start. Each launch is a new SDK on the same database file.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/LocalPublisherSdk.h"
#include "engine/platform/SqliteConnection.h"

namespace fs = std::filesystem;
using engine::LocalPublisherSdk;

namespace {

constexpr float kDelay = 0.5f;
constexpr float kFrame = 1.0f / 60.0f;

class KeptRemoteValues : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::SetEcho(false);
    dir = fs::temp_directory_path() / ("tumblora-kept-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    db = (dir / "tumblora.db").string();
  }
  void TearDown() override {
    engine::PublisherSdk::SetInstance(nullptr);
    sdk.reset();
    eng.reset();
    fs::remove_all(dir);
    engine::Log::SetEcho(true);
  }

  struct Launch {
    std::string served;  // "swimming_pool" as the back end serves it this time
    bool database = true;
    float delay = kDelay;
  };
  // Starts a launch and sets the SDK up; returns how many events came with Setup.
  int Start(const Launch& l) {
    engine::PublisherSdk::SetInstance(nullptr);
    sdk.reset();
    eng.reset();
    eng = std::make_unique<engine::Engine>();
    LocalPublisherSdk::Settings s;
    s.fetchDelaySeconds = l.delay;
    sdk = std::make_unique<LocalPublisherSdk>(s);
    engine::PublisherSdk::SetInstance(sdk.get());
    if (l.database) sdk->UseDatabase(db);
    sdk->SetRemoteValue("swimming_pool", l.served);
    events = 0;
    sdk->RemoteFetchCompleted().Add([this](bool ok) {
      EXPECT_TRUE(ok);
      ++events;
    });
    sdk->Setup();
    return events;
  }
  // Frames until the values are ready (-1: not within five seconds).
  int FramesUntilReady() {
    for (int i = 0; i <= 300; ++i) {
      if (sdk->IsRemoteFetchComplete()) return i;
      eng->Step(kFrame);
    }
    return -1;
  }
  void RunOut() {
    for (int i = 0; i < 60; ++i) eng->Step(kFrame);
  }

  fs::path dir;
  std::string db;
  std::unique_ptr<engine::Engine> eng;
  std::unique_ptr<LocalPublisherSdk> sdk;
  int events = 0;
};

TEST_F(KeptRemoteValues, AFirstLaunchWaitsTheFetchALaterOneStartsOnTheLastFetchsValues) {
  // First install: nothing kept, the values come with the fetch.
  EXPECT_EQ(Start({"true"}), 0);
  EXPECT_EQ(sdk->RemoteValue("swimming_pool"), "");
  const int first = FramesUntilReady();
  EXPECT_GE(first, static_cast<int>(kDelay / kFrame) - 1);
  EXPECT_LE(first, static_cast<int>(kDelay / kFrame) + 2);
  EXPECT_FALSE(sdk->StartedOnKeptValues());
  EXPECT_EQ(sdk->RemoteValue("swimming_pool"), "true");
  RunOut();
  EXPECT_EQ(events, 1);

  // The back end now serves false: this launch still reads the kept true, at once and to the end.
  EXPECT_EQ(Start({"false"}), 1) << "ready with Setup";
  EXPECT_TRUE(sdk->IsRemoteFetchComplete());
  EXPECT_TRUE(sdk->StartedOnKeptValues());
  EXPECT_EQ(sdk->RemoteValue("swimming_pool"), "true");
  RunOut();
  EXPECT_EQ(sdk->RemoteValue("swimming_pool"), "true") << "a value that arrives later waits for the next launch";
  EXPECT_EQ(events, 1) << "the background fetch raises nothing more";

  // The launch after reads what that fetch brought.
  EXPECT_EQ(Start({"false"}), 1);
  EXPECT_EQ(sdk->RemoteValue("swimming_pool"), "false");
}

TEST_F(KeptRemoteValues, WithNoNetworkNothingIsReportedAndTheKeptValuesStayForLater) {
  Start({"true"});
  RunOut();
  ASSERT_TRUE(sdk->IsRemoteFetchComplete());
  // Offline: no values, no event, whatever was kept.
  EXPECT_EQ(Start({"false", true, -1.0f}), 0);
  EXPECT_EQ(FramesUntilReady(), -1);
  EXPECT_EQ(sdk->RemoteValue("swimming_pool"), "");
  EXPECT_EQ(events, 0);
  // Back online: the launch starts on the values kept before the offline one.
  EXPECT_EQ(Start({"false"}), 1);
  EXPECT_EQ(sdk->RemoteValue("swimming_pool"), "true");
}

TEST_F(KeptRemoteValues, WithoutADatabaseOrWithAnUnreadableRecordTheLaunchWaitsForTheFetch) {
  for (int launch = 0; launch < 2; ++launch) {
    SCOPED_TRACE(launch);
    EXPECT_EQ(Start({"true", false}), 0);
    EXPECT_GT(FramesUntilReady(), 20) << "nothing is kept without a database";
  }
  Start({"true"});
  RunOut();
  {
    std::string error;
    auto c = engine::SqliteConnection::Open(db, &error);
    ASSERT_TRUE(c) << error;
    for (const char* bad : {"{ not json", "[1, 2]", R"({"swimming_pool": 3})"}) {
      SCOPED_TRACE(bad);
      ASSERT_TRUE(c->Exec("UPDATE sdk_state SET value = ? WHERE key = 'remoteValues'", {bad}).Ok());
      EXPECT_EQ(Start({"false"}), 0) << "an unreadable record is no start value";
      EXPECT_GT(FramesUntilReady(), 20);
      EXPECT_EQ(sdk->RemoteValue("swimming_pool"), "false");
      EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Warning, "Kept remote values are unreadable"));
    }
  }
  // The fetch replaced the damaged record.
  EXPECT_EQ(Start({"true"}), 1);
  EXPECT_EQ(sdk->RemoteValue("swimming_pool"), "false");
}

TEST_F(KeptRemoteValues, AnOverrideIsReadFromTheStartAndNeverKept) {
  Start({"false"});
  sdk->SetRemoteOverride("swimming_pool", "true");
  EXPECT_EQ(sdk->RemoteValue("swimming_pool"), "true") << "before any fetch";
  RunOut();
  EXPECT_EQ(sdk->RemoteValue("swimming_pool"), "true") << "over the fetched value";
  Start({"false"});
  EXPECT_EQ(sdk->RemoteValue("swimming_pool"), "false") << "the next launch kept the fetched value only";
}

}  // namespace
