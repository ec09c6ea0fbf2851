#pragma once
// A component class with one instance in the scene, reached as T::Current().
//
// An instance makes itself Current when it is created and stops being it when destroyed. When none
// is cached, Current() looks for one among the active components of the loaded scenes, then among
// all of them (inactive too), caches and returns it; nullptr when there is none.
#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"

namespace Corvane {

template <class T>
class SingletonMono : public engine::Component {
 public:
  SingletonMono() {
    Cached().Reset(this);
    ++Existing();
  }
  ~SingletonMono() override { --Existing(); }

  static T* Current() {
    if (auto* c = Cached().Get()) return static_cast<T*>(c);
    // None exists at all (the headless game never makes some of them): no search can find one, and
    // a search walks the whole scene, which callers asking every frame would pay every frame.
    if (Existing() == 0) return nullptr;
    if (!engine::Engine::HasCurrent()) return nullptr;
    T* found = engine::Engine::Current().FindObjectOfType<T>(false);
    if (!found) found = engine::Engine::Current().FindObjectOfType<T>(true);
    Cached().Reset(found);
    return found;
  }

 protected:
  void OnDestroy() override {
    if (Cached().Get() == this) Cached().Reset();
  }

 private:
  static engine::Ref<SingletonMono<T>>& Cached() {
    static engine::Ref<SingletonMono<T>> cached;
    return cached;
  }
  // Instances of T that have been created and not yet deleted (destroyed ones waiting for deletion
  // count too, so the search still decides about them).
  static int& Existing() {
    static int existing = 0;
    return existing;
  }
};

}  // namespace Corvane
