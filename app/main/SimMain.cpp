// tumblora-sim: the headless runner. Boots the real application at a fixed 1/60 s frame, plays it
// with a bot or a recorded input file, and prints one JSON object per line. --shop also lets a shopper
// buy the cheapest item not owned whenever the coins allow (see ShopShopper).
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/Application.h"
#include "app/Bot.h"
#include "app/ShopShopper.h"
#include "app/InputFile.h"
#include "app/LevelChecker.h"
#include "app/SimLevelTools.h"
#include "app/SimReport.h"
#include "app/main/BuildInfo.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "services/Clock.h"
// The platform services' flags and report.
#include "app/SimAdsReport.h"
#include "app/SimServiceFlags.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

const char* kUsage =
    "usage: --data DIR [--levels N] [--runs N] [--max-seconds S] "
    "[--bot gold|silver|bronze|crash|idle] [--seed S] [--remote KEY=VALUE]... [--offline] "
    "[--record FILE | --replay FILE] [--log error|warning|info] [--shop] "
    "| [--start normal:N|bonus:N] [--sweep] [--timing] "
    "(the last three on a fresh in-memory store; --data then optional)";

// The parsed command line. Optionals stay empty when their flag is absent, which lets main tell a
// missing limit from a given one.
struct Args {
  SimServiceFlags services;
  std::string data;
  std::optional<int> levels, runs;
  std::optional<double> maxSeconds;
  Bot::Kind bot = Bot::Kind::Gold;
  unsigned long long seed = 1;
  // Lets an explicit --seed win over the seed stored in a replay file; the value 1 alone could not
  // show whether the flag was given.
  bool seedGiven = false;
  std::vector<std::pair<std::string, std::string>> remote;
  bool offline = false;
  std::string record, replay;
  engine::LogLevel log = engine::LogLevel::Warning;
  std::optional<LevelStart> start;
  bool sweep = false, timing = false;
  bool shop = false;
};

// Returns the exit code 2, so that main can print and leave in one statement.
int Fail(const std::string& message) {
  std::fprintf(stderr, "tumblora-sim: %s\n", message.c_str());
  return 2;
}

