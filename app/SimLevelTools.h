#pragma once
// The headless runner's tools for level designers, each on fresh in-memory stores:
//   Play   - start at a chosen level and play on from there with a bot;
//   Sweep  - every level of the book once, each from a fresh state, one level line per level;
//   Timing - the release windows of a level's last flight: the flight is branched from one state
//            once per release frame, and the widths of the release-frame runs that stack her are
//            reported.
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "app/Bot.h"
#include "app/SimSession.h"

class SimLevelTools {
 public:
  struct Options {
    // Seed, remote values, offline, clock and (for Play and a single Timing) the level.
    SimSession::Settings session;
    Bot::Kind bot = Bot::Kind::Gold;
    // Play: as the runner's own flags. Sweep: per level (runs default: no limit; seconds: 600).
    std::optional<int> levels, runs;
    std::optional<double> maxSeconds;
  };

  // Each prints its lines and the summary to `out`; the process exit code (0, or 2 on a boot error).
  static int Play(const Options& options, std::FILE* out);
  static int Sweep(const Options& options, std::FILE* out);
  // `sweep`: every level of the book; else the level of options.session.start (normal:0 if none).
  static int Timing(const Options& options, bool sweep, std::FILE* out);

  // One level's last flight: the bot plays the run up to the take-off of its last flight; from
  // there a player presses (unless the bot already holds) and lets go `release` frames later.
  struct Flight {
    std::string error;  // empty when the take-off was reached
    unsigned long long takeOffFrame = 0;
    bool fingerDownAtTakeOff = false;
  };
  enum class Outcome { Stacked, Crashed, Undecided };

  struct TimingResult {
    std::string error;
    // Inclusive ranges of release frames after take-off that stack her, in order.
    std::vector<std::pair<int, int>> windows;
    // Frames from take-off until a run that never lets go is decided (the releases tried are 1..this).
    int flightFrames = 0;
    // The finger went down at take-off (false: the bot was already holding then).
    bool pressedAtTakeOff = false;
    // Releases at which her upright cue said a release would land her, that did and did not stack
    // her; and releases it said would not, that did.
    int cueRight = 0, cueWrong = 0, cueMissed = 0;
    int WidestFrames() const;
  };
  // Branches the flight once per release frame (a child process each, from the same state).
  static TimingResult MeasureLastFlight(const Options& options);
  // The same flight replayed from a fresh boot with one release frame: what a recorded player would see.
  static Outcome ReplayLastFlight(const Options& options, int release);

  static const char* OutcomeName(Outcome o);
};
