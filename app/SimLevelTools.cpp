#include "app/SimLevelTools.h"

#include "app/SimReport.h"

#include <chrono>
#include <cmath>
#include <functional>
#include <memory>

#include <nlohmann/json.hpp>

#include "cheer/CheerRig.h"
#include "cheer/Cheerleader.h"
#include "cheer/UprightCue.h"
#include "engine/core/Object.h"
#include "game/CheerStatus.h"
#include "game/GameBook.h"
#include "game/GameController.h"
#include "game/LevelRoot.h"
#include "track/LevelMap.h"

#if defined(__unix__) || defined(__APPLE__)
#include <sys/wait.h>
#include <unistd.h>
#define TUMBLORA_CAN_BRANCH 1
#endif

namespace {

constexpr double kSweepLevelSeconds = 600.0;         // a level the bot has not won by then is reported unfinished
constexpr int kBootFrames = 60 * 20;                 // boot and first pick, even with the remote wait timing out
constexpr int kTakeOffFrames = 60 * 180;             // the bot's way to the last flight, retries included
constexpr int kDecideFrames = 60 * 15;               // a flight is decided well within this after take-off
constexpr double kMsPerFrame = 1000.0 * SimSession::kFrame;


double WallSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void PrintLine(std::FILE* out, const nlohmann::ordered_json& j) {
  if (!out) return;
  std::fprintf(out, "%s\n", j.dump().c_str());
  std::fflush(out);
}

// A bot whose actions are performed on the game, with the finger it holds tracked.
std::unique_ptr<Bot> MakeBot(Bot::Kind kind, unsigned long long seed, bool* fingerDown) {
  std::unique_ptr<Bot> bot = Bot::Make(kind, seed);
  bot->perform = [fingerDown](const PlayerAction& a) {
    if (a.kind == PlayerAction::Kind::FingerDown) *fingerDown = true;
    if (a.kind == PlayerAction::Kind::FingerUp) *fingerDown = false;
    Bot::Apply(a);
  };
  return bot;
}

SimLevelTools::Outcome OutcomeOf(const Cheerleader* cheer) {
  if (!cheer) return SimLevelTools::Outcome::Crashed;  // gone: the level moved on without her on the stack
  if (CheerStatus::IsStacked(cheer)) return SimLevelTools::Outcome::Stacked;
  if (cheer->hasCrashed || CheerStatus::IsFallen(cheer)) return SimLevelTools::Outcome::Crashed;
  return SimLevelTools::Outcome::Undecided;
}

int JumpsOf(const LevelRoot& root) { return (root.map ? static_cast<int>(root.map->trackObjects.size()) : 0) + 1; }

struct Book {
  int normal = 0, bonus = 0;
};

// The book this run's remote values make: boots once and reads it.
Book BookCounts(const SimSession::Settings& settings, std::string* error) {
  SimSession s(settings, nullptr);
  if (!s.Start(error)) return {};
  for (int i = 0; i < kBootFrames && !SimSession::ActiveRoot(); ++i) s.Step(nullptr);
  GameBook* book = GameBook::Book();
  if (!SimSession::ActiveRoot() || !book) {
    if (error) *error = "the game did not reach its first level";
    return {};
  }
  return {static_cast<int>(book->levels.size()), static_cast<int>(book->bonusLevels.size())};
}

std::vector<LevelStart> EveryLevel(const Book& book) {
  std::vector<LevelStart> all;
  for (int i = 0; i < book.normal; ++i) all.push_back({LevelType::Normal, i});
  for (int i = 0; i < book.bonus; ++i) all.push_back({LevelType::Bonus, i});
  return all;
}

// Steps the bot's run until the runner has launched her last flight (every track object behind her).
SimLevelTools::Flight ReachLastFlight(SimSession& s, Bot& bot, const bool& fingerDown) {
  SimLevelTools::Flight flight;
  for (int i = 0; i < kTakeOffFrames && !s.QuitRequested(); ++i) {
    s.Step(&bot);
    LevelRoot* root = SimSession::ActiveRoot();
    Cheerleader* cheer = SimSession::Runner();
    const CheerRig* rig = cheer ? cheer->rig.Get() : nullptr;
    if (root && rig && rig->currentState == CheerRig::State::Flipping && !cheer->hasCrashed &&
        rig->flipJumped >= JumpsOf(*root)) {
      flight.takeOffFrame = s.Frame();
      flight.fingerDownAtTakeOff = fingerDown;
      return flight;
    }
  }
  flight.error = "the bot did not reach the last flight";
  return flight;
}

struct Landing {
  SimLevelTools::Outcome outcome = SimLevelTools::Outcome::Undecided;
  int frames = 0;  // after take-off
  bool cueReady = false;  // her upright cue at the moment of the release
};

// From take-off: the finger goes down (unless it is down) and comes up before frame `release`
// after take-off (never when release <= 0); steps until her run is decided.
Landing FlyFrom(SimSession& s, const SimLevelTools::Flight& flight, int release) {
  engine::Ref<Cheerleader> runner(SimSession::Runner());
  if (!flight.fingerDownAtTakeOff) Bot::Apply({PlayerAction::Kind::FingerDown, 0, 540, 960, ""});
  Landing landing;
  for (int f = 0; f < kDecideFrames; ++f) {
    if (f == release) {
      Bot::Apply({PlayerAction::Kind::FingerUp, 0, 540, 960, ""});
      const Cheerleader* c = runner.Get();
      const UprightCue* cue = c ? c->GetGameObject().GetComponent<UprightCue>() : nullptr;
      landing.cueReady = cue && cue->releaseWouldLand;
    }
    s.Step(nullptr);
    landing.frames = f + 1;
    landing.outcome = OutcomeOf(runner.Get());
    if (landing.outcome != SimLevelTools::Outcome::Undecided) break;
  }
  return landing;
}

#ifdef TUMBLORA_CAN_BRANCH
// Children running at once: each is a copy of this process, state and all.
constexpr int kBranchesAtOnce = 4;

// Runs branch(i) for every i in [0, count) in child processes and returns their landings in order;
// nullopt if any child could not be started or did not answer.
std::optional<std::vector<Landing>> Branches(int count, const std::function<Landing(int)>& branch) {
  struct Child {
    pid_t pid = -1;
    int fd = -1;
    int index = 0;
  };
  std::vector<Landing> landings(static_cast<size_t>(count));
  std::vector<Child> running;
  bool ok = true;
  auto reap = [&](const Child& c) {
    int words[3] = {0, 0, 0};
    size_t got = 0;
    while (got < sizeof words) {
      const ssize_t n = read(c.fd, reinterpret_cast<char*>(words) + got, sizeof words - got);
      if (n <= 0) break;
      got += static_cast<size_t>(n);
    }
    close(c.fd);
    int status = 0;
    waitpid(c.pid, &status, 0);
    if (got != sizeof words || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      ok = false;
      return;
    }
    landings[static_cast<size_t>(c.index)] =
        Landing{static_cast<SimLevelTools::Outcome>(words[0]), words[1], words[2] != 0};
  };
  std::fflush(nullptr);
  for (int i = 0; i < count && ok; ++i) {
    if (static_cast<int>(running.size()) >= kBranchesAtOnce) {
      reap(running.front());
      running.erase(running.begin());
    }
    int fds[2];
    if (pipe(fds) != 0) {
      ok = false;
      break;
    }
    const pid_t pid = fork();
    if (pid < 0) {
      close(fds[0]);
      close(fds[1]);
      ok = false;
      break;
    }
    if (pid == 0) {
      close(fds[0]);
      const Landing l = branch(i);
      const int words[3] = {static_cast<int>(l.outcome), l.frames, l.cueReady ? 1 : 0};
      const bool written = write(fds[1], words, sizeof words) == static_cast<ssize_t>(sizeof words);
      _exit(written ? 0 : 1);  // no destructors, no flushing of the parent's buffers
    }
    close(fds[1]);
    running.push_back({pid, fds[0], i});
  }
  for (const Child& c : running) reap(c);
  if (!ok) return std::nullopt;
  return landings;
}
#endif

nlohmann::ordered_json TimingLine(const LevelStart& level, const SimLevelTools::TimingResult& r) {
  nlohmann::ordered_json j;
  j["event"] = "timing";
  j["level"] = level.index;
  j["type"] = SimReport::TypeText(level.type);
  nlohmann::ordered_json widths = nlohmann::ordered_json::array(), ranges = nlohmann::ordered_json::array();
  for (auto [first, last] : r.windows) {
    widths.push_back(last - first + 1);
    ranges.push_back({first, last});
  }
  const int widest = r.WidestFrames();
  j["windows_frames"] = widths;
  j["widest_frames"] = widest;
  j["widest_ms"] = static_cast<int>(std::lround(widest * kMsPerFrame));
  j["release_frames"] = ranges;
  j["flight_frames"] = r.flightFrames;
  j["pressed_at_take_off"] = r.pressedAtTakeOff;
  j["cue"] = {{"right", r.cueRight}, {"wrong", r.cueWrong}, {"missed", r.cueMissed}};
  if (!r.error.empty()) j["error"] = r.error;
  return j;
}

}  // namespace

