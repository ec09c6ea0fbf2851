#include "track/Pool.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/MeshRenderer.h"
#include "track/TemplateKit.h"

using engine::GameObject;
using engine::Material;
using engine::MeshShape;
using engine::Vector3;
using Kit = TemplateKit;

std::optional<LevelObject::WinEdgeJump> Pool::GetWinEdgeJump() const {
  if (!ShouldJumpOnEdge()) return std::nullopt;
  WinEdgeJump jump;
  jump.edge = onEdgeLocator ? onEdgeLocator->Position() : Vector3(0, 0, 0);
  jump.splashFX = waterFXRoot.Get();
  return jump;
}

// A basin with its water, the edge the finished stack may jump from, and the water effect holder.
GameObject* Pool::MakeTemplate(engine::Transform* parent) {
  GameObject* go = Kit::Begin("Pool", parent);
  auto* pool = go->AddComponent<Pool>();
  Kit::AddMesh(go, MeshShape::Box(Vector3(5, 0.5f, 6)), Material(Kit::Hex("#E8EEF2")), Vector3(0, 0.25f, 0));
  Material water(Kit::Hex("#3FB8E8"));
  water.color.a = 0.8f;
  Kit::Part(go, "Water", MeshShape::Box(Vector3(4.4f, 0.1f, 5.4f)), water, Vector3(0, 0.45f, 0));
  GameObject* edge = GameObject::Create("onEdgeLocator", &go->GetTransform());
  edge->GetTransform().SetLocalPosition(Vector3(-2.5f, 0.5f, 0));
  pool->onEdgeLocator = &edge->GetTransform();
  GameObject* fx = GameObject::Create("waterFXRoot", &go->GetTransform());
  fx->GetTransform().SetLocalPosition(Vector3(0, 0.5f, 0));
  fx->SetActive(false);
  pool->waterFXRoot.Reset(fx);
  return Kit::Finish(go);
}
