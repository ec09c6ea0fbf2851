#include "engine/render/Light.h"

#include <algorithm>

#include "engine/core/Transform.h"

namespace engine {

namespace {
std::vector<Light*>& Registry() {
  static std::vector<Light*> lights;
  return lights;
}
}  // namespace

Vector3 Light::Direction() const { return GetTransform().Forward().Normalized(); }

Light* Light::Main() { return Registry().empty() ? nullptr : Registry().front(); }

void Light::OnEnable() { Registry().push_back(this); }

void Light::OnDisable() {
  auto& r = Registry();
  r.erase(std::remove(r.begin(), r.end(), this), r.end());
}

}  // namespace engine
