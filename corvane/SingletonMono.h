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
  SingletonMono() { Cached().Reset(this); }
  ~SingletonMono() override = default;

  static T* Current() {
    if (auto* c = Cached().Get()) return static_cast<T*>(c);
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
};

}  // namespace Corvane
