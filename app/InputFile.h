#pragma once
// Recorded player input: a text file with a header and one line per action,
//   # tumblora input 1
//   clock 2024-05-01 20:00:00
//   seed 7
//   <frame> down <finger> <x> <y> | <frame> up <finger> | <frame> press <button>
// where <frame> is the frame before which the action was taken.
#include <cstdio>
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

  // false with a one-line reason (path and line) on an unreadable or malformed file.
  bool Load(const std::string& path, std::string* error);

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
