#pragma once
// Opens one screen of the running game by playing to it (a win, a bonus win) or by calling what its
// button calls, so screenshots and layout checks can look at every screen.
#include <string>
#include <vector>

#include "engine/core/Object.h"

class Cheerleader;

class ScreenHook {
 public:
  // won, bonus, shop-skins, shop-hats, settings, daily, tomorrow, skip, pause, preplay, crash, stacked,
  // bonus-run, more-coins
  static const std::vector<std::string>& Names();
  static bool Known(const std::string& name);

  explicit ScreenHook(std::string name) : name_(std::move(name)) {}
  // Call once per frame; true once the screen is open (its own animations may still run).
  bool Step();

 private:
  bool StackNext();
  std::string name_;
  int stage_ = 0;
  int stacked_ = 0;
  engine::Ref<Cheerleader> lastStacked_;
};
