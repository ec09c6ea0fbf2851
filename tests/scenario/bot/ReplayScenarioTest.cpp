// A recorded input file played back on a fresh boot gives the runner's report again to the last bit,
// and the report is sharp enough that one frame's difference in a hold shows in it.
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "../ScenarioFixture.h"
#include "app/Bot.h"
#include "app/InputFile.h"
#include "app/SimReport.h"

namespace fs = std::filesystem;

namespace {

class Replay : public Scenario {
 protected:
  void SetUp() override {
    Scenario::SetUp();
    dir = fs::temp_directory_path() / ("tumblora-replay-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override {
    Scenario::TearDown();
    fs::remove_all(dir);
  }

  // Boots afresh and plays `frames` frames; the actions come from `input` when given, else from the
  // gold bot, whose actions are written to `record`. Returns the report's lines.
  std::vector<std::string> Play(unsigned long long frames, const InputFile* input, const fs::path& record = {}) {
    Scenario::TearDown();
    Scenario::SetUp();
    Application::Options o;
    o.sdk.fetchDelaySeconds = 0.0f;
    o.seed = kSeed;
    Boot(o);
    std::FILE* out = std::tmpfile();
    EXPECT_NE(out, nullptr);
    if (!out) return {};
    auto report = std::make_unique<SimReport>(out);
    InputFile writer;
    std::unique_ptr<Bot> bot;
    unsigned long long frame = 0;
    if (!input) {
      std::string error;
      EXPECT_TRUE(writer.OpenForWriting(record.string(), {2024, 5, 1, 20, 0, 0.0}, kSeed, &error)) << error;
      bot = Bot::Make(Bot::Kind::Gold, kSeed);
      bot->perform = [&](const PlayerAction& a) {
        writer.Write(frame, a);
        Bot::Apply(a);
      };
    }
    for (; frame < frames; ++frame) {
      if (bot) {
        bot->BeforeFrame(frame);
      } else {
        for (const PlayerAction& a : input->ActionsAt(frame)) Bot::Apply(a);
      }
      eng->Step(kFrame);
      report->AfterFrame(static_cast<double>(frame + 1) * kFrame);
      if (!input && report->RunsFinished() >= kRuns) {
        recordedFrames = frame + 1;
        break;
      }
    }
    writer.Close();
    std::rewind(out);
    std::vector<std::string> lines;
    char buf[4096];
    while (std::fgets(buf, sizeof buf, out)) lines.emplace_back(buf);
    std::fclose(out);
    return lines;
  }

  static constexpr unsigned long long kSeed = 7;
  static constexpr int kRuns = 2;          // the first level's two runs
  static constexpr unsigned long long kLimit = 60 * 60;  // a minute of play at most
  unsigned long long recordedFrames = 0;
  fs::path dir;
};

TEST_F(Replay, APlayedBackRecordingReportsTheSameRunsToTheLastBit) {
  const fs::path file = dir / "run.input";
  const std::vector<std::string> recorded = Play(kLimit, nullptr, file);
  ASSERT_GT(recordedFrames, 0u) << "the gold bot finished " << kRuns << " runs within a minute";
  ASSERT_EQ(recorded.size(), static_cast<size_t>(kRuns) + 1) << "two runs and the won level";

  InputFile input;
  std::string error;
  ASSERT_TRUE(input.Load(file.string(), &error)) << error;
  ASSERT_TRUE(input.seed.has_value());
  EXPECT_EQ(*input.seed, kSeed);
  const std::vector<std::string> replayed = Play(recordedFrames, &input);
  EXPECT_EQ(replayed, recorded);

  for (const std::string& line : recorded) {
    const nlohmann::json j = nlohmann::json::parse(line);
    if (j["event"] != "run") continue;
    ASSERT_TRUE(j.contains("hip")) << line;
    ASSERT_EQ(j["hip"].size(), 3u) << line;
    EXPECT_GT(j["hip"][1].get<double>(), 0.0) << "a stacked run ends with her hip above the ground: " << line;
  }
}

TEST_F(Replay, LettingGoOneFrameLaterShowsInTheReport) {
  const fs::path file = dir / "run.input";
  const std::vector<std::string> recorded = Play(kLimit, nullptr, file);
  ASSERT_GT(recordedFrames, 0u);

  InputFile input;
  std::string error;
  ASSERT_TRUE(input.Load(file.string(), &error)) << error;
  // The first let-go ends the tap that starts the run; the second ends her first flip's hold: let
  // that one go a frame later.
  InputFile later;
  later.seed = input.seed;
  int ups = 0;
  for (const auto& [frame, action] : input.actions) {
    const bool shift = action.kind == PlayerAction::Kind::FingerUp && ++ups == 2;
    later.actions.emplace(shift ? frame + 1 : frame, action);
  }
  ASSERT_GE(ups, 2) << "the recording holds and lets go at least once after the tap";
  const std::vector<std::string> replayed = Play(recordedFrames, &later);
  ASSERT_FALSE(replayed.empty());
  EXPECT_NE(replayed.front(), recorded.front()) << "the first run's report tells the later let-go apart";
}

}  // namespace