const char* SimLevelTools::OutcomeName(Outcome o) {
  switch (o) {
    case Outcome::Stacked: return "stacked";
    case Outcome::Crashed: return "crashed";
    case Outcome::Undecided: return "undecided";
  }
  return "undecided";
}

int SimLevelTools::TimingResult::WidestFrames() const {
  int widest = 0;
  for (auto [first, last] : windows) widest = std::max(widest, last - first + 1);
  return widest;
}

int SimLevelTools::Play(const Options& options, std::FILE* out) {
  const auto wallStart = std::chrono::steady_clock::now();
  SimSession s(options.session, out);
  std::string error;
  if (!s.Start(&error)) {
    std::fprintf(stderr, "tumblora-sim: %s\n", error.c_str());
    return 2;
  }
  bool fingerDown = false;
  std::unique_ptr<Bot> bot = MakeBot(options.bot, options.session.seed, &fingerDown);
  const double maxSeconds = options.maxSeconds.value_or(options.levels || options.runs ? 3600.0 : 600.0);
  while (!s.QuitRequested()) {
    s.Step(bot.get());
    if (options.levels && s.Report().LevelsWon() >= *options.levels) break;
    if (options.runs && s.Report().RunsFinished() >= *options.runs) break;
    if (s.SimSeconds() >= maxSeconds) break;
  }
  s.Report().Summary(s.SimSeconds(), WallSince(wallStart));
  return 0;
}

