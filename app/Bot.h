#pragma once
// A player for the headless runner. A bot acts only as a player can: it taps, holds and releases
// (finger events through the input system) and presses the on-screen buttons that are up; it may
// read the game's state to decide when. Each action it takes is reported to a sink so that it can
// be recorded and replayed.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "cheer/FlipPlanner.h"
#include "cheer/ObjectPlay.h"
#include "game/LevelQuest.h"
#include "game/LevelType.h"


// One thing a player does in a frame.
struct PlayerAction {
  enum class Kind { FingerDown, FingerUp, Press };
  Kind kind = Kind::FingerDown;
  int finger = 0;
  float x = 540, y = 960;  // screen pixels, origin bottom left
  std::string button;      // Press: the button's name (see Bot::PressButton)

  std::string ToText() const;
  static std::optional<PlayerAction> Parse(const std::string& text);
};

class Bot {
 public:
  enum class Kind { Gold, Silver, Bronze, Crash, Idle };
  static std::optional<Kind> ParseKind(const std::string& name);

  virtual ~Bot() = default;
  // Called before each frame is stepped; acts through Perform.
  virtual void BeforeFrame(unsigned long long frame) = 0;

  // Where actions go (set by the runner): they are performed and may be recorded.
  std::function<void(const PlayerAction&)> perform;
  // False while something else (the runner's shopper) uses the shop.
  bool leaveShop = true;
  // Presses the watch button of video offers instead of declining them.
  bool acceptOffers = false;

  // Performs an action on the running game. Button names: "stack.continue", "skip.restart",
  // "skip.watch", "skip.decline", "won.continue", "won.restart", "won.watch", "won.decline",
  // "bonus.continue", "bonus.watch", "bonus.decline", "daily.claim", "noti.yes", "noti.no",
  // "tomorrow.close", "pause.resume", "shop.back", "back", and on the SDK's own screens (client)
  // "ad.close" and "sdk.back". Returns whether the press took effect.
  static bool Apply(const PlayerAction& action);

  // The buttons a player could press now, in a fixed order (the simple policy presses the first).
  // With leaveShop false the bot never presses the shop's back button (a shopper drives the shop).
  static std::optional<std::string> FirstPressableButton(bool acceptOffers, bool leaveShop = true);

  static std::unique_ptr<Bot> Make(Kind kind, unsigned long long seed);
};

// Taps to start a run and, while she flies, holds and lets go as the flip planner says so that she
// lands upright after a chosen number of whole flips per jump: gold, silver and bronze aim at their
// medal's threshold spread over the run's jumps; crash lets go half a turn early so that she lands
// upside down; idle never touches anything.
// Presses the continue-like buttons when they are up and declines offers of videos.
class FlipBot : public Bot {
 public:
  FlipBot(Kind kind, unsigned long long seed);
  void BeforeFrame(unsigned long long frame) override;

  // Whole flips per jump a bot of `kind` aims at on a level whose medal thresholds are `quest` and
  // whose run makes `jumps` flip jumps (the take-off and one per track object). Capped at what the
  // planner lands reliably; 0 for crash and idle (they do not plan).
  static int FlipsPerJump(Kind kind, const LevelQuest& quest, int jumps, LevelType type);
  // Most flips per jump that still land upright on every shipped level of a type.
  static int MaxFlipsPerJump(LevelType type) { return type == LevelType::Bonus ? 2 : 3; }

 private:
  enum class Phase { WaitingToTap, TakingOff, Flying, Done };
  void Do(const PlayerAction& a) {
    if (perform) perform(a);
  }
  void Finger(bool down);

  Kind kind_;
  unsigned long long seed_;
  FlipPlanner planner_;
  FlipPlanner afterHoldPlanner_{ObjectPlay::AfterHoldParams()};
  FlipPlanner reachPlanner_{ObjectPlay::ReachParams()};
  FlipPlanner::Tracker tracker_;
  Phase phase_ = Phase::WaitingToTap;
  int frames_ = 0;
  bool fingerDown_ = false;
  int flipsPerJump_ = 0;
  std::uint64_t cheerId_ = 0;  // InstanceId of the cheerleader of the current run (0: none)
  ObjectPlay objectPlay_;
  std::pair<int, LevelType> lastLevel_{-1, LevelType::Normal};  // the level of the last run
  int attempts_ = 0;                                            // runs on it before this one
  bool adapted_ = false;                                        // this run tries the other play
  int buttonCooldown_ = 0;
};
