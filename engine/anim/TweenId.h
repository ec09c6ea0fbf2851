#pragma once
// What a tween is tagged with, so a new animation can stop the running one: an owner pointer, a
// name, or the pair (owner, name). Ids compare by value: the pair (owner, "dim") is neither the
// owner alone nor the name "dim". A null pointer or an empty name is "no id" and matches nothing.
#include <cstddef>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>

namespace engine {

class TweenId {
 public:
  enum class Kind { None, Owner, Name, OwnerAndName };

  TweenId() = default;
  TweenId(std::nullptr_t) {}
  TweenId(const void* owner);
  TweenId(const char* name);
  TweenId(std::string name);
  TweenId(const void* owner, std::string name);
  TweenId(const std::pair<const void*, std::string>& p) : TweenId(p.first, p.second) {}
  // Any (pointer, text) pair, e.g. std::make_pair(this, "win").
  template <class T, class S, class = std::enable_if_t<std::is_convertible_v<const S&, std::string>>>
  TweenId(const std::pair<T*, S>& p) : TweenId(static_cast<const void*>(p.first), std::string(p.second)) {}

  Kind GetKind() const { return kind_; }
  bool IsEmpty() const { return kind_ == Kind::None; }
  // The owner of an Owner or OwnerAndName id, else null.
  const void* Owner() const { return owner_; }
  const std::string& Name() const { return name_; }
  size_t Hash() const;

  bool operator==(const TweenId& o) const { return kind_ == o.kind_ && owner_ == o.owner_ && name_ == o.name_; }
  bool operator!=(const TweenId& o) const { return !(*this == o); }

 private:
  Kind kind_ = Kind::None;
  const void* owner_ = nullptr;
  std::string name_;
};

}  // namespace engine

template <>
struct std::hash<engine::TweenId> {
  size_t operator()(const engine::TweenId& id) const noexcept { return id.Hash(); }
};
