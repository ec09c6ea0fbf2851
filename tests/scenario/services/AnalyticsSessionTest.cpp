// A whole play session on the real game with a data folder: what the runner printed (runs, video
// offers, ads) against what the game wrote to its database's analytics table.
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "../ScenarioFixture.h"
#include "app/Bot.h"
#include "app/SimAdsReport.h"
#include "app/SimReport.h"
#include "engine/platform/AnalyticsTable.h"
#include "game/GameController.h"
#include "game/LevelRoot.h"

namespace fs = std::filesystem;

namespace {

class Session : public Scenario {
 protected:
  void SetUp() override {
    Scenario::SetUp();
    dir = fs::temp_directory_path() / ("tumblora-session-" + std::to_string(::getpid()));
    fs::remove_all(dir);
  }
  void TearDown() override {
    adsReport.reset();
    report.reset();
    if (out) std::fclose(out);
    out = nullptr;
    Scenario::TearDown();
    fs::remove_all(dir);
  }
  void Start(float fill) {
    Application::Options o;
    o.dataDir = dir.string();
    o.sdk.fetchDelaySeconds = 0.0f;
    o.adsFill = fill;
    o.adsOutcome = engine::LocalPublisherSdk::Outcome::Watch;
    Boot(o);
    out = std::tmpfile();
    ASSERT_NE(out, nullptr);
    report = std::make_unique<SimReport>(out);
    adsReport = std::make_unique<SimAdsReport>(out, app->Sdk());
  }
  void UseBot(Bot::Kind kind, bool acceptOffers) {
    bot = Bot::Make(kind, 1);
    bot->acceptOffers = acceptOffers;
    bot->perform = [](const PlayerAction& a) { Bot::Apply(a); };
  }
  template <class F>
  bool PlayUntil(F&& done, double seconds) {
    const auto limit = frame + static_cast<unsigned long long>(seconds / kFrame);
    while (frame < limit) {
      if (done()) return true;
      bot->BeforeFrame(frame);
      eng->Step(kFrame);
      ++frame;
      report->AfterFrame(static_cast<double>(frame) * kFrame);
      adsReport->AfterFrame();
    }
    return done();
  }
  std::vector<nlohmann::json> Lines() {
    std::fflush(out);
    std::rewind(out);
    std::vector<nlohmann::json> found;
    char buf[4096];
    while (std::fgets(buf, sizeof buf, out)) found.push_back(nlohmann::json::parse(buf));
    std::fseek(out, 0, SEEK_END);
    return found;
  }
  static int LevelIndex() {
    GameController* gc = GameController::Current();
    LevelRoot* r = gc ? gc->activeRoot.Get() : nullptr;
    return r ? r->levelIndex : -1;
  }

  fs::path dir;
  std::FILE* out = nullptr;
  std::unique_ptr<SimReport> report;
  std::unique_ptr<SimAdsReport> adsReport;
  std::unique_ptr<Bot> bot;
  unsigned long long frame = 0;
};

}  // namespace

