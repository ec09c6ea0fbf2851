#pragma once
// One timed animation: a value tween or a sequence. The TweenSystem owns running tweens (shared);
// game code holds a TweenHandle or SequenceHandle, which is weak and goes inactive at the end.
//
// Timeline of a tween: [delay][duration]. Start values are taken when the delay has passed (for a
// tween inside a sequence: when the sequence reaches it), so a chain of moves starts each move
// where the previous one left off. Per update: write the value, then OnUpdate; at the end
// OnComplete. A tween linked to an object (tweens on a transform link its game object) ends the
// moment that object is found destroyed, without writing and without OnComplete.
#include <functional>
#include <memory>

#include "engine/anim/TweenId.h"
#include "engine/core/Object.h"

namespace engine {

// Which clock drives a tween: the frame (after components' Update), late in the frame (after
// LateUpdate), each physics step (before the simulation), or only Tweens::ManualUpdate.
enum class UpdateType { Normal, Late, Fixed, Manual };

class Tween {
 public:
  Tween() = default;
  virtual ~Tween() = default;
  Tween(const Tween&) = delete;
  Tween& operator=(const Tween&) = delete;

  // --- settings: meant to be made before the first update ---
  void SetId(const TweenId& id) { id_ = id; }
  const TweenId& Id() const { return id_; }
  // Seconds before the tween starts (negative is 0).
  void SetDelay(float seconds) { delay_ = seconds > 0.0f ? seconds : 0.0f; }
  float Delay() const { return delay_; }
  // realtime: run on unscaled time, so the tween goes on while the game is paused. A Fixed
  // tween still runs only inside physics steps, which stop at a time scale of 0.
  void SetUpdate(UpdateType type, bool realtime) {
    updateType_ = type;
    realtime_ = realtime;
  }
  UpdateType GetUpdateType() const { return updateType_; }
  bool IsRealtime() const { return realtime_; }
  // End (without completing) once `o` is destroyed; null unlinks.
  void SetLink(Object* o) {
    link_.Reset(o);
    linked_ = o != nullptr;
  }
  // The object written to (a transform), matched by Kill/IsTweening with a pointer id.
  // The object the tween animates (a transform's game object): an owner-only id of it, or of its
  // transform, matches this tween too.
  void SetTarget(const Object& target) { target_ = target.InstanceId(); }
  std::uint64_t Target() const { return target_; }
  void OnUpdate(std::function<void()> f) { onUpdate_ = std::move(f); }
  void OnComplete(std::function<void()> f) { onComplete_ = std::move(f); }

  // --- state ---
  float Duration() const { return duration_; }
  float TotalDuration() const { return delay_ + duration_; }
  // Seconds played of the duration (the delay not counted).
  float Elapsed() const { return elapsed_; }
  // Elapsed / Duration, 0..1 (1 once a zero-length tween has completed).
  float ElapsedPercentage() const;
  // Neither completed nor killed.
  bool IsActive() const { return !completed_ && !killed_; }
  bool IsComplete() const { return completed_; }
  bool HasStarted() const { return started_; }
  // Inside a sequence, which drives it; Kill/IsTweening and the system leave it alone.
  bool IsNested() const { return nested_; }
  // A linked object was destroyed.
  bool LostLink() const { return linked_ && !link_; }
  // Same id, or (for a pointer id) the same target.
  bool Matches(const TweenId& id) const;

  // --- driving (the system and sequences) ---
  // Moves the playhead forward by dt seconds.
  void Advance(double dt) { Goto(total_ + dt); }
  // Moves the playhead to t seconds of this tween's own timeline (delay included); only forward.
  void Goto(double t);
  // Ends the tween. complete: first jump to the end (start values taken if it never started),
  // run OnUpdate and OnComplete. A tween that lost its link ends without either.
  void Kill(bool complete);

  // Called by a sequence taking this tween in.
  void MarkNested() { nested_ = true; }

 protected:
  // Take start values (once, when the delay has passed).
  virtual void Startup() {}
  // Write the value at `time` seconds into the duration (0..Duration()).
  virtual void Apply(float time) = 0;
  // The tween was killed; a sequence kills its unfinished parts.
  virtual void OnKilled() {}
  // Set while Apply runs: a completion asked for from inside is done once Apply returns.
  bool CompleteRequested() const { return completeRequested_; }

  float duration_ = 0.0f;

 private:
  void MarkKilled();

  TweenId id_;
  std::uint64_t target_ = 0;  // InstanceId, 0 for none
  Ref<Object> link_;
  bool linked_ = false;
  float delay_ = 0.0f;
  UpdateType updateType_ = UpdateType::Normal;
  bool realtime_ = false;
  std::function<void()> onUpdate_;
  std::function<void()> onComplete_;

  double total_ = 0.0;
  float elapsed_ = 0.0f;
  bool started_ = false;
  bool completed_ = false;
  bool killed_ = false;
  bool nested_ = false;
  bool busy_ = false;
  bool completeRequested_ = false;
  bool finishing_ = false;
};

}  // namespace engine
