// Cost of the real game, headless: one frame of play (the gold bot playing through the levels) and
// whole games of three levels, reported as simulated seconds per wall second. The game boots the
// same way the headless runner does, into a fresh data folder per game.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/Application.h"
#include "app/Bot.h"
#include "app/SimReport.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "services/Clock.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kGameLevels = 3;
constexpr double kGameSecondsLimit = 600.0;  // a stuck game stops here rather than spin forever

std::string FreshDataDir() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "tumblora-bench-XXXXXX").string();
  if (!mkdtemp(tmpl.data())) std::abort();
  return tmpl;
}

// One booted game with its bot; the engine is the current one while it lives.
struct Game {
  std::string dir = FreshDataDir();
  unsigned long long frame = 0;
  std::FILE* sink = std::fopen("/dev/null", "w");
  SimReport report{sink};
  Application app;
  std::unique_ptr<engine::Engine> engine;
  std::unique_ptr<Bot> bot;

  Game() {
    engine::Log::SetEchoLevel(engine::LogLevel::Error);
    Clock::SetSource([this] {
      return engine::LocalDateTime{2026, 12, 24, 12, 0, 0}.AddHours(static_cast<double>(frame) * kFrame / 3600.0);
    });
    engine = std::make_unique<engine::Engine>();
    Application::Options options;
    options.dataDir = dir;
    std::string error;
    if (!app.Start(options, &error)) {
      std::fprintf(stderr, "bench: %s\n", error.c_str());
      std::abort();
    }
    bot = Bot::Make(Bot::Kind::Gold, options.seed);
    bot->perform = [](const PlayerAction& a) { Bot::Apply(a); };
  }
  ~Game() {
    bot.reset();
    engine.reset();
    Clock::SetSource(nullptr);
    std::fclose(sink);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  void Frame() {
    bot->BeforeFrame(frame);
    engine->Step(kFrame);
    ++frame;
    report.AfterFrame(static_cast<double>(frame) * kFrame);
  }
};

// One frame while the bot plays (levels, wins and the screens between them, as they come).
void BM_GameFrame(benchmark::State& state) {
  Game game;
  for (int i = 0; i < 120; ++i) game.Frame();  // past boot, into the first level
  for (auto _ : state) game.Frame();
  state.counters["sim_x_realtime"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kFrame, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_GameFrame)->Unit(benchmark::kMicrosecond)->Iterations(6000);

// Boot of the headless game: from a fresh install to its first frame in the game scene (the
// engine, the application, the boot scene and the game scene's load).
void BM_HeadlessBoot(benchmark::State& state) {
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    auto game = std::make_unique<Game>();
    while (engine::Engine::Current().ActiveScene().Name() != Application::GameSceneName && game->frame < 600)
      game->Frame();
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    if (game->frame >= 600) state.SkipWithError("no game scene after 10 s of game time");
  }
}
BENCHMARK(BM_HeadlessBoot)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

// A whole game of three levels from a fresh install; the boot is not timed (as in the runner).
void BM_WholeGame(benchmark::State& state) {
  double simSeconds = 0, wallSeconds = 0;
  for (auto _ : state) {
    auto game = std::make_unique<Game>();
    const auto start = std::chrono::steady_clock::now();
    while (game->report.LevelsWon() < kGameLevels && game->frame * kFrame < kGameSecondsLimit) game->Frame();
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(wall);
    wallSeconds += wall;
    simSeconds += static_cast<double>(game->frame) * kFrame;
    if (game->report.LevelsWon() < kGameLevels) state.SkipWithError("the bot did not win three levels");
  }
  state.counters["sim_seconds_per_wall_second"] = simSeconds / wallSeconds;
  state.counters["sim_seconds"] = simSeconds / static_cast<double>(state.iterations());
}
BENCHMARK(BM_WholeGame)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

}  // namespace