TEST_F(Session, TheAnalyticsTableMatchesTheRunsOffersAndAdsOfTheSession) {
  Start(1.0f);
  // Two won levels, watching the multiplier video of the second.
  UseBot(Bot::Kind::Gold, true);
  ASSERT_TRUE(PlayUntil([&] { return report->LevelsWon() >= 2; }, 200));
  // Crashes on the third level: watched skip videos, then declined ones (retry and fail flows).
  UseBot(Bot::Kind::Crash, true);
  const int runsBefore = report->RunsFinished();
  ASSERT_TRUE(PlayUntil([&] { return report->RunsFinished() >= runsBefore + 2; }, 200));
  UseBot(Bot::Kind::Crash, false);
  ASSERT_TRUE(PlayUntil([&] { return report->RunsFinished() >= runsBefore + 4; }, 200));
  // And the level won in the end; then let the last follow-ups finish.
  UseBot(Bot::Kind::Gold, true);
  ASSERT_TRUE(PlayUntil([&] { return report->LevelsWon() >= 3 && LevelIndex() == 3; }, 400));
  PlayUntil([] { return false; }, 3);

  // What the runner printed.
  int stacked = 0, crashed = 0, offers = 0, interOffers = 0, clicks = 0, watches = 0, crashInterstitials = 0,
      skipWatched = 0;
  std::map<std::string, int> offersAt;
  for (const auto& j : Lines()) {
    if (j["event"] == "run") (j["result"] == "stacked" ? stacked : crashed)++;
    if (j["event"] == "offer") {
      const std::string placement = j["placement"];
      ++(placement.find("-rvInter") == std::string::npos ? offers : interOffers);
      ++offersAt[placement];
    }
    if (j["event"] == "ad" && j["format"] == "rewarded") {
      ++clicks;
      if (j["rewarded"] == true) ++watches;
      if (j["rewarded"] == true && j["placement"] == "Skip") ++skipWatched;
    }
    if (j["event"] == "ad" && j["format"] == "interstitial" && (j["placement"] == "fail" || j["placement"] == "retry"))
      ++crashInterstitials;
  }
  ASSERT_GE(crashed, 4);
  ASSERT_GE(skipWatched, 1) << "a watched skip";
  ASSERT_GE(crashInterstitials, 1) << "a declined one";
  ASSERT_GE(offersAt["MultiplyCoin_Normal"] + offersAt["MultiplyCoin_Normal-rvInter"], 1);

  // What the game wrote, read back through a second connection to its database.
  engine::AnalyticsTable reader(app->DatabasePath());
  const auto rows = reader.StoredRows(app->Sdk().GetAnalyticsTable()->Session());
  ASSERT_EQ(rows.size(), app->Sdk().Analytics().size()) << "every event is in the table as it happened";
  std::map<std::string, int> count;
  int rvCompleted = 0;
  for (const auto& r : rows) {
    const std::string key = r.kind == "log" ? r.name : r.kind;
    if (key == "rvImpression" && r.params["location"] == "Shop") continue;  // the shop's listings
    ++count[key];
    if (key == "missionCompleted" && r.params["missionStartedType"] == "rv") {
      ++rvCompleted;
      EXPECT_EQ(r.params["medal"], "rv");
      EXPECT_EQ(r.params["watchedRV"], "1");
    }
  }
  // Each begun run (the runner leaves out the cheerleader a skip places) starts a mission.
  EXPECT_EQ(count["missionStarted"], stacked + crashed);
  // Stacked runs and the cheerleaders placed by a watched skip complete one.
  EXPECT_EQ(count["missionCompleted"], stacked + skipWatched);
  EXPECT_EQ(rvCompleted, skipWatched);
  // A crash fails its mission when its follow-up interstitial ends in a restart; a watched skip
  // does not fail it.
  EXPECT_EQ(count["missionFailed"], crashInterstitials);
  EXPECT_EQ(count["missionFailed"], crashed - skipWatched);
  EXPECT_EQ(count["rvImpression"], offers);
  EXPECT_EQ(count["rewardedInterImpression"], interOffers);
  EXPECT_EQ(count["rvClicked"], clicks);
  EXPECT_EQ(count["rvWatched"], watches);
}

TEST_F(Session, NoFillLeavesEveryFlowPlayable) {
  Start(0.0f);
  UseBot(Bot::Kind::Gold, true);
  ASSERT_TRUE(PlayUntil([&] { return report->LevelsWon() >= 2; }, 200));
  UseBot(Bot::Kind::Crash, true);
  const int runsBefore = report->RunsFinished();
  ASSERT_TRUE(PlayUntil([&] { return report->RunsFinished() >= runsBefore + 2; }, 200)) << "no stuck skip popup";
  UseBot(Bot::Kind::Gold, true);
  ASSERT_TRUE(PlayUntil([&] { return report->LevelsWon() >= 3; }, 300)) << "no stuck win screen";
  int offers = 0, rewardedShows = 0;
  for (const auto& j : Lines()) {
    if (j["event"] == "offer") ++offers;
    if (j["event"] == "ad" && j["format"] != "interstitial") ++rewardedShows;
    if (j["event"] == "ad") {
      EXPECT_EQ(j["shown"], false);
    }
  }
  EXPECT_EQ(offers, 0) << "no video is offered when none is ready";
  EXPECT_EQ(rewardedShows, 0);
}
