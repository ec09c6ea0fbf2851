/*
 * Advance does one of two things per call: it takes the first matching transition, or it moves the
 * current state's clock. Either way the pose is written from the resulting time. Triggers stay set
 * until a transition uses them or ResetTrigger removes them.
 */
#include "ui/UIStateAnimator.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

void UIStateAnimator::AddState(const std::string& name, float length, std::function<void(float)> pose) {
  states_.push_back({name, length, std::move(pose)});
  if (current_.empty()) current_ = name;
}

void UIStateAnimator::AddTransition(const std::string& from, const std::string& trigger, const std::string& to) {
  transitions_.push_back({from, trigger, to});
}

const UIStateAnimator::State* UIStateAnimator::Find(const std::string& name) const {
  for (const State& s : states_)
    if (s.name == name) return &s;
  return nullptr;
}

void UIStateAnimator::Play(const std::string& state, float normalizedTime) {
  const State* s = Find(state);
  if (!s) {
    engine::Log::Warning("UI animator has no state \"" + state + "\"");
    return;
  }
  current_ = state;
  // Converts to seconds: 0.5 in a state 0.4 long starts at 0.2. Negative input starts at 0.
  time_ = std::max(0.0f, normalizedTime) * s->length;
  Write();
}

void UIStateAnimator::SetTrigger(const std::string& trigger) { triggers_.insert(trigger); }
void UIStateAnimator::ResetTrigger(const std::string& trigger) { triggers_.erase(trigger); }

float UIStateAnimator::NormalizedTime() const {
  const State* s = Find(current_);
  if (!s) return 0;
  return s->length > 0 ? time_ / s->length : 1.0f;
}

void UIStateAnimator::Write() const {
  // The clock runs on past the end, so the clamp holds the final pose.
  if (const State* s = Find(current_); s && s->pose) s->pose(std::min(1.0f, NormalizedTime()));
}

void UIStateAnimator::Advance(float dt) {
  for (const Transition& t : transitions_) {
    if (!IsTriggerSet(t.trigger)) continue;
    const bool fromHere = t.from.empty() ? current_ != t.to : current_ == t.from;
    if (!fromHere) continue;
    triggers_.erase(t.trigger);
    current_ = t.to;
    time_ = 0;
    Write();
    // This step's dt is dropped, so the new state shows its pose at exactly 0. Transitions added
    // earlier win.
    return;
  }
  time_ += dt;
  Write();
}

void UIStateAnimator::Update() { Advance(realtime ? engine::Time::UnscaledDeltaTime() : engine::Time::DeltaTime()); }
