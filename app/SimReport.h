#pragma once
// Watches the running game after every frame and writes one JSON object per line: a "run" per
// finished run, a "level" per won level, and a "summary" at the end.
#include <cstdio>
#include <string>

#include "game/MedalType.h"

class SimReport {
 public:
  // out: where the lines go; nullptr counts without writing.
  explicit SimReport(std::FILE* out) : out_(out) {}

  void AfterFrame(double simSeconds);
  void Summary(double simSeconds, double wallSeconds);

  int RunsFinished() const { return runs_; }
  int LevelsWon() const { return levelsWon_; }
  // "none", "bronze", "silver" or "gold".
  static std::string MedalText(MedalType m);

 private:
  void Write(const std::string& line);

  std::FILE* out_;
  const void* reportedCheer_ = nullptr;
  int runInLevel_ = 0;
  int runs_ = 0;
  int levelsWon_ = 0;
  bool wonShown_ = false;
};
