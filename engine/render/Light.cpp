/*
 * Lists the enabled lights in order of enabling; the main light is the front one.
 */
#include "engine/render/Light.h"

#include <algorithm>

#include "engine/core/Transform.h"

namespace engine {

namespace {
std::vector<Light*>& EnabledLights() {
  static std::vector<Light*> lights;
  return lights;
}
}  // namespace

Vector3 Light::Direction() const { return GetTransform().Forward().Normalized(); }

Light* Light::Main() { return EnabledLights().empty() ? nullptr : EnabledLights().front(); }

void Light::OnEnable() { EnabledLights().push_back(this); }

void Light::OnDisable() {
  auto& r = EnabledLights();
  // Keeps the order of the rest, so the next oldest light takes over as main.
  r.erase(std::remove(r.begin(), r.end(), this), r.end());
}

}  // namespace engine
