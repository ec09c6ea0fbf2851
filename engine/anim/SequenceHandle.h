#pragma once
// Handle to a sequence; the building calls add parts and return the same handle:
//   Tweens::Sequence().Append(Tweens::Scale(t, 1, 0.4f)).AppendInterval(1).AppendCallback(done);
// A tween added is driven by the sequence from then on (its own timing settings are ignored).
#include <functional>

#include "engine/anim/BasicTweenHandle.h"
#include "engine/anim/Sequence.h"
#include "engine/anim/TweenHandle.h"

namespace engine {

class SequenceHandle : public BasicTweenHandle<SequenceHandle, Sequence> {
 public:
  using BasicTweenHandle::BasicTweenHandle;

  // After everything placed so far.
  SequenceHandle Append(const TweenHandle& t) const { return Add(&Sequence::Append, t.Lock()); }
  SequenceHandle Append(const SequenceHandle& s) const { return Add(&Sequence::Append, s.Lock()); }
  // Starting with the previous tween placed (Append, Join, Insert or Prepend).
  SequenceHandle Join(const TweenHandle& t) const { return Add(&Sequence::Join, t.Lock()); }
  SequenceHandle Join(const SequenceHandle& s) const { return Add(&Sequence::Join, s.Lock()); }
  SequenceHandle Insert(float atTime, const TweenHandle& t) const { return InsertAt(atTime, t.Lock()); }
  SequenceHandle Insert(float atTime, const SequenceHandle& s) const { return InsertAt(atTime, s.Lock()); }
  // Before everything: what was placed moves later by the tween's length.
  SequenceHandle Prepend(const TweenHandle& t) const { return Add(&Sequence::Prepend, t.Lock()); }
  SequenceHandle Prepend(const SequenceHandle& s) const { return Add(&Sequence::Prepend, s.Lock()); }
  SequenceHandle AppendInterval(float seconds) const {
    return With([&](Sequence& q) { q.AppendInterval(seconds); });
  }
  SequenceHandle PrependInterval(float seconds) const {
    return With([&](Sequence& q) { q.PrependInterval(seconds); });
  }
  SequenceHandle AppendCallback(std::function<void()> f) const {
    return With([&](Sequence& q) { q.AppendCallback(std::move(f)); });
  }
  SequenceHandle InsertCallback(float atTime, std::function<void()> f) const {
    return With([&](Sequence& q) { q.InsertCallback(atTime, std::move(f)); });
  }

 private:
  template <class P>
  SequenceHandle Add(bool (Sequence::*op)(const std::shared_ptr<Tween>&), const std::shared_ptr<P>& part) const {
    std::shared_ptr<Tween> t = part;
    return With([&](Sequence& q) { (q.*op)(t); });
  }
  template <class P>
  SequenceHandle InsertAt(float atTime, const std::shared_ptr<P>& part) const {
    std::shared_ptr<Tween> t = part;
    return With([&](Sequence& q) { q.Insert(atTime, t); });
  }
};

}  // namespace engine
