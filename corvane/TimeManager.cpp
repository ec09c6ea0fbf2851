/*
 * Keeps a list of time-scale entries and writes their combined scale to the engine. Change and
 * RemoveTimeEntries edit the current engine's list and apply it at once; FrameEnd ages the timed
 * entries and applies again only when some expire. Code that edits entries directly must call
 * Apply itself.
 */
#include "corvane/TimeManager.h"

#include <algorithm>

namespace Corvane {

float TimeScaleStack::Scale() const {
  // Searched from the newest: multipliers 0.5, 0 (overriding) and 2 give 0, whatever was pushed
  // around the overriding one.
  for (auto it = entries.rbegin(); it != entries.rend(); ++it)
    if (it->overrideMult) return it->multiplier;
  float s = 1.0f;
  for (const TimeEntry& e : entries) s *= e.multiplier;
  return s;
}

void TimeScaleStack::Apply() { engine::Engine::Current().SetTimeScale(Scale()); }

void TimeScaleStack::FrameEnd() {
  if (entries.empty()) return;
  engine::Engine& e = engine::Engine::Current();
  float real = e.UnscaledDeltaTime();
  float game = e.DeltaTime();
  bool changed = false;
  for (TimeEntry& t : entries) {
    if (t.duration < 0) continue;
    t.remaining -= t.realtime ? real : game;
  }
  // The duration test keeps unlimited entries, whose remaining is negative too. A duration of 0
  // expires at the next FrameEnd.
  auto expired = [](const TimeEntry& t) { return t.duration >= 0 && t.remaining <= 0; };
  if (std::any_of(entries.begin(), entries.end(), expired)) {
    entries.erase(std::remove_if(entries.begin(), entries.end(), expired), entries.end());
    changed = true;
  }
  if (changed) Apply();
}

namespace {
TimeScaleStack& Stack() { return engine::Engine::Current().GetSystem<TimeScaleStack>(); }
}  // namespace

void TimeManager::Change(float mult, float duration, bool realtime, bool overrideMult, const std::string& identifier) {
  TimeEntry t;
  t.identifier = identifier;
  t.multiplier = mult;
  t.duration = duration;
  t.realtime = realtime;
  t.overrideMult = overrideMult;
  t.remaining = duration;
  TimeScaleStack& s = Stack();
  s.entries.push_back(t);
  s.Apply();
}

void TimeManager::RemoveTimeEntries(const std::string& identifier) {
  TimeScaleStack& s = Stack();
  // An empty identifier removes every entry that was added without one.
  s.entries.erase(std::remove_if(s.entries.begin(), s.entries.end(),
                                 [&](const TimeEntry& t) { return t.identifier == identifier; }),
                  s.entries.end());
  s.Apply();
}

float TimeManager::CurrentScale() { return Stack().Scale(); }

const std::vector<TimeEntry>& TimeManager::Entries() { return Stack().entries; }

}  // namespace Corvane
