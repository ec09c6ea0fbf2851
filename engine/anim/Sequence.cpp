/*
 * Keeps parts sorted by start time and plays them from a single playhead. The building calls check
 * Editable first, then place a part or move the timeline, keeping duration_ and lastTweenStart_ in
 * step. Apply turns sequence time into each reached tween's own time. Since building is refused
 * once playback has started, parts_ keeps its size while Apply holds references into it.
 */
#include "engine/anim/Sequence.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"

namespace engine {

bool Sequence::Editable(const char* what) const {
  if (HasStarted() || IsNested() || !IsActive()) {
    Log::Warning(std::string("Tween sequence: ") + what +
                 " ignored, the sequence is already playing, finished or part of another sequence");
    return false;
  }
  return true;
}

bool Sequence::CanTake(const std::shared_ptr<Tween>& t) const {
  if (!t) {
    Log::Warning("Tween sequence: a tween that no longer exists cannot be added");
    return false;
  }
  // Longer loops cannot form either: once B is inside A, B is nested and Editable refuses to add A
  // to it.
  if (t.get() == this) {
    Log::Warning("Tween sequence: a sequence cannot contain itself");
    return false;
  }
  if (t->HasStarted() || t->IsNested() || !t->IsActive()) {
    Log::Warning("Tween sequence: only a tween that has not started and is in no other sequence can be added");
    return false;
  }
  return true;
}

void Sequence::Place(double at, Part part) {
  part.start = at;
  // upper_bound lands after parts with an equal start, which keeps them in the order added.
  auto pos = std::upper_bound(parts_.begin(), parts_.end(), at, [](double a, const Part& p) { return a < p.start; });
  double end = at + (part.tween ? part.tween->TotalDuration() : 0.0f);
  if (part.tween) {
    part.tween->MarkNested();
    // Callbacks leave this alone, so a Join after a callback still lines up with the last tween.
    lastTweenStart_ = at;
  }
  parts_.insert(pos, std::move(part));
  // A part may end before the current end: 1 s inserted at 0.5 into a 3 s sequence leaves it at 3
  // s.
  duration_ = std::max(duration_, static_cast<float>(end));
}

void Sequence::Shift(double by) {
  // Moving every start by the same amount keeps the list sorted.
  for (Part& p : parts_) p.start += by;
  lastTweenStart_ += by;
  duration_ += static_cast<float>(by);
}

bool Sequence::Append(const std::shared_ptr<Tween>& t) {
  if (!Editable("Append") || !CanTake(t)) return false;
  Place(duration_, Part{0.0, t, nullptr, false});
  return true;
}

bool Sequence::Join(const std::shared_ptr<Tween>& t) {
  if (!Editable("Join") || !CanTake(t)) return false;
  Place(lastTweenStart_, Part{0.0, t, nullptr, false});
  return true;
}

bool Sequence::Insert(float atTime, const std::shared_ptr<Tween>& t) {
  if (!Editable("Insert") || !CanTake(t)) return false;
  Place(std::max(atTime, 0.0f), Part{0.0, t, nullptr, false});
  return true;
}

bool Sequence::Prepend(const std::shared_ptr<Tween>& t) {
  if (!Editable("Prepend") || !CanTake(t)) return false;
  // Shift first, or the new part would be moved along with the old ones.
  Shift(t->TotalDuration());
  Place(0.0, Part{0.0, t, nullptr, false});
  return true;
}

bool Sequence::AppendInterval(float seconds) {
  if (!Editable("AppendInterval")) return false;
  // No part is stored for a pause; the later end pushes back the next Append, and a trailing pause
  // still plays out.
  if (seconds > 0.0f) duration_ += seconds;
  return true;
}

bool Sequence::PrependInterval(float seconds) {
  if (!Editable("PrependInterval")) return false;
  if (seconds > 0.0f) Shift(seconds);
  return true;
}

bool Sequence::AppendCallback(std::function<void()> f) {
  if (!Editable("AppendCallback")) return false;
  Place(duration_, Part{0.0, nullptr, std::move(f), false});
  return true;
}

bool Sequence::InsertCallback(float atTime, std::function<void()> f) {
  if (!Editable("InsertCallback")) return false;
  Place(std::max(atTime, 0.0f), Part{0.0, nullptr, std::move(f), false});
  return true;
}

float Sequence::StartTimeOf(const Tween* t) const {
  for (const Part& p : parts_)
    if (p.tween.get() == t) return static_cast<float>(p.start);
  return -1.0f;
}

void Sequence::Apply(float time) {
  // At the end every tween part finishes, whatever float rounding did to the part ends.
  bool atEnd = !(time < duration_);
  // Index loop: a callback may add tweens elsewhere, never parts here (we are playing).
  for (size_t i = 0; i < parts_.size(); ++i) {
    // A part may have killed this sequence or asked it to complete. In the second case Goto calls
    // Apply again at the end time, which finishes the parts left over, while fired keeps callbacks
    // from running twice.
    if (!IsActive() || CompleteRequested()) return;
    Part& p = parts_[i];
    if (static_cast<double>(time) < p.start) break;  // sorted: nothing later is reached either
    if (p.tween) {
      // Local time includes the part's own delay: a part at 2 s with a 0.5 s delay takes its start
      // values at 2.5 s.
      double local = static_cast<double>(time) - p.start;
      if (atEnd) local = std::max(local, static_cast<double>(p.tween->TotalDuration()));
      p.tween->Goto(local);
    } else if (!p.fired) {
      p.fired = true;
      if (p.callback) p.callback();
    }
  }
}

void Sequence::OnKilled() {
  // Parts that already completed ignore this, because Kill returns at once on an inactive tween.
  for (Part& p : parts_)
    if (p.tween) p.tween->Kill(false);
}

}  // namespace engine
