// The local platform services: the publisher SDK's callback contract, remote fetch, analytics
// records; the persisted notification schedule; local date arithmetic.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/AnalyticsTable.h"
#include "engine/platform/LocalDateTime.h"
#include "engine/platform/LocalNotificationService.h"
#include "engine/platform/LocalPublisherSdk.h"
#include "engine/platform/SdkPresenter.h"

namespace fs = std::filesystem;
using engine::LocalDateTime;
using engine::LocalPublisherSdk;

namespace {

// A folder that lives as long as the object. Declare it before the services that open files in it,
// so that they are destroyed first.
class TempFolder {
 public:
  TempFolder() {
    path_ = fs::temp_directory_path() / ("tumblora-platform-" + std::to_string(::getpid()) + "-" +
                                          std::to_string(counter_++));
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~TempFolder() { fs::remove_all(path_); }
  std::string File(const std::string& name) const { return (path_ / name).string(); }

 private:
  fs::path path_;
  // Shared by all instances, so two folders in one process get different names.
  static inline int counter_ = 0;
};

// Runs an engine with a local SDK set as the global instance. Time passes only through Step, so
// delays can be checked to the frame. A test that needs an SDK of its own sets it as the instance
// before stepping and puts this one back before its own is destroyed.
class Sdk : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::SetEcho(false);
    eng = std::make_unique<engine::Engine>();
    sdk = std::make_unique<LocalPublisherSdk>();
    engine::PublisherSdk::SetInstance(sdk.get());
  }
  void TearDown() override {
    // The global pointer is cleared while the SDK still exists; the SDK itself goes later, with
    // the fixture.
    engine::PublisherSdk::SetInstance(nullptr);
    eng.reset();
    engine::Log::SetEcho(true);
  }
  void Step(int n = 1) {
    // Sixty frames make a second, so a half-second delay is about 30 steps.
    for (int i = 0; i < n; ++i) eng->Step(1.0f / 60.0f);
  }
  std::unique_ptr<engine::Engine> eng;
  std::unique_ptr<LocalPublisherSdk> sdk;
};

}  // namespace

TEST_F(Sdk, EveryShowAnswersExactlyOnceOnALaterFrame) {
  // Whether an ad is available, whether the player watches it to the end, and whether that should
  // earn the reward.
  struct Case {
    bool fill;
    bool watched;
    bool expectReward;
  };
  // Watched, declined, and no ad at all. In the last case watched is true but must not matter,
  // because there was nothing to watch.
  for (Case c : {Case{true, true, true}, Case{true, false, false}, Case{false, true, false}}) {
    sdk->GetSettings().interstitialFill = c.fill;
    sdk->GetSettings().rewardedFill = c.fill;
    sdk->GetSettings().rewardedInterstitialFill = c.fill;
    sdk->GetSettings().rewardedWatched = c.watched;
    int inter = 0, rewarded = 0, rewardedInter = 0;
    // Both start as the opposite of what is expected, so a callback that never sets them fails the
    // test.
    bool reward = !c.expectReward, interReward = !c.expectReward;
    bool hadRevenue = false;
    sdk->ShowInterstitial("fail", [&] { ++inter; });
    sdk->ShowRewarded("Skip", [&](bool r) {
      ++rewarded;
      reward = r;
    });
    sdk->ShowRewardedInterstitial("MultiplyCoin_Normal-rvInter",
                                  [&](bool r, const std::optional<nlohmann::json>& rev) {
                                    ++rewardedInter;
                                    interReward = r;
                                    hadRevenue = rev.has_value();
                                  },
                                  true);
    EXPECT_EQ(inter + rewarded + rewardedInter, 0) << "never within the call";
    Step();
    EXPECT_EQ(inter, 1);
    EXPECT_EQ(rewarded, 1);
    EXPECT_EQ(rewardedInter, 1);
    EXPECT_EQ(reward, c.expectReward);
    EXPECT_EQ(interReward, c.expectReward);
    // Revenue follows the ad being shown, not the reward: the declined case has revenue but no
    // reward.
    EXPECT_EQ(hadRevenue, c.fill);
    Step(5);
    EXPECT_EQ(inter + rewarded + rewardedInter, 3) << "and only once";
  }
  // One request per case, so the request without an ad is recorded too.
  EXPECT_EQ(sdk->InterstitialRequests().size(), 3u);
  EXPECT_EQ(sdk->PendingCallbacks(), 0u);
}

