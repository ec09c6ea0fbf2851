#pragma once
// Building blocks for the object templates of a level map: objects built inactive and finished
// active (so every component wakes with its parameters set), primitive meshes with their materials,
// box colliders, colours and one-shot particle effects. Each map object's own source builds its
// template from these and registers it with LevelMapLoader::RegisterTemplate.
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Material.h"
#include "engine/render/MeshShape.h"
#include "engine/render/ParticleEffect.h"

namespace engine {
class BoxCollider;
class GameObject;
class MeshRenderer;
class Transform;
}  // namespace engine

class TemplateKit {
 public:
  TemplateKit() = delete;

  // An inactive object under `parent`; Finish activates it.
  static engine::GameObject* Begin(const char* name, engine::Transform* parent);
  static engine::GameObject* Finish(engine::GameObject* go);

  static engine::MeshRenderer* AddMesh(engine::GameObject* go, const engine::MeshShape& shape,
                                       const engine::Material& mat, const engine::Vector3& offset = {},
                                       const engine::Quaternion& rotation = engine::Quaternion::Identity());
  // A child object at a local position and Euler rotation carrying one mesh.
  static engine::GameObject* Part(engine::GameObject* parent, const char* name, const engine::MeshShape& shape,
                                  const engine::Material& mat, const engine::Vector3& localPosition,
                                  const engine::Vector3& euler = {});
  // A line of thin boxes from point to point (the parent's local space), `width` across the line in
  // the plane the points turn in and `depth` along the parent's X axis: an arc drawn in the
  // parent's Y-Z plane shows face on from that axis.
  static engine::GameObject* Polyline(engine::GameObject* parent, const char* name,
                                      const std::vector<engine::Vector3>& points, float width, float depth,
                                      const engine::Material& mat);
  // Points on a circle of `radius` around the origin, from one angle to another in `segments` steps;
  // angle 0 points along `zero`, 90 along `quarter` (both unit, at right angles).
  static std::vector<engine::Vector3> Arc(const engine::Vector3& zero, const engine::Vector3& quarter, float fromDeg,
                                          float toDeg, float radius, int segments);
  static engine::BoxCollider* AddBox(engine::GameObject* go, const engine::Vector3& size,
                                     const engine::Vector3& center, bool trigger = false);

  static engine::Material Emissive(engine::Color c);
  // "#RRGGBB" or "#RRGGBBAA" (authored constants; black when malformed).
  static engine::Color Hex(const char* hex);

  // A one-shot burst of `count` particles.
  static engine::ParticleEmitter Burst(int count, float speed, float life, float size, engine::Color color,
                                       float spread = 60);
  // An effect object that destroys itself when its emitters are done.
  static engine::GameObject* Effect(const char* name, engine::Transform* parent,
                                    std::vector<engine::ParticleEmitter> emitters);
};
