// The start with a data folder that outlives the process: the first launch waits for the remote
// fetch on the boot scene; the next one loads the game scene right after the minimum wait, on the
// values the first launch fetched, and the book follows a changed switch from the launch after.
#include "ScenarioFixture.h"

#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class BootOnKeptValues : public Scenario {
 protected:
  void SetUp() override {
    Scenario::SetUp();
    dir = fs::temp_directory_path() / ("tumblora-kept-boot-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override {
    Scenario::TearDown();
    fs::remove_all(dir);
  }
  // One launch with the back end serving `pool`; the game time from the first frame to the game scene.
  double Launch(bool pool) {
    eng.reset();
    app.reset();
    RemoteConfigHelper::ResetWaiterForTests();
    engine::Log::ClearRing();
    std::ofstream(dir / "remote.json") << (pool ? R"({"swimming_pool": true})" : R"({"swimming_pool": false})");
    Application::Options o;
    o.dataDir = dir.string();  // the SDK's default fetch time
    Boot(o);
    Step();
    const double bootAt = eng->GameTime();
    if (StepUntil([this] { return InScene("GameScene"); }, 600) < 0) return -1;
    return eng->GameTime() - bootAt;
  }
  fs::path dir;
};

TEST_F(BootOnKeptValues, OnlyTheFirstLaunchWaitsForTheFetchAndASwitchChangesTheBookALaunchLater) {
  const float fetch = engine::LocalPublisherSdk::Settings{}.fetchDelaySeconds;
  ASSERT_GT(fetch, 0.1f + 3 * kFrame) << "the check needs a fetch longer than the minimum wait";

  const double first = Launch(true);
  EXPECT_GE(first + 1e-6, fetch - kFrame) << "a first launch has nothing but the fetch";
  EXPECT_LT(first, fetch + 3 * kFrame);
  EXPECT_TRUE(LoggedTag("Core", "Using Pool book"));

  const double second = Launch(false);
  EXPECT_GE(second + 1e-6, 0.1 + kFrame) << "the minimum wait still holds";
  EXPECT_LT(second, 0.1 + 3 * kFrame);
  EXPECT_TRUE(app->Sdk().StartedOnKeptValues());
  EXPECT_TRUE(LoggedTag("Core", "Using Pool book")) << "the switch read at boot is the one the last launch fetched";

  // Its own fetch ends in the background, in the game scene, and is kept for the next launch.
  Step(static_cast<int>(fetch / kFrame) + 2);
  Launch(false);
  EXPECT_TRUE(LoggedTag("Core", "Using Non-pool book"));
}

}  // namespace