TEST_F(Sdk, AdOnScreenForItsLengthPausesTheMusic) {
  // Half a second is 30 frames. The checks fall at 29 and 31, because the summed float time at
  // frame 30 may land on either side of the limit.
  sdk->GetSettings().adSeconds = 0.5f;
  std::vector<bool> music;
  sdk->PauseGameMusicEvent().Add([&](bool pause) { music.push_back(pause); });
  bool done = false;
  sdk->ShowInterstitial("postLevel", [&] { done = true; });
  // The pause is raised inside the call, before any frame has run, while the callback waits for
  // the ad to end.
  EXPECT_EQ(music, std::vector<bool>{true});
  Step(29);
  EXPECT_FALSE(done);
  Step(2);
  EXPECT_TRUE(done);
  EXPECT_EQ(music, (std::vector<bool>{true, false}));
  sdk->GetSettings().interstitialFill = false;
  sdk->ShowInterstitial("postLevel", nullptr);
  // Longer than the ad would have lasted, so a late pause or resume would show up in the count.
  Step(40);
  EXPECT_EQ(music.size(), 2u) << "no ad shown, no pause";
}

TEST_F(Sdk, RemoteFetchCompletesAfterItsDelayOrNever) {
  sdk->SetRemoteValue("swimming_pool", "true");
  sdk->GetSettings().fetchDelaySeconds = 0.5f;
  int events = 0;
  sdk->RemoteFetchCompleted().Add([&](bool ok) {
    EXPECT_TRUE(ok);
    ++events;
  });
  // These frames must not count towards the delay. If they did, the 29 steps after Setup would
  // make 39 and the fetch would already be complete at the next check.
  Step(10);
  EXPECT_FALSE(sdk->IsRemoteFetchComplete()) << "the fetch starts with Setup";
  sdk->Setup();
  Step(29);
  EXPECT_FALSE(sdk->IsRemoteFetchComplete());
  EXPECT_EQ(sdk->RemoteValue("swimming_pool"), "") << "values arrive with the fetch";
  Step(2);
  EXPECT_TRUE(sdk->IsRemoteFetchComplete());
  EXPECT_EQ(events, 1);
  EXPECT_EQ(sdk->RemoteValue("swimming_pool"), "true");
  EXPECT_EQ(sdk->RemoteValue("missing"), "");
  // Another second of frames, to show that the event is not raised again.
  Step(60);
  EXPECT_EQ(events, 1);

  LocalPublisherSdk offline;
  // A negative delay means the fetch never completes; the 600 frames below are ten seconds of
  // waiting.
  offline.GetSettings().fetchDelaySeconds = -1;
  engine::PublisherSdk::SetInstance(&offline);
  offline.Setup();
  Step(600);
  EXPECT_FALSE(offline.IsRemoteFetchComplete());
  // Must come before the local SDK goes out of scope, or the global pointer would be left pointing
  // at a destroyed object.
  engine::PublisherSdk::SetInstance(sdk.get());
}

