#pragma once
// Shows a primitive mesh at its object's transform with a toon material. The renderer finds every
// active and enabled mesh renderer each frame; nothing has to be registered.
//
//   auto* mr = go->AddComponent<MeshRenderer>();
//   mr->shape = MeshShape::Capsule(0.12f, 0.5f);
//   mr->material = Material(Color(0.95f, 0.55f, 0.6f));
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Material.h"
#include "engine/render/MeshShape.h"

namespace engine {

class MeshRenderer : public Component {
 public:
  MeshShape shape;
  Material material;
  // Mesh placement inside the object (mesh space -> object space), before the transform.
  Vector3 offset{};
  Quaternion rotation = Quaternion::Identity();

  // Mesh space -> world.
  Matrix4x4 LocalToWorld() const;
  // World-space box around the mesh (the mesh box's corners, transformed).
  Bounds WorldBounds() const;
};

}  // namespace engine
