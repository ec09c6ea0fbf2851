#pragma once
// Watches the running game after every frame and writes one JSON object per line: a "run" per
// finished run, a "level" per won level, and a "summary" at the end.
//
// A run's "run" is the game's own number for it (the one its analytics records carry): 1 + the
// places of the level's stack that runs have filled so far. It goes on across processes (the stack
// is stored), and a retry after a crash keeps the number of the place it tries again.
#include <cstdint>
#include <cstdio>
#include <string>

#include "game/LevelType.h"
#include "game/MedalType.h"

class SimReport {
 public:
  // out: where the lines go; nullptr counts without writing.
  explicit SimReport(std::FILE* out) : out_(out) {}

  void AfterFrame(double simSeconds);
  void Summary(double simSeconds, double wallSeconds);

  int RunsFinished() const { return runs_; }
  int LevelsWon() const { return levelsWon_; }
  // A level was under way at some frame: it was built and a cheerleader stood on its track.
  bool LevelStarted() const { return levelStarted_; }
  // "none", "bronze", "silver" or "gold".
  static std::string MedalText(MedalType m);
  // "normal" or "bonus".
  static const char* TypeText(LevelType t);

 private:
  void Write(const std::string& line);

  std::FILE* out_;
  std::uint64_t reportedCheerId_ = 0;  // InstanceId of the cheerleader last reported
  int runs_ = 0;
  int levelsWon_ = 0;
  bool wonShown_ = false;
  bool levelStarted_ = false;
  int runInLevel_ = 0;  // runs finished on the level under way, for its level line
};