TEST_F(Sdk, RemoteValuesFileAndAnalyticsLog) {
  TempFolder dir;
  {
    // Each stream is a temporary that closes at the end of its statement, so the file is complete
    // before it is loaded.
    std::ofstream(dir.File("remote.json")) << R"({"swimming_pool": true, "n": 3, "s": "x"})";
    std::ofstream(dir.File("bad.json")) << "{ nope";
  }
  std::string error;
  EXPECT_TRUE(sdk->LoadRemoteValues(dir.File("none.json"), &error)) << "a missing file loads nothing";
  ASSERT_TRUE(sdk->LoadRemoteValues(dir.File("remote.json"), &error)) << error;
  // A failed load names the file in its error and leaves the values loaded before it in place, as
  // the reads below show.
  EXPECT_FALSE(sdk->LoadRemoteValues(dir.File("bad.json"), &error));
  EXPECT_NE(error.find("bad.json"), std::string::npos);
  // Finishes the fetch by hand, so the values can be read without Setup or any frames.
  sdk->CompleteFetch();
  // Values are handed out as text whatever their JSON type: true becomes "true", 3 becomes "3",
  // and a string loses its quotes.
  EXPECT_EQ(sdk->RemoteValue("swimming_pool"), "true");
  EXPECT_EQ(sdk->RemoteValue("n"), "3");
  EXPECT_EQ(sdk->RemoteValue("s"), "x");

  sdk->UseDatabase(dir.File("tumblora.db"));
  sdk->MissionStarted(4, {{"missionName", "4"}, {"online", 1}});
  sdk->LogEvent("rvClicked", {{"adReady", 1}, {"awardName", "skip"}}, 4, false, false);
  ASSERT_EQ(sdk->Analytics().size(), 2u);
  // Written as they happen: a second connection reads them back at once.
  engine::AnalyticsTable reader(dir.File("tumblora.db"));
  auto rows = reader.StoredRows(sdk->GetAnalyticsTable()->Session());
  ASSERT_EQ(rows.size(), 2u);
  // Comparing the dumped text also checks the key order and that unused fields are left out: the
  // first row has a level but no name or targetMask, the second the reverse.
  EXPECT_EQ(rows[0].ToJson().dump(),
            R"({"event":"analytics","seq":1,"kind":"missionStarted","level":4,"params":{"missionName":"4","online":1}})");
  EXPECT_EQ(rows[1].ToJson().dump(),
            R"({"event":"analytics","seq":2,"kind":"log","name":"rvClicked","targetMask":4,"params":{"adReady":1,"awardName":"skip"}})");
  // Opening a table takes the next session number even if nothing is appended to it.
  EXPECT_EQ(reader.Session(), sdk->GetAnalyticsTable()->Session() + 1) << "each launch is a new session";
}

TEST(Notifications, ScheduleSurvivesARestart) {
  TempFolder dir;
  engine::Log::SetEcho(false);
  engine::LocalNotification n;
  n.id = 137;
  n.channel = "generic";
  n.text = "Your daily coin is ready!";
  n.fireTime = {2024, 5, 2, 19, 42, 0.0};
  {
    // The inner scope destroys this service, so the next one can only know what was saved.
    engine::LocalNotificationService s(dir.File("tumblora.db"));
    std::string error;
    EXPECT_TRUE(s.Send(n, &error));
    // The same object is changed and sent again, and the 137 entry must stay as it was planned.
    n.id = 123;
    n.fireTime = {2024, 5, 4, 20, 0, 0.0};
    EXPECT_TRUE(s.Send(n, &error));
    n.fireTime = {2024, 5, 4, 21, 0, 0.0};
    EXPECT_TRUE(s.Send(n, &error)) << "the same identifier replaces the planned one";
    EXPECT_EQ(s.Scheduled().size(), 2u);
  }
  engine::LocalNotificationService again(dir.File("tumblora.db"));
  auto planned = again.Scheduled();
  ASSERT_EQ(planned.size(), 2u);
  // The order is not by id: 137 fires on 2 May and comes before 123, which fires on 4 May.
  EXPECT_EQ(planned[0].id, 137);
  EXPECT_EQ(planned[1].fireTime.ToString(), "2024-05-04 21:00:00");
  int received = 0;
  again.NotificationReceived().Add([&](const engine::LocalNotification& r) {
    EXPECT_EQ(r.id, 137);
    ++received;
  });
  // The argument serves as the current time. Midnight on 3 May is past the first notification and
  // before the second, so just one is received.
  again.Deliver({2024, 5, 3, 0, 0, 0.0});
  EXPECT_EQ(received, 1);
  EXPECT_EQ(again.Displayed().size(), 1u);
  again.CancelAll();
  // Read through a new service, to show that the cancellation reached the file and not just
  // memory.
  EXPECT_TRUE(engine::LocalNotificationService(dir.File("tumblora.db")).Scheduled().empty());
  engine::Log::SetEcho(true);
}

