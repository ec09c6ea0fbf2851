#pragma once
// What a tween is tagged with, so a new animation can stop the running one: an owner object, a
// name, or the pair (owner, name). Ids compare by value: the pair (owner, "dim") is neither the
// owner alone nor the name "dim". A null owner or an empty name is "no id" and matches nothing.
// The owner is kept as its InstanceId, never its address: an object made later at the same address
// must not stop (or be stopped by) the tweens of one that is gone.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>

namespace engine {

class Object;
class Transform;

class TweenId {
 public:
  enum class Kind { None, Owner, Name, OwnerAndName };

  TweenId() = default;
  TweenId(std::nullptr_t) {}
  TweenId(std::nullptr_t, std::string name) : TweenId(std::move(name)) {}
  TweenId(const Object* owner);
  // A transform stands for its game object (the tweens on a transform are that object's).
  TweenId(const Transform* owner);
  TweenId(const char* name);
  TweenId(std::string name);
  TweenId(const Object* owner, std::string name);
  TweenId(const Transform* owner, std::string name);
  // Any (object pointer, text) pair, e.g. std::make_pair(this, "win").
  template <class T, class S, class = std::enable_if_t<std::is_convertible_v<const S&, std::string>>>
  TweenId(const std::pair<T*, S>& p) : TweenId(static_cast<const T*>(p.first), std::string(p.second)) {}

  Kind GetKind() const { return kind_; }
  bool IsEmpty() const { return kind_ == Kind::None; }
  // The owner's InstanceId for an Owner or OwnerAndName id, else 0 (no object has id 0).
  std::uint64_t Owner() const { return owner_; }
  const std::string& Name() const { return name_; }
  size_t Hash() const;

  bool operator==(const TweenId& o) const { return kind_ == o.kind_ && owner_ == o.owner_ && name_ == o.name_; }
  bool operator!=(const TweenId& o) const { return !(*this == o); }

 private:
  Kind kind_ = Kind::None;
  std::uint64_t owner_ = 0;
  std::string name_;
};

}  // namespace engine

template <>
struct std::hash<engine::TweenId> {
  size_t operator()(const engine::TweenId& id) const noexcept { return id.Hash(); }
};
