/*
 * Keeps the enabled cameras in a shared list and maps points between world and viewport. OnEnable
 * and OnDisable maintain the list that Main searches. WorldToViewportPoint goes through the two
 * matrices, while ViewportToWorldPoint inverts the mapping directly from the lens settings, so a
 * change to one has to be matched in the other.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"

namespace engine {

namespace {
std::vector<Camera*>& EnabledCameras() {
  static std::vector<Camera*> cams;
  return cams;
}
}  // namespace

Camera* Camera::Main() {
  for (Camera* c : EnabledCameras())
    if (c->isMainCamera) return c;
  return nullptr;
}

const std::vector<Camera*>& Camera::AllCameras() { return EnabledCameras(); }

void Camera::OnEnable() { EnabledCameras().push_back(this); }

void Camera::OnDisable() {
  auto& r = EnabledCameras();
  r.erase(std::remove(r.begin(), r.end(), this), r.end());
}

Matrix4x4 Camera::ViewMatrix() const {
  const Transform& t = GetTransform();
  // Inverse of the camera's rigid pose (scale ignored), then z -> -z.
  Quaternion inv = Quaternion::Inverse(Quaternion::Normalize(t.Rotation()));
  Matrix4x4 rot = Matrix4x4::TRS({}, inv, Vector3::One());
  Vector3 p = inv * t.Position();
  Matrix4x4 v = rot;
  // Moves the camera to the origin; m is indexed column first, so column 3 is the translation.
  v.m[3][0] = -p.x;
  v.m[3][1] = -p.y;
  v.m[3][2] = -p.z;
  // Flips the z row: a point 5 in front of the camera gets view z -5.
  for (int c = 0; c < 4; ++c) v.m[c][2] = -v.m[c][2];
  return v;
}

Matrix4x4 Camera::ProjectionMatrix() const {
  float a = aspect > 0 && std::isfinite(aspect) ? aspect : 1.0f;
  if (orthographic) {
    float h = orthographicSize, w = orthographicSize * a;
    return Matrix4x4::Ortho(-w, w, -h, h, nearClipPlane, farClipPlane);
  }
  return Matrix4x4::Perspective(fieldOfView, a, nearClipPlane, farClipPlane);
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
  Matrix4x4 view = ViewMatrix();
  Vector3 eye = view.MultiplyPoint(world);
  Vector4 clip = ProjectionMatrix() * Vector4(eye.x, eye.y, eye.z, 1.0f);
  float w = clip.w;
  // A point level with a perspective camera has w = 0, which must not reach the division.
  if (std::fabs(w) < 1e-8f) w = 1e-8f;
  return {clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, -eye.z};
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& vp) const {
  float a = aspect > 0 && std::isfinite(aspect) ? aspect : 1.0f;
  float nx = vp.x * 2.0f - 1.0f, ny = vp.y * 2.0f - 1.0f;
  Vector3 local;
  if (orthographic) {
    local = {nx * orthographicSize * a, ny * orthographicSize, vp.z};
  } else {
    // At 60 degrees this is tan(30) = 0.577, so at distance 10 the top edge lies 5.77 above the
    // centre.
    float th = std::tan(fieldOfView * Mathf::Deg2Rad * 0.5f);
    local = {nx * th * a * vp.z, ny * th * vp.z, vp.z};
  }
  const Transform& t = GetTransform();
  return t.Position() + Quaternion::Normalize(t.Rotation()) * local;
}

}  // namespace engine
