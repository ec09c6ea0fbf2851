#pragma once
// What TweenHandle and SequenceHandle share: a weak handle to a tween owned by the TweenSystem,
// with chainable settings. Once the tween has completed or been killed the handle is inactive
// and every call on it does nothing (queries return 0 / false).
//   Tweens::Move(t, p, 0.3f).SetEase(Ease::OutBack).SetId(this).OnComplete([this] { Done(); });
#include <functional>
#include <memory>

#include "engine/anim/Tween.h"

namespace engine {

template <class Self, class T>
class BasicTweenHandle {
 public:
  BasicTweenHandle() = default;
  explicit BasicTweenHandle(const std::shared_ptr<T>& t) : tween_(t) {}

  // Settings (meant for before the first update; see Tween).
  Self SetId(const TweenId& id) const { return With([&](T& t) { t.SetId(id); }); }
  Self SetDelay(float seconds) const { return With([&](T& t) { t.SetDelay(seconds); }); }
  Self SetUpdate(UpdateType type, bool realtime = false) const {
    return With([&](T& t) { t.SetUpdate(type, realtime); });
  }
  // Normal timing, on real time when `realtime`.
  Self SetUpdate(bool realtime) const { return SetUpdate(UpdateType::Normal, realtime); }
  Self SetLink(Object* o) const { return With([&](T& t) { t.SetLink(o); }); }
  Self OnUpdate(std::function<void()> f) const { return With([&](T& t) { t.OnUpdate(std::move(f)); }); }
  Self OnComplete(std::function<void()> f) const { return With([&](T& t) { t.OnComplete(std::move(f)); }); }

  // Ends the tween; complete: jump to the end values and run OnUpdate and OnComplete first.
  // A tween inside a sequence is driven by the sequence and is left alone.
  void Kill(bool complete = false) const {
    if (auto t = Lock(); t && !t->IsNested()) t->Kill(complete);
  }
  void Complete() const { Kill(true); }

  bool IsActive() const {
    auto t = Lock();
    return t && t->IsActive();
  }
  float ElapsedPercentage() const {
    auto t = Lock();
    return t ? t->ElapsedPercentage() : 0.0f;
  }
  float Duration() const {
    auto t = Lock();
    return t ? t->Duration() : 0.0f;
  }
  // The tween itself while it exists (for engine code and tests).
  std::shared_ptr<T> Lock() const { return tween_.lock(); }

 protected:
  template <class F>
  Self With(F&& f) const {
    if (auto t = Lock()) f(*t);
    return static_cast<const Self&>(*this);
  }

 private:
  std::weak_ptr<T> tween_;
};

}  // namespace engine
