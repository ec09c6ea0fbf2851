#pragma once
// The cheerleader's animator behind a small wrapper: state names are hashed once and cached, and
// float parameters can be animated over time.
#include <optional>
#include <string>
#include <unordered_map>

#include "engine/anim/Animator.h"
#include "engine/core/Object.h"

class AnimatorWrapper {
 public:
  AnimatorWrapper() = default;
  explicit AnimatorWrapper(engine::Animator* animator) : animator_(animator) {}

  void SetAnimator(engine::Animator* animator) { animator_.Reset(animator); }
  engine::Animator* GetAnimator() const { return animator_.Get(); }

  // Switches to the named state, restarting it.
  void Play(const std::string& state);
  // Animates the float parameter from `from` (or its current value) to `to` over `duration` seconds
  // of game time, linearly. A new call for the same parameter replaces a running one.
  void DoFloat(const std::string& name, std::optional<float> from, float to, float duration);

  void SetEnabled(bool on);
  bool IsEnabled() const;
  float GetCurrentStateNormalizedTime() const;

 private:
  int Hash(const std::string& name);

  engine::Ref<engine::Animator> animator_;
  std::unordered_map<std::string, int> hashes_;
};