TEST(LocalDateTimeTest, CalendarArithmetic) {
  struct Case {
    LocalDateTime from;
    double days;
    const char* expected;
  };
  // Leap day, an ordinary February, year ends in both directions and a whole week. 1/1440 of a day
  // is one minute, which takes 23:59 on 31 December to midnight of the new year.
  const Case cases[] = {
      {{2024, 2, 28, 12, 0, 0.0}, 1, "2024-02-29 12:00:00"},
      {{2023, 2, 28, 12, 0, 0.0}, 1, "2023-03-01 12:00:00"},
      {{2024, 12, 31, 23, 59, 0.0}, 1.0 / 1440.0, "2025-01-01 00:00:00"},
      {{2019, 1, 1, 0, 0, 0.0}, -1, "2018-12-31 00:00:00"},
      {{2024, 5, 1, 20, 0, 0.0}, 7, "2024-05-08 20:00:00"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.from.AddDays(c.days).ToString(), c.expected);
  LocalDateTime t{2024, 5, 1, 20, 0, 0.0};
  EXPECT_EQ(t.AddHours(-0.5).ToString(), "2024-05-01 19:30:00");
  EXPECT_EQ(t.Date().ToString(), "2024-05-01 00:00:00");
  // Converting to seconds and back must give the same date and time.
  EXPECT_EQ(LocalDateTime::FromWallSeconds(t.WallSeconds()).ToString(), t.ToString());
  auto parsed = LocalDateTime::Parse("2024-05-01 19:42:00");
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->ShortTime(), "19:42");
  // Month 13 is refused rather than rolled into the next year, and text after a valid date is
  // refused as well.
  EXPECT_FALSE(LocalDateTime::Parse("2024-13-01 19:42:00"));
  EXPECT_FALSE(LocalDateTime::Parse("2024-05-01 19:42:00 extra"));
  // Day numbers count from 1 January 1970.
  EXPECT_EQ(LocalDateTime::DaysFromCivil(1970, 1, 1), 0);
}

namespace {
// A player in front of the privacy screen who picks `choice`.
class ChoosingPresenter : public engine::SdkPresenter {
 public:
  explicit ChoosingPresenter(int choice) : choice_(choice) {}
  // Closes without approving, so a rewarded ad shown here would end without a reward.
  void PresentAd(std::shared_ptr<engine::AdSession> s, float) override { s->Close(); }
  void SetBanner(int) override {}
  // Answers inside the call, so the wait for a later frame that the test checks has to come from
  // the SDK.
  void ShowPrivacySettings(int, std::function<void(int)> onChosen) override { onChosen(choice_); }
  void ShowRatePrompt(std::function<void()> onClosed) override {
    if (onClosed) onClosed();
  }

 private:
  int choice_;
};
}  // namespace

TEST_F(Sdk, TheConsentChoiceOutlivesTheLaunch) {
  TempFolder dir;
  sdk->UseDatabase(dir.File("tumblora.db"));
  EXPECT_EQ(sdk->ConsentState(), 0);
  ChoosingPresenter personalised(2);
  sdk->SetPresenter(&personalised);
  bool done = false;
  sdk->ShowPrivacySettings([&] { done = true; });
  EXPECT_FALSE(done) << "answered on a later frame";
  Step();
  EXPECT_TRUE(done);
  EXPECT_EQ(sdk->ConsentState(), 2);
  // The presenter is a local of this test while the SDK belongs to the fixture and outlives it, so
  // the pointer has to be taken back here.
  sdk->SetPresenter(nullptr);

  // Never made the global instance and never set up: opening the database is enough to restore the
  // choice.
  LocalPublisherSdk next;  // the next launch
  next.UseDatabase(dir.File("tumblora.db"));
  EXPECT_EQ(next.ConsentState(), 2);
}

