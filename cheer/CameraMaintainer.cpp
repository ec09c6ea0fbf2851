/*
 * Fits a camera's size or angle to the screen shape: Update watches for a changed aspect and calls
 * Apply, which hands it to one of two pure formulas and writes back any result.
 */
#include "cheer/CameraMaintainer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"

namespace {
bool Usable(float aspect) { return std::isfinite(aspect) && aspect != 0.0f; }
}  // namespace

std::optional<float> CameraMaintainer::OrthographicSizeFor(float aspect, engine::Vector2 size, bool isMax) {
  if (!Usable(aspect)) return std::nullopt;
  const float s = size.x / aspect;
  // With the default 9 by 16 an aspect of 0.5 needs 18, which beats 16; at 0.75 it needs 12, so 16
  // stays.
  return isMax ? std::min(size.y, s) : std::max(size.y, s);
}

std::optional<float> CameraMaintainer::PerspectiveFovFor(float aspect, engine::Vector2 fov, bool isMax) {
  if (!Usable(aspect)) return std::nullopt;
  using engine::Mathf::Deg2Rad;
  using engine::Mathf::Rad2Deg;
  const float a = 2.0f * std::atan(std::tan(fov.x * 0.5f * Deg2Rad) / aspect) * Rad2Deg;
  return isMax ? std::min(fov.y, a) : std::max(fov.y, a);
}

void CameraMaintainer::Apply() {
  engine::Camera* cam = GetGameObject().GetComponent<engine::Camera>();
  if (!cam) return;
  // Recorded before the formulas run, so an aspect of 0 is remembered too and Update does not
  // retry it every frame.
  appliedAspect_ = cam->aspect;
  if (cam->orthographic) {
    if (auto s = OrthographicSizeFor(cam->aspect, orthoSize, isMax)) cam->orthographicSize = *s;
  } else {
    if (auto f = PerspectiveFovFor(cam->aspect, perspFOV, isMax)) cam->fieldOfView = *f;
  }
}

void CameraMaintainer::Update() {
  engine::Camera* cam = GetGameObject().GetComponent<engine::Camera>();
  if (cam && cam->aspect != appliedAspect_) Apply();
}