int SimLevelTools::Sweep(const Options& options, std::FILE* out) {
  const auto wallStart = std::chrono::steady_clock::now();
  std::string error;
  const Book book = BookCounts(options.session, &error);
  if (!error.empty()) {
    std::fprintf(stderr, "tumblora-sim: %s\n", error.c_str());
    return 2;
  }
  const double levelSeconds = options.maxSeconds.value_or(kSweepLevelSeconds);
  int won = 0, runs = 0, played = 0;
  double simSeconds = 0;
  for (const LevelStart& level : EveryLevel(book)) {
    SimSession::Settings settings = options.session;
    settings.start = level;
    SimSession s(settings, out);
    if (!s.Start(&error)) {
      std::fprintf(stderr, "tumblora-sim: %s\n", error.c_str());
      return 2;
    }
    bool fingerDown = false;
    std::unique_ptr<Bot> bot = MakeBot(options.bot, settings.seed, &fingerDown);
    bool left = false;  // the game moved on to another level (a crash on a bonus level does)
    while (!s.QuitRequested() && s.Report().LevelsWon() < 1 && s.SimSeconds() < levelSeconds && !left) {
      s.Step(bot.get());
      if (options.runs && s.Report().RunsFinished() >= *options.runs) break;
      if (const LevelRoot* root = SimSession::ActiveRoot())
        left = root->levelIndex != level.index || root->levelType != level.type;
    }
    ++played;
    runs += s.Report().RunsFinished();
    simSeconds += s.SimSeconds();
    if (s.Report().LevelsWon() >= 1) {
      ++won;
      continue;
    }
    // Not won within its limits: still one line for the level, under its own event name.
    nlohmann::ordered_json j;
    j["event"] = "level_unfinished";
    j["level"] = level.index;
    j["type"] = SimReport::TypeText(level.type);
    j["runs"] = s.Report().RunsFinished();
    // Why it stopped: the game took her to another level (a crash on a bonus level does), the run
    // limit, or the time limit.
    j["reason"] = left ? "left" : (options.runs && s.Report().RunsFinished() >= *options.runs) ? "runs" : "time";
    nlohmann::ordered_json medals = nlohmann::ordered_json::array();
    if (LevelRoot* root = SimSession::ActiveRoot(); root && !left)
      for (MedalType m : root->GetStackedMedals()) medals.push_back(SimReport::MedalText(m));
    j["medals"] = medals;
    j["sim_seconds"] = s.SimSeconds();
    PrintLine(out, j);
  }
  nlohmann::ordered_json j;
  j["event"] = "summary";
  j["levels_won"] = won;
  j["runs"] = runs;
  j["sim_seconds"] = simSeconds;
  j["wall_seconds"] = WallSince(wallStart);
  j["levels_played"] = played;
  PrintLine(out, j);
  return 0;
}

