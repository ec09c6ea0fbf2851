#pragma once
// A view into the scene from its object's transform, looking along the transform's +Z with +Y up and
// +X to the right of the picture. The renderer draws the main camera's view and clears to its
// background colour (the sky). Projection math lives here so that game code and headless tests can
// map between the world and the screen without a window.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Camera : public Component {
 public:
  float fieldOfView = 60.0f;  // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;
  Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
  bool orthographic = false;
  float orthographicSize = 5.0f;  // half the visible height, in metres
  // Width / height of the picture; the renderer keeps it equal to the window's.
  float aspect = 540.0f / 960.0f;
  // Candidate for Main(); an interface-only camera clears this.
  bool isMainCamera = true;

  // The first active and enabled camera marked main (in order of enabling), else null.
  static Camera* Main();
  // Every active and enabled camera, in order of enabling.
  static const std::vector<Camera*>& AllCameras();

  // World -> view space of the graphics API (right-handed, looking down -Z): the game's
  // left-handed frame is mirrored in Z here so that the picture is not flipped.
  Matrix4x4 ViewMatrix() const;
  Matrix4x4 ProjectionMatrix() const;
  Matrix4x4 ViewProjectionMatrix() const { return ProjectionMatrix() * ViewMatrix(); }
  // Viewport: (0, 0) bottom left, (1, 1) top right; z = distance in front of the camera (negative
  // behind it).
  Vector3 WorldToViewportPoint(const Vector3& world) const;
  // The world point at viewport (x, y) and distance z in front of the camera.
  Vector3 ViewportToWorldPoint(const Vector3& viewport) const;

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