TEST(SdkSettings, TheDataFoldersAdsFileSetsFillOutcomeAndTimesAndNamesWhatIsWrong) {
  TempFolder dir;
  LocalPublisherSdk::Settings s;
  std::string error;
  EXPECT_TRUE(LocalPublisherSdk::LoadSettings(dir.File("none.json"), &s, &error)) << "no file: nothing changes";
  // Turning "rewarded" off affects that format alone: interstitials keep their default, checked
  // below, and the fill rate is a separate setting.
  std::ofstream(dir.File("ads.json")) << R"({"fill": 0.25, "outcome": "decline", "adSeconds": 5, "loadSeconds": 1.5,
    "bannerHeight": 120, "consentState": 2, "rewarded": false, "fetchDelaySeconds": -1})";
  ASSERT_TRUE(LocalPublisherSdk::LoadSettings(dir.File("ads.json"), &s, &error)) << error;
  EXPECT_FLOAT_EQ(s.fillRate, 0.25f);
  EXPECT_FALSE(s.rewardedWatched);
  EXPECT_FLOAT_EQ(s.adSeconds, 5.0f);
  EXPECT_FLOAT_EQ(s.loadSeconds, 1.5f);
  EXPECT_EQ(s.bannerHeight, 120);
  EXPECT_EQ(s.consentState, 2);
  EXPECT_FALSE(s.rewardedFill);
  EXPECT_TRUE(s.interstitialFill);
  EXPECT_LT(s.fetchDelaySeconds, 0.0f);

  // A faulty file and a part of the message that must point at its fault.
  struct Bad {
    const char* json;
    const char* names;
  };
  // Wrong ranges, words, types and shapes, and a misspelt key, which is an error rather than being
  // ignored. The last entry is broken JSON, where only the file name is expected.
  const Bad bad[] = {{R"({"fill": 1.5})", "\"fill\" needs a number from 0 to 1"},
                     {R"({"outcome": "maybe"})", "\"outcome\" needs \"watch\" or \"decline\""},
                     {R"({"adSeconds": -1})", "\"adSeconds\" needs a number of seconds"},
                     {R"({"fil": 0.5})", "\"fil\" is not an ads setting"},
                     {R"({"banner": 1})", "\"banner\" needs true or false"},
                     {R"([1, 2])", "expected an object"},
                     {R"({"fill": )", "ads.json"}};
  for (const Bad& b : bad) {
    std::ofstream(dir.File("ads.json"), std::ios::trunc) << b.json;
    // Still holds the good file's values, such as a fill rate of 0.25, so a rejected file that had
    // stored its 1.5 first would be noticed.
    LocalPublisherSdk::Settings before = s;
    error.clear();
    EXPECT_FALSE(LocalPublisherSdk::LoadSettings(dir.File("ads.json"), &s, &error)) << b.json;
    EXPECT_NE(error.find(b.names), std::string::npos) << error;
    EXPECT_NE(error.find("ads.json"), std::string::npos) << "the file is named: " << error;
    EXPECT_FLOAT_EQ(s.fillRate, before.fillRate) << "nothing half-applied";
  }
}

TEST_F(Sdk, AFillRateBetweenNoneAndAllFillsSomeLoadsAndRetriesTheRest) {
  LocalPublisherSdk::Settings s;
  s.fillRate = 0.5f;
  s.retrySeconds = 0.1f;
  // A fixed seed makes the same loads fail on each run, so the counts below repeat.
  s.seed = 7;
  LocalPublisherSdk half(s);
  engine::PublisherSdk::SetInstance(&half);
  int failures = 0;
  half.AdLoadFailed().Add([&](int code) {
    EXPECT_EQ(code, 204);
    ++failures;
  });
  int filled = 0;
  for (int i = 0; i < 40; ++i) {
    // Wait for a rewarded video, then use it up.
    int frames = 0;
    // The limit of 600 frames is ten seconds. If a failed load were never retried, the assertion
    // below would fail instead of the loop running forever.
    while (!half.IsRewardedReady() && frames < 600) {
      Step();
      ++frames;
    }
    ASSERT_TRUE(half.IsRewardedReady()) << "a load that did not fill is tried again";
    // Uses up the loaded video, so the next round depends on a new load. The two steps let the
    // show finish before the wait starts again.
    half.ShowRewarded("Skip", nullptr);
    Step(2);
    ++filled;
  }
  EXPECT_EQ(filled, 40);
  // At a rate of one half, a fill comes after one failure on average, so 40 fills suggest about 40
  // failures for rewarded videos. The bounds are wide because the exact number depends on the
  // seed.
  EXPECT_GT(failures, 5) << "about half the loads find no ad";
  EXPECT_LT(failures, 200);
  engine::PublisherSdk::SetInstance(sdk.get());
}