SimLevelTools::TimingResult SimLevelTools::MeasureLastFlight(const Options& options) {
  TimingResult result;
#ifndef TUMBLORA_CAN_BRANCH
  result.error = "branching a flight needs fork()";
  return result;
#else
  SimSession s(options.session, nullptr);
  if (!s.Start(&result.error)) return result;
  bool fingerDown = false;
  std::unique_ptr<Bot> bot = MakeBot(options.bot, options.session.seed, &fingerDown);
  const Flight flight = ReachLastFlight(s, *bot, fingerDown);
  if (!flight.error.empty()) {
    result.error = flight.error;
    return result;
  }
  // A player who never lets go shows how long the flight lasts; later releases change nothing.
  const auto held = Branches(1, [&](int) { return FlyFrom(s, flight, 0); });
  if (!held) {
    result.error = "a branch of the flight failed";
    return result;
  }
  result.flightFrames = held->front().frames;
  result.pressedAtTakeOff = !flight.fingerDownAtTakeOff;
  // Release i + 1 frames after take-off in branch i.
  const auto landings = Branches(result.flightFrames, [&](int i) { return FlyFrom(s, flight, i + 1); });
  if (!landings) {
    result.error = "a branch of the flight failed";
    return result;
  }
  int windowStart = 0;  // first stacking release of the window in progress; 0 for none
  for (int release = 1; release <= result.flightFrames; ++release) {
    const Landing& l = (*landings)[static_cast<size_t>(release - 1)];
    const bool stacked = l.outcome == Outcome::Stacked;
    if (l.cueReady) (stacked ? result.cueRight : result.cueWrong) += 1;
    if (!l.cueReady && stacked) ++result.cueMissed;
    if (stacked && !windowStart) windowStart = release;
    if (!stacked && windowStart) {
      result.windows.emplace_back(windowStart, release - 1);
      windowStart = 0;
    }
  }
  if (windowStart) result.windows.emplace_back(windowStart, result.flightFrames);
  return result;
#endif
}

SimLevelTools::Outcome SimLevelTools::ReplayLastFlight(const Options& options, int release) {
  SimSession s(options.session, nullptr);
  std::string error;
  if (!s.Start(&error)) return Outcome::Undecided;
  bool fingerDown = false;
  std::unique_ptr<Bot> bot = MakeBot(options.bot, options.session.seed, &fingerDown);
  const Flight flight = ReachLastFlight(s, *bot, fingerDown);
  if (!flight.error.empty()) return Outcome::Undecided;
  return FlyFrom(s, flight, release).outcome;
}

int SimLevelTools::Timing(const Options& options, bool sweep, std::FILE* out) {
  const auto wallStart = std::chrono::steady_clock::now();
  std::vector<LevelStart> levels;
  if (sweep) {
    std::string error;
    const Book book = BookCounts(options.session, &error);
    if (!error.empty()) {
      std::fprintf(stderr, "tumblora-sim: %s\n", error.c_str());
      return 2;
    }
    levels = EveryLevel(book);
  } else {
    levels.push_back(options.session.start.value_or(LevelStart{}));
  }
  int timed = 0;
  for (const LevelStart& level : levels) {
    Options one = options;
    one.session.start = level;
    const TimingResult r = MeasureLastFlight(one);
    if (r.error.empty()) ++timed;
    PrintLine(out, TimingLine(level, r));
  }
  nlohmann::ordered_json j;
  j["event"] = "summary";
  j["levels_won"] = 0;
  j["runs"] = 0;
  j["levels_timed"] = timed;
  j["wall_seconds"] = WallSince(wallStart);
  PrintLine(out, j);
  return 0;
}
