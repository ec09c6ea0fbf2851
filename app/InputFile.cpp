/*
 * Reads and writes recordings of player actions as text, keyed by frame number. Load opens a file
 * and hands it to Parse, which fills the clock, the seed and the action map, stopping at the first
 * bad line. For writing, OpenForWriting puts down the header and must succeed before Write has any
 * effect.
 */
#include "app/InputFile.h"

#include <filesystem>
#include <fstream>
#include <system_error>
#include <sstream>

bool InputFile::Load(const std::string& path, std::string* error) {
  std::error_code ec;
  // Checked first because some platforms let a folder be opened as a stream, which would then read
  // as an empty recording.
  if (std::filesystem::is_directory(path, ec)) {
    if (error) *error = "input file " + path + " is a folder";
    return false;
  }
  std::ifstream in(path);
  if (!in) {
    if (error) *error = "cannot read input file " + path;
    return false;
  }
  return Parse(in, path, error);
}

// Nothing is cleared beforehand: actions are added to those already held, and lines read before a
// failure stay. Clock and seed lines are optional and may stand anywhere; a later one replaces an
// earlier one.
bool InputFile::Parse(std::istream& in, const std::string& path, std::string* error) {
  std::string line;
  int number = 0;
  auto fail = [&](const std::string& why) {
    if (error) *error = path + ":" + std::to_string(number) + ": " + why;
    return false;
  };
  // Whole non-negative numbers only: the stream and stoull would wrap "-1" round to 2^64 - 1.
  auto unsignedText = [](const std::string& t) {
    // The largest 64-bit value has 20 digits. A larger number of 20 digits passes this test, but
    // stoull throws on it and the callers turn that into a failure.
    return !t.empty() && t.size() <= 20 && t.find_first_not_of("0123456789") == std::string::npos;
  };
  while (std::getline(in, line)) {
    ++number;
    if (line.empty() || line[0] == '#') continue;
    if (line.rfind("clock ", 0) == 0) {
      clock = engine::LocalDateTime::Parse(line.substr(6));
      if (!clock) return fail("bad clock line");
      if (clock->year < kFirstClockYear || clock->year > kLastClockYear)
        return fail("clock year " + std::to_string(clock->year) + " is outside " + std::to_string(kFirstClockYear) +
                    ".." + std::to_string(kLastClockYear));
      continue;
    }
    if (line.rfind("seed ", 0) == 0) {
      const std::string text = line.substr(5);
      try {
        if (!unsignedText(text)) return fail("bad seed line");
        seed = std::stoull(text);
      } catch (const std::exception&) {
        return fail("bad seed line");
      }
      continue;
    }
    std::istringstream words(line);
    std::string frameText;
    words >> frameText;
    unsigned long long frame = 0;
    try {
      if (!unsignedText(frameText)) return fail("expected a frame number");
      frame = std::stoull(frameText);
    } catch (const std::exception&) {
      return fail("expected a frame number");
    }
    std::string rest;
    std::getline(words, rest);
    auto action = PlayerAction::Parse(rest);
    if (!action) return fail("unknown action '" + rest + "'");
    // Lines need not be in frame order, since the map sorts them; actions of one frame keep their
    // file order.
    actions.emplace(frame, *action);
  }
  return true;
}

bool InputFile::OpenForWriting(const std::string& path, const engine::LocalDateTime& clockAtStart,
                               unsigned long long seedValue, std::string* error) {
  out_ = std::fopen(path.c_str(), "w");
  if (!out_) {
    if (error) *error = "cannot write input file " + path;
    return false;
  }
  std::fprintf(out_, "# tumblora input 1\nclock %s\nseed %llu\n", clockAtStart.ToString().c_str(), seedValue);
  // Flushed here and after each action, so a recording cut short by a crash keeps what was written
  // so far.
  std::fflush(out_);
  return true;
}

void InputFile::Write(unsigned long long frame, const PlayerAction& action) {
  if (!out_) return;
  std::fprintf(out_, "%llu %s\n", frame, action.ToText().c_str());
  std::fflush(out_);
}

// May be called repeatedly, as the destructor calls it too; the handle is cleared so it is closed
// once.
void InputFile::Close() {
  if (out_) std::fclose(out_);
  out_ = nullptr;
}

std::vector<PlayerAction> InputFile::ActionsAt(unsigned long long frame) const {
  std::vector<PlayerAction> out;
  auto [b, e] = actions.equal_range(frame);
  for (auto it = b; it != e; ++it) out.push_back(it->second);
  return out;
}
