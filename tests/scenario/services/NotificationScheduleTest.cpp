// The notification schedule the real game plans, kept in its database across launches.
#include <filesystem>
#include <set>
#include <string>

#include <unistd.h>

#include "../ScenarioFixture.h"
#include "corvane/GameSettings.h"
#include "economy/GamePrefs.h"
#include "engine/platform/LocalNotificationService.h"
#include "game/GameController.h"
#include "game/LevelRoot.h"

namespace fs = std::filesystem;

namespace {

// Runs the real game with its clock pinned and its data in a folder on disk, then compares the
// notifications it plans with an exact calendar. A test calls Launch, records player progress with
// Progress, and calls Launch again on the same folder, so what changes between launches is the
// stored progress or the clock. The plan is read from the running game's service, and also through
// a second service opened on the same database, which shows that it was stored and not just held
// in memory.
class Schedule : public Scenario {
 protected:
  void SetUp() override {
    Scenario::SetUp();
    // The process id keeps test programs running side by side apart. Tests within one program
    // share this path, so wiping it here and in TearDown is what makes each start as a new player.
    dir = fs::temp_directory_path() / ("tumblora-noti-" + std::to_string(::getpid()));
    fs::remove_all(dir);
  }
  void TearDown() override {
    Scenario::TearDown();
    fs::remove_all(dir);
  }
  // One launch of the game at `now` on the data folder, run until its level is up.
  void Launch(const engine::LocalDateTime& now) {
    // The old game must be gone before a new one opens the same folder. NotificationsCore and
    // RemoteConfigHelper keep static state that outlives it in this process, so both are reset by
    // hand to imitate a fresh start.
    eng.reset();
    app.reset();
    NotificationsCore::ResetForTests();
    RemoteConfigHelper::ResetWaiterForTests();
    // Set before Boot so that everything planned during start-up already counts from `now`.
    Clock::SetFixed(now);
    Application::Options o;
    o.dataDir = dir.string();
    o.sdk.fetchDelaySeconds = 0.0f;
    Boot(o);
    ASSERT_GE(StepUntil([] {
                GameController* gc = GameController::Current();
                return gc && gc->activeRoot && gc->gameState == GameController::State::Playing;
              }),
              0);
    Step(10);
  }
  // A player who has won `wins` normal levels and answered the notification question with yes.
  void Progress(int wins) {
    // The stored value is a zero-based level index: two wins store 1.
    GamePrefs::SetLastFinishedLevel(wins - 1);
    GamePrefs::SetAskedNoti(true);
    Corvane::GameSettings::SetSetting(Corvane::GameSettings::Setting::Notifications, true);
  }
  static double MinutesFrom(const engine::LocalDateTime& a, const engine::LocalDateTime& b) {
    return (b.WallSeconds() - a.WallSeconds()) / 60.0;
  }
  fs::path dir;
};

}  // namespace

TEST_F(Schedule, ALaunchAtEightPlansTheWeekAndALaterLaunchReplacesIt) {
  const engine::LocalDateTime day{2024, 5, 1, 20, 0, 0.0};
  Launch(day);
  EXPECT_TRUE(app->Notifications().Scheduled().empty()) << "a new player: nothing planned";
  Progress(1);
  Launch(day);
  EXPECT_TRUE(app->Notifications().Scheduled().empty()) << "one won level is not enough";
  EXPECT_FALSE(NotificationsCore::authorizationPassed);

  Progress(2);
  Launch(day);
  ASSERT_TRUE(NotificationsCore::authorizationPassed);
  auto planned = app->Notifications().Scheduled();
  // Seven daily reminders plus the one under AndroidD3NotiID.
  ASSERT_EQ(planned.size(), 8u);
  std::set<std::string> times;
  for (const auto& n : planned) {
    if (n.id == NotificationsCore::AndroidD3NotiID) {
      // Sixteen characters keep the date, hour and minute and drop the seconds.
      EXPECT_EQ(n.fireTime.ToString().substr(0, 16), "2024-05-04 20:00");
    } else {
      const int k = n.id - NotificationsCore::AndroidDailyCoinNotiIDStart;
      ASSERT_TRUE(k >= 0 && k < 7) << n.id;
      // 19:42 (18 minutes early, 0.3 h in single precision) on days D+1 .. D+7.
      const engine::LocalDateTime expected{2024, 5, 2 + k, 19, 42, 0.0};
      EXPECT_EQ(n.fireTime.ToString().substr(0, 16), expected.ToString().substr(0, 16));
      // For k = 0 this is 1440 - 18 = 1422 minutes after the launch; the tolerance is 0.06 s.
      EXPECT_NEAR(MinutesFrom(day, n.fireTime), (k + 1) * 24 * 60 - 18.0, 1e-3);
    }
    EXPECT_EQ(n.channel, "generic");
    EXPECT_EQ(n.largeIcon, "noti_icon_large");
    times.insert(n.fireTime.ToString());
  }
  EXPECT_EQ(times.size(), 8u);

  // The schedule is in the database: a second launch half an hour later finds it and replaces it.
  {
    // The inner scope closes this second connection before the next launch.
    engine::LocalNotificationService stored(app->DatabasePath());
    EXPECT_EQ(stored.Scheduled().size(), 8u);
  }
  Launch(day.AddHours(0.5));
  planned = app->Notifications().Scheduled();
  ASSERT_EQ(planned.size(), 8u) << "seven daily reminders and one come-back, by identifier";
  for (const auto& n : planned) {
    if (n.id == NotificationsCore::AndroidDailyCoinNotiIDStart) {
      // Launched at 20:30, so a day later less 18 minutes is 20:12.
      EXPECT_EQ(n.fireTime.ToString().substr(0, 16), "2024-05-02 20:12");
    }
  }
  engine::LocalNotificationService stored(app->DatabasePath());
  EXPECT_EQ(stored.Scheduled().size(), 8u);
}

TEST_F(Schedule, TurningTheSettingOffClearsEverything) {
  const engine::LocalDateTime day{2024, 5, 1, 20, 0, 0.0};
  Launch(day);
  Progress(3);
  Launch(day);
  ASSERT_EQ(app->Notifications().Scheduled().size(), 8u);
  Corvane::GameSettings::SetSetting(Corvane::GameSettings::Setting::Notifications, false);
  // No frame is stepped in between: changing the setting must clear the plan by itself.
  EXPECT_TRUE(app->Notifications().Scheduled().empty());
  engine::LocalNotificationService stored(app->DatabasePath());
  EXPECT_TRUE(stored.Scheduled().empty()) << "cleared in the database too";
}

TEST_F(Schedule, ANotificationThatComesDueWhileTheGameRunsIsDelivered) {
  const engine::LocalDateTime day{2024, 5, 1, 20, 0, 0.0};
  Launch(day);
  Progress(2);
  Launch(day);
  ASSERT_EQ(app->Notifications().Scheduled().size(), 8u);
  int received = 0;
  app->Notifications().NotificationReceived().Add([&](const engine::LocalNotification& n) {
    EXPECT_EQ(n.id, NotificationsCore::AndroidDailyCoinNotiIDStart);
    ++received;
  });
  // One minute past the first reminder at 19:42; the next is due on 3 May, so exactly one is
  // delivered and seven stay.
  Clock::SetFixed({2024, 5, 2, 19, 43, 0.0});
  Step(61);
  EXPECT_EQ(received, 1);
  EXPECT_EQ(app->Notifications().Scheduled().size(), 7u);
}
