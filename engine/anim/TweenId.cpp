#include "engine/anim/TweenId.h"

namespace engine {

TweenId::TweenId(const void* owner) {
  if (!owner) return;
  kind_ = Kind::Owner;
  owner_ = owner;
}

TweenId::TweenId(const char* name) : TweenId(std::string(name ? name : "")) {}

TweenId::TweenId(std::string name) {
  if (name.empty()) return;
  kind_ = Kind::Name;
  name_ = std::move(name);
}

TweenId::TweenId(const void* owner, std::string name) {
  // A pair with a missing half is just the other half.
  if (!owner) {
    *this = TweenId(std::move(name));
  } else if (name.empty()) {
    *this = TweenId(owner);
  } else {
    kind_ = Kind::OwnerAndName;
    owner_ = owner;
    name_ = std::move(name);
  }
}

size_t TweenId::Hash() const {
  size_t h = std::hash<const void*>()(owner_);
  h ^= std::hash<std::string>()(name_) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
  return h ^ static_cast<size_t>(kind_);
}

}  // namespace engine
