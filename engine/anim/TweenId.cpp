/*
 * Reduces every way of tagging a tween to a kind, an owner's instance id and a name. Fields a kind
 * does not use keep their defaults, so equality can simply compare all three.
 */
#include "engine/anim/TweenId.h"

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace engine {

TweenId::TweenId(const Object* owner) {
  if (!owner) return;
  kind_ = Kind::Owner;
  owner_ = owner->InstanceId();
}

TweenId::TweenId(const Transform* owner) : TweenId(owner ? &owner->GetGameObject() : nullptr) {}

TweenId::TweenId(const Transform* owner, std::string name)
    : TweenId(owner ? &owner->GetGameObject() : nullptr, std::move(name)) {}

// Building a std::string from a null pointer is undefined, so null becomes an empty name, which
// gives the empty id.
TweenId::TweenId(const char* name) : TweenId(std::string(name ? name : "")) {}

TweenId::TweenId(std::string name) {
  if (name.empty()) return;
  kind_ = Kind::Name;
  name_ = std::move(name);
}

TweenId::TweenId(const Object* owner, std::string name) {
  // A pair with a missing half is just the other half.
  if (!owner) {
    *this = TweenId(std::move(name));
  } else if (name.empty()) {
    *this = TweenId(owner);
  } else {
    kind_ = Kind::OwnerAndName;
    owner_ = owner->InstanceId();
    name_ = std::move(name);
  }
}

size_t TweenId::Hash() const {
  size_t h = std::hash<std::uint64_t>()(owner_);
  // Hashes the same fields that operator== compares, so equal ids land in the same bucket.
  h ^= std::hash<std::string>()(name_) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
  return h ^ static_cast<size_t>(kind_);
}

}  // namespace engine