// Accepts s only when the whole text is a number from min to max, both included, and leaves out
// untouched otherwise. std::stoll stops at the first character it cannot use, so 12x gives used 2
// against a size of 3 and is refused. It throws on text without a number and on overflow, which
// the catch turns into false.
bool ParseInt(const std::string& s, long long min, long long& out, long long max = LLONG_MAX) {
  try {
    size_t used = 0;
    long long v = std::stoll(s, &used);
    if (used != s.size() || v < min || v > max) return false;
    out = v;
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

// Returns a message for the first bad argument, or nullopt when all is well. A repeated flag
// replaces its earlier value, except --remote, which adds another pair. The checks on combinations
// wait until the loop is over, so the order of the flags does not matter.
std::optional<std::string> Parse(int argc, char** argv, Args& a) {
  for (int i = 1; i < argc; ++i) {
    std::string flag = argv[i];
    // Advances the loop's own i, so the value is not read again as a flag. It takes whatever comes
    // next, even an empty string or text with leading dashes, so flags that need a non-empty text
    // test for that themselves.
    auto value = [&](std::string& out) -> bool {
      if (i + 1 >= argc) return false;
      out = argv[++i];
      return true;
    };
    std::string v;
    long long n = 0;
    if (flag == "--data") {
      if (!value(a.data) || a.data.empty()) return "--data needs a folder";
    } else if (flag == "--levels") {
      if (!value(v) || !ParseInt(v, 1, n, INT_MAX)) return "--levels needs a whole number from 1 to 2147483647";
      a.levels = static_cast<int>(n);
    } else if (flag == "--runs") {
      if (!value(v) || !ParseInt(v, 1, n, INT_MAX)) return "--runs needs a whole number from 1 to 2147483647";
      a.runs = static_cast<int>(n);
    } else if (flag == "--max-seconds") {
      if (!value(v)) return "--max-seconds needs a number of seconds";
      try {
        size_t used = 0;
        double s = std::stod(v, &used);
        // Written as a negation so that NaN is refused too, since every ordering comparison with
        // it is false.
        if (used != v.size() || !(s > 0)) return "--max-seconds needs a positive number of seconds";
        a.maxSeconds = s;
      } catch (const std::exception&) {
        return "--max-seconds needs a positive number of seconds";
      }
    } else if (flag == "--bot") {
      if (!value(v)) return "--bot needs gold, silver, bronze, crash or idle";
      auto kind = Bot::ParseKind(v);
      if (!kind) return "unknown bot '" + v + "' (gold, silver, bronze, crash or idle)";
      a.bot = *kind;
    } else if (flag == "--seed") {
      // Goes through a signed long long, so the largest seed is 9223372036854775807 although the
      // field is unsigned.
      if (!value(v) || !ParseInt(v, 0, n)) return "--seed needs a whole number";
      a.seed = static_cast<unsigned long long>(n);
      a.seedGiven = true;
    } else if (flag == "--remote") {
      if (!value(v)) return "--remote needs KEY=VALUE";
      size_t eq = v.find('=');
      // Splits at the first equals sign: A=b=c gives key A with value b=c, and A= gives an empty
      // value, but =b is refused.
      if (eq == std::string::npos || eq == 0) return "--remote needs KEY=VALUE, got '" + v + "'";
      a.remote.emplace_back(v.substr(0, eq), v.substr(eq + 1));
    } else if (flag == "--log") {
      if (!value(v)) return "--log needs error, warning or info";
      if (v == "error") a.log = engine::LogLevel::Error;
      else if (v == "warning") a.log = engine::LogLevel::Warning;
      else if (v == "info") a.log = engine::LogLevel::Message;
      else return "unknown log level '" + v + "' (error, warning or info)";
    } else if (flag == "--start") {
      // This text is seen when no argument follows, because LevelStart::Parse, which writes its
      // own reason, is then not called.
      std::string why = "'' given";
      if (!value(v) || !(a.start = LevelStart::Parse(v, &why))) return "--start needs normal:N or bonus:N: " + why;
    } else if (flag == "--sweep") {
      a.sweep = true;
    } else if (flag == "--timing") {
      a.timing = true;
    } else if (flag == "--shop") {
      a.shop = true;
    } else if (flag == "--offline") {
      a.offline = true;
    } else if (flag == "--record") {
      if (!value(a.record) || a.record.empty()) return "--record needs a file";
    } else if (flag == "--replay") {
      if (!value(a.replay) || a.replay.empty()) return "--replay needs a file";
    } else if (bool handled = false; auto bad = a.services.Parse(flag, value, handled)) {
      // handled stays in scope for the branches after this one, which is how the next tells an
      // unknown flag from one the services took without complaint.
      return bad;
    } else if (!handled) {
      return "unknown flag '" + flag + "'";
    }
  }
  const bool levelTool = a.start || a.sweep || a.timing;
  if (a.data.empty() && !levelTool) return "--data DIR is required";
  if (levelTool && !(a.record.empty() && a.replay.empty())) return "--start, --sweep and --timing play no input files";
  if (a.start && a.sweep) return "--start and --sweep cannot be used together";
  if (!a.record.empty() && !a.replay.empty()) return "--record and --replay cannot be used together";
  return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
  if (BuildInfo::PrintVersionIfAsked(argc, argv, "tumblora-sim")) return 0;
  // Looked for ahead of Parse, which would refuse --check-levels as an unknown flag; the checker
  // gets the full argument list.
  for (int i = 1; i < argc; ++i)
    if (std::string(argv[i]) == "--check-levels") return LevelChecker::Main(argc, argv, stdout);
  Args args;
  if (auto error = Parse(argc, argv, args)) {
    std::fprintf(stderr, "tumblora-sim: %s (%s %s)\n", error->c_str(), kUsage, SimServiceFlags::Usage);
    return 2;
  }
  engine::Log::SetEchoLevel(args.log);

  if (args.start || args.sweep || args.timing) {
    // Both brace lists are filled by position, so their order has to follow the order in which the
    // members are declared.
    SimLevelTools::Options tools{{args.remote, args.offline, args.seed, args.start, engine::LocalDateTime::SystemNow()},
                                 args.bot, args.levels, args.runs, args.maxSeconds};
    // Timing comes first when combined with the others. Its second argument is false only for
    // --start, since Parse has already refused --start together with --sweep.
    if (args.timing) return SimLevelTools::Timing(tools, args.sweep || !args.start, stdout);
    return args.sweep ? SimLevelTools::Sweep(tools, stdout) : SimLevelTools::Play(tools, stdout);
  }

  InputFile replay;
  if (!args.replay.empty()) {
    std::string error;
    if (!replay.Load(args.replay, &error)) return Fail(error);
    if (replay.seed && !args.seedGiven) args.seed = *replay.seed;
  }

  // The game's clock: the device's (or the recording's) at start, advanced by simulated time, so a
  // replay sees the same dates as its recording.
  const engine::LocalDateTime clockAtStart =
      replay.clock ? *replay.clock : args.services.clock.value_or(engine::LocalDateTime::SystemNow());
  // The clock source below holds this by reference, so the game's time moves as the loop counts:
  // 216000 frames of 1/60 s add one hour.
  unsigned long long frame = 0;
  Clock::SetSource([&] { return clockAtStart.AddHours(static_cast<double>(frame) * kFrame / 3600.0); });

  InputFile recording;
  if (!args.record.empty()) {
    std::string error;
    if (!recording.OpenForWriting(args.record, clockAtStart, args.seed, &error)) return Fail(error);
  }

  // The application outlives the engine: objects destroyed with the engine still report to its SDK.
  Application app;
  engine::Engine engine;
  Application::Options options;
  options.dataDir = args.data;
  options.remote = args.remote;
  options.offline = args.offline;
  options.seed = args.seed;
  options.adsFill = args.services.adsFill;
  options.adsOutcome = args.services.ads;
  std::string error;
  if (!app.Start(options, &error)) return Fail(error);

  SimReport report(stdout);
  ShopShopper shopper(stdout);
  SimAdsReport adsReport(stdout, app.Sdk());
  std::unique_ptr<Bot> bot;
  // A replay gets no bot; the loop then applies the recorded actions instead.
  if (args.replay.empty()) {
    bot = Bot::Make(args.bot, args.seed);
    bot->acceptOffers = args.services.AcceptOffers();
    // Writes the action under the current frame number before applying it. The loop advances frame
    // only after the step, so a replay can apply the action ahead of the same step.
    bot->perform = [&](const PlayerAction& a) {
      if (!args.record.empty()) recording.Write(frame, a);
      Bot::Apply(a);
    };
    bot->leaveShop = !args.shop;
  }

  // A limit in simulated seconds, not wall time. Without --max-seconds it is 3600 when --levels or
  // --runs can end the run, and otherwise 600, about 36000 frames.
  const double maxSeconds = args.maxSeconds.value_or(args.levels || args.runs ? 3600.0 : 600.0);
  const auto wallStart = std::chrono::steady_clock::now();
  while (!engine.QuitRequested()) {
    if (bot) {
      bot->BeforeFrame(frame);
    } else {
      for (const PlayerAction& a : replay.ActionsAt(frame)) Bot::Apply(a);
    }
    // Input goes in before the step and the reports look after it, so they see what it led to. The
    // first step runs as frame 0 and is reported at 1/60 s. The stop checks come last, so the
    // frame that reaches a limit is still reported in full.
    engine.Step(kFrame);
    ++frame;
    const double simSeconds = static_cast<double>(frame) * kFrame;
    report.AfterFrame(simSeconds);
    if (args.shop) shopper.AfterFrame(simSeconds);
    adsReport.AfterFrame();
    if (args.levels && report.LevelsWon() >= *args.levels) break;
    if (args.runs && report.RunsFinished() >= *args.runs) break;
    if (simSeconds >= maxSeconds) break;
  }
  // Taken before PrintEnd, so the time spent printing records is not counted.
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
  args.services.PrintEnd(app, stdout);
  report.Summary(static_cast<double>(frame) * kFrame, wall);
  // The source refers to locals of main, so it is dropped before they go out of scope.
  Clock::SetSource(nullptr);
  // Checked after the summary is out, so a run in which no cheerleader appeared still prints its
  // totals and then exits with 2.
  if (!report.LevelStarted()) return Fail("no level could be played (see the errors above)");
  return 0;
}
