#pragma once
// A small animation state machine for screens: named states, each a pose over its normalized time
// (0..1 across its length, held at 1 afterwards), and transitions taken when their trigger is set.
// The pre-play face's "in" and "out" are such states, with the trigger "out" leading from any other
// state to "out". Runs on real time by default so a screen can leave while the game is paused.
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Component.h"

class UIStateAnimator : public engine::Component {
 public:
  bool realtime = true;

  // The first state added is the one played until another is asked for.
  void AddState(const std::string& name, float length, std::function<void(float)> pose);
  // `from` empty: from any state other than `to`.
  void AddTransition(const std::string& from, const std::string& trigger, const std::string& to);

  // Enters the state at the normalized time and writes its pose at once.
  void Play(const std::string& state, float normalizedTime = 0.0f);
  void SetTrigger(const std::string& trigger);
  void ResetTrigger(const std::string& trigger);
  bool IsTriggerSet(const std::string& trigger) const { return triggers_.count(trigger) > 0; }

  const std::string& CurrentState() const { return current_; }
  bool IsInState(const std::string& name) const { return current_ == name; }
  float NormalizedTime() const;

  // Takes a pending transition, advances the state by dt and writes its pose.
  void Advance(float dt);
  void Update() override;

 private:
  struct State {
    std::string name;
    float length = 0;
    std::function<void(float)> pose;
  };
  struct Transition {
    std::string from, trigger, to;
  };
  const State* Find(const std::string& name) const;
  void Write() const;

  std::vector<State> states_;
  std::vector<Transition> transitions_;
  std::set<std::string> triggers_;
  std::string current_;
  float time_ = 0;
};
