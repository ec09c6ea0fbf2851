#pragma once
// Recorded player input: a text file with a header and one line per action,
//   # tumblora input 1
//   clock 2024-05-01 20:00:00
//   seed 7
//   <frame> down <finger> <x> <y> | <frame> up <finger> | <frame> press <button>
// where <frame> is the frame before which the action was taken.
#include <cstdio>
#include <istream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/Bot.h"
#include "engine/platform/LocalDateTime.h"

class InputFile {
 public:
  std::optional<engine::LocalDateTime> clock;
  std::optional<unsigned long long> seed;
  std::multimap<unsigned long long, PlayerAction> actions;

  // The dates a recording's clock may hold: what the calendar code and the stored day numbers handle.
  static constexpr int kFirstClockYear = 1970;
  static constexpr int kLastClockYear = 9999;

  // false with a one-line reason (path and line) on an unreadable, malformed file or a folder.
  bool Load(const std::string& path, std::string* error);
  // The same for text already open; `path` names it in messages.
  bool Parse(std::istream& in, const std::string& path, std::string* error);

  // Writing: header first, then one line per action as it happens.
  bool OpenForWriting(const std::string& path, const engine::LocalDateTime& clockAtStart, unsigned long long seed,
                      std::string* error);
  void Write(unsigned long long frame, const PlayerAction& action);
  void Close();
  ~InputFile() { Close(); }

  // The actions taken before that frame, in file order.
  std::vector<PlayerAction> ActionsAt(unsigned long long frame) const;
  unsigned long long LastFrame() const { return actions.empty() ? 0 : actions.rbegin()->first; }

 private:
  std::FILE* out_ = nullptr;
};
