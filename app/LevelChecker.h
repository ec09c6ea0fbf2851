#pragma once
// tumblora-sim --check-levels: loads every level of both books without playing and prints one JSON
// line per problem, then a summary line:
//   {"event": "level_problem", "book": "GameBook", "type": "normal", "level": 3, "name": "Level04",
//    "map": "Farm01", "problem": "unknown_template", "detail": "..."}
//   {"event": "check_summary", "books": 2, "levels": 66, "problems": 0}
// Problems: missing_level, missing_map, missing_formation, unknown_template, track_order,
// unreachable_jump, formation_overlap. Exit code 1 when there is any, 0 when there is none.
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/Math.h"

class LevelChecker {
 public:
  struct Problem {
    std::string book, type, name, map, problem, detail;
    int level = 0;
  };

  struct Flight {
    engine::Vector3 from, to;
    // Magnitude of the level's gravity and the apex height of the lowest flip jump it launches.
    float gravity = 5.75f;
    float apexHeight = 2.5f;
    // Degrees a second she turns while held, and the take-off kick before holding counts.
    float spinDegPerSec = 800.0f;
    float kickSeconds = 0.125f;
  };
  // Why no flip jump reaches `to` from `from` (a target that is not ahead, or a flight too short for
  // one whole turn); empty when one does.
  static std::string CheckFlight(const Flight& flight);

  // Every level of "GameBook" and "GameBook_Pool" under the current content root.
  static std::vector<Problem> CheckBooks();
  static std::string ToJson(const Problem& p);

  // The runner's entry: [--content DIR]; prints to `out`, returns the exit code.
  static int Main(int argc, char** argv, std::FILE* out);

  // Half the width and the height of one stacked body, for the overlap test.
  static constexpr float BodyHalfWidth = 0.3f;
  static constexpr float BodyHeight = 1.8f;
  // The hip's height above the ground at take-off, where a flip jump starts.
  static constexpr float TakeOffHipHeight = 1.0f;
};
