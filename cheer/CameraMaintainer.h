#pragma once
// Keeps a camera's visible width independent of the screen's aspect ratio (width / height):
//   orthographic: size = max(orthoSize.y, orthoSize.x / aspect)  (min with isMax), so the defaults
//                 show at least 9 units of width and 16 of height;
//   perspective:  the vertical angle whose horizontal field is perspFOV.x at this aspect,
//                 2 atan(tan(perspFOV.x / 2) / aspect), kept at least perspFOV.y (at most with isMax).
// Applied when created and whenever enabled; the desktop window can be resized, so it also applies
// again when the camera's aspect changes. An aspect of 0 or not a number changes nothing.
#include <optional>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {
class Camera;
}

class CameraMaintainer : public engine::Component {
 public:
  engine::Vector2 orthoSize{9.0f, 16.0f};
  engine::Vector2 perspFOV{40.0f, 60.0f};
  bool isMax = false;

  // Nothing for an unusable aspect.
  static std::optional<float> OrthographicSizeFor(float aspect, engine::Vector2 orthoSize, bool isMax);
  static std::optional<float> PerspectiveFovFor(float aspect, engine::Vector2 perspFOV, bool isMax);

  // Sets the camera on this object from its current aspect.
  void Apply();

  void Awake() override { Apply(); }
  void OnEnable() override { Apply(); }
  void Update() override;

 private:
  float appliedAspect_ = -1.0f;
};
