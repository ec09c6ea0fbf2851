#pragma once
// Identity and lifetime of scene objects, and the weak reference every holder uses.
//
// Game code keeps other objects and components as Ref<T>: it reads as empty once the target has been
// destroyed, so "if the cheerleader no longer exists" is a plain test, never a dangling pointer.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>

namespace engine {

// Shared flag that outlives its object; Ref<T> checks it before handing out the pointer.
struct Lifetime {
  bool alive = true;
};

class Object {
 public:
  Object() : lifetime_(std::make_shared<Lifetime>()), instanceId_(NextInstanceId()) {}
  virtual ~Object() { lifetime_->alive = false; }
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  // False from the moment the object is destroyed (immediately or at the end of the frame).
  bool IsAlive() const { return lifetime_->alive; }
  const std::shared_ptr<Lifetime>& GetLifetime() const { return lifetime_; }
  // A number unique to this object for the life of the process: a 64-bit count of objects made,
  // never an address (the next object may get a freed address and would pass for this one).
  std::uint64_t InstanceId() const { return instanceId_; }

 protected:
  void MarkDead() { lifetime_->alive = false; }

 private:
  static std::uint64_t NextInstanceId() {
    static std::atomic<std::uint64_t> made{0};
    return ++made;
  }

  std::shared_ptr<Lifetime> lifetime_;
  std::uint64_t instanceId_;
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) { Reset(p); }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& o) {
    Reset(static_cast<T*>(o.Get()));
  }

  void Reset(T* p = nullptr) {
    ptr_ = p;
    if (p) {
      lifetime_ = static_cast<const Object*>(p)->GetLifetime();
    } else {
      lifetime_.reset();
    }
  }
  T* Get() const { return (ptr_ && lifetime_ && lifetime_->alive) ? ptr_ : nullptr; }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  // Same target (two empty references are equal).
  bool operator==(const Ref& o) const { return Get() == o.Get(); }
  bool operator==(const T* p) const { return Get() == p; }
  bool operator!=(const Ref& o) const { return Get() != o.Get(); }
  bool operator!=(const T* p) const { return Get() != p; }

 private:
  T* ptr_ = nullptr;
  std::shared_ptr<Lifetime> lifetime_;
};

}  // namespace engine
