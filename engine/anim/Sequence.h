#pragma once
// A timeline of tweens, callbacks and pauses, played as one tween. Parts are placed at a time:
// Append at the current end, Join at the start of the previous tween placed, Insert at a given
// time, Prepend before everything (which shifts the rest). A part lasts its delay plus its duration.
//
// Each update the parts are visited in timeline order (equal times in the order added): a tween
// that has been reached takes its start values and moves to the sequence time, a callback that
// has been reached runs once. So when one frame spans several parts, a later part starts from
// the values an earlier one left. Parts can be added only until the sequence starts playing or
// is itself placed in a sequence; a tween can belong to one sequence and only before it started.
#include <functional>
#include <memory>
#include <vector>

#include "engine/anim/Tween.h"

namespace engine {

class Sequence : public Tween {
 public:
  // Each returns false (with a warning) when the part cannot be taken.
  bool Append(const std::shared_ptr<Tween>& t);
  bool Join(const std::shared_ptr<Tween>& t);
  bool Insert(float atTime, const std::shared_ptr<Tween>& t);
  bool Prepend(const std::shared_ptr<Tween>& t);
  bool AppendInterval(float seconds);
  bool PrependInterval(float seconds);
  bool AppendCallback(std::function<void()> f);
  bool InsertCallback(float atTime, std::function<void()> f);

  // Start time of a part on this timeline, or -1 when it is not a part of it.
  float StartTimeOf(const Tween* t) const;
  size_t PartCount() const { return parts_.size(); }

 protected:
  void Apply(float time) override;
  void OnKilled() override;

 private:
  struct Part {
    double start = 0.0;
    std::shared_ptr<Tween> tween;
    std::function<void()> callback;
    bool fired = false;
  };
  bool Editable(const char* what) const;
  bool CanTake(const std::shared_ptr<Tween>& t) const;
  void Place(double at, Part part);
  void Shift(double by);

  std::vector<Part> parts_;
  double lastTweenStart_ = 0.0;
};

}  // namespace engine
