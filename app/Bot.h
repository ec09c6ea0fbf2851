#pragma once
// A player for the headless runner. A bot acts only as a player can: it taps, holds and releases
// (finger events through the input system) and presses the on-screen buttons that are up; it may
// read the game's state to decide when. Each action it takes is reported to a sink so that it can
// be recorded and replayed.
#include <functional>
#include <memory>
#include <optional>
#include <string>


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

  // Performs an action on the running game. Button names: "stack.continue", "skip.restart",
  // "skip.watch", "skip.decline", "won.continue", "won.restart", "won.watch", "won.decline",
  // "bonus.continue", "bonus.watch", "bonus.decline", "daily.claim", "noti.yes", "noti.no",
  // "tomorrow.close", "pause.resume", "shop.back", "back". Returns whether the press took effect.
  static bool Apply(const PlayerAction& action);

  // The buttons a player could press now, in a fixed order (the simple policy presses the first).
  static std::optional<std::string> FirstPressableButton(bool acceptOffers);

  static std::unique_ptr<Bot> Make(Kind kind, unsigned long long seed);
};

// Taps to start a run, holds from take-off for a number of frames that depends on the kind (longer
// holds turn more flips), releases, and presses the continue-like buttons when they are up. Offers
// of videos are declined.
class SimpleBot : public Bot {
 public:
  SimpleBot(Kind kind, unsigned long long seed);
  void BeforeFrame(unsigned long long frame) override;

  // Frames the hold lasts once she is flipping, for a kind.
  static int HoldFrames(Kind kind);
  // At least this many frames between the tap and the hold.
  static constexpr int RunUpFrames = 10;

 private:
  void Do(const PlayerAction& a) {
    if (perform) perform(a);
  }
  Kind kind_;
  unsigned long long seed_;
  int phase_ = 0;  // 0 waiting to tap, 1 run-up, 2 holding, 3 released
  int frames_ = 0;
  const void* cheer_ = nullptr;  // the cheerleader of the current plan
  int buttonCooldown_ = 0;
};
