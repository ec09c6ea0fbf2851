#pragma once
// One boot of the real game for the headless runner's level tools: its own application, engine and
// report on a fresh in-memory store, stepped at the fixed 1/60 s frame, optionally starting at a
// chosen level as a player who has just reached it would.
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/Application.h"
#include "app/SimReport.h"
#include "engine/platform/LocalDateTime.h"
#include "game/LevelType.h"

namespace engine {
class Engine;
}
class Bot;
class Cheerleader;
class LevelRoot;

// "normal:N" or "bonus:N": a level of the book by type and 0-based index.
struct LevelStart {
  LevelType type = LevelType::Normal;
  int index = 0;
  // nullopt with a reason naming the text when it is not of that form.
  static std::optional<LevelStart> Parse(const std::string& text, std::string* error);
};

class SimSession {
 public:
  static constexpr float kFrame = 1.0f / 60.0f;

  struct Settings {
    std::vector<std::pair<std::string, std::string>> remote;
    bool offline = false;
    unsigned long long seed = 1;
    // Empty: the book's own first pick (level 0 on a fresh store).
    std::optional<LevelStart> start;
    // The game's clock at frame 0; every session of one run shares it, so they see the same dates.
    engine::LocalDateTime clockAtStart;
  };

  // Reports run and level lines to `out` (nullptr: silent).
  SimSession(const Settings& settings, std::FILE* out);
  ~SimSession();
  SimSession(const SimSession&) = delete;
  SimSession& operator=(const SimSession&) = delete;

  // Boots the game; false with a reason.
  bool Start(std::string* error);
  // One frame: the bot (if any) acts, the engine steps, the report looks.
  void Step(Bot* bot);

  unsigned long long Frame() const { return frame_; }
  double SimSeconds() const { return static_cast<double>(frame_) * kFrame; }
  SimReport& Report() { return report_; }
  // The booted application (its platform services); null before Start.
  Application* App() { return app_.get(); }
  bool QuitRequested() const;

  // The level in play and its current runner, when there are.
  static LevelRoot* ActiveRoot();
  static Cheerleader* Runner();

 private:
  Settings settings_;
  // The application outlives the engine: objects destroyed with the engine still report to its SDK.
  std::unique_ptr<Application> app_;
  std::unique_ptr<engine::Engine> engine_;
  SimReport report_;
  unsigned long long frame_ = 0;
};
