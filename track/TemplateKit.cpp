/*
 * Builds templates in two steps: Begin creates an inactive object, callers add components and
 * child parts and set their parameters, and Finish activates the result. Effect goes through both
 * steps itself, while the other helpers either add to an object they are given or return plain
 * values. No state is kept between calls, so the caller is left to pair each Begin with a Finish.
 */
#include "track/TemplateKit.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/MeshRenderer.h"
#include "track/EffectAutoDestroy.h"

using engine::Color;
using engine::GameObject;
using engine::Material;
using engine::MeshRenderer;
using engine::MeshShape;
using engine::Quaternion;
using engine::Transform;
using engine::Vector3;

GameObject* TemplateKit::Begin(const char* name, Transform* parent) { return GameObject::Create(name, parent, false); }

GameObject* TemplateKit::Finish(GameObject* go) {
  go->SetActive(true);
  return go;
}

MeshRenderer* TemplateKit::AddMesh(GameObject* go, const MeshShape& shape, const Material& mat, const Vector3& offset,
                                   const Quaternion& rotation) {
  auto* mr = go->AddComponent<MeshRenderer>();
  mr->shape = shape;
  mr->material = mat;
  mr->offset = offset;
  mr->rotation = rotation;
  return mr;
}

GameObject* TemplateKit::Part(GameObject* parent, const char* name, const MeshShape& shape, const Material& mat,
                              const Vector3& localPosition, const Vector3& euler) {
  GameObject* go = GameObject::Create(name, &parent->GetTransform());
  go->GetTransform().SetLocalPosition(localPosition);
  go->GetTransform().SetLocalEulerAngles(euler);
  AddMesh(go, shape, mat);
  return go;
}

std::vector<Vector3> TemplateKit::Arc(const Vector3& zero, const Vector3& quarter, float fromDeg, float toDeg,
                                      float radius, int segments) {
  std::vector<Vector3> pts;
  // Both ends are included, giving segments + 1 points: 0 to 90 degrees in 3 segments yields 0,
  // 30, 60 and 90. segments must be at least 1, since it is the divisor.
  for (int i = 0; i <= segments; ++i) {
    const float a = (fromDeg + (toDeg - fromDeg) * static_cast<float>(i) / static_cast<float>(segments)) *
                    engine::Mathf::Deg2Rad;
    pts.push_back((zero * std::cos(a) + quarter * std::sin(a)) * radius);
  }
  return pts;
}

GameObject* TemplateKit::Polyline(GameObject* parent, const char* name, const std::vector<Vector3>& points, float width,
                                  float depth, const Material& mat) {
  GameObject* line = GameObject::Create(name, &parent->GetTransform());
  for (size_t i = 1; i < points.size(); ++i) {
    const Vector3 d = points[i] - points[i - 1];
    const float len = d.Magnitude();
    // Two equal points give no direction to turn the box towards, so the pair is skipped.
    if (len <= 0) continue;
    GameObject* seg = GameObject::Create("Segment", &line->GetTransform());
    // Centred between the points, so the extra length sticks out equally at both ends: a gap of 1
    // with width 0.1 makes a box of 1.05, 0.025 past each point.
    seg->GetTransform().SetLocalPosition((points[i] + points[i - 1]) * 0.5f);
    seg->GetTransform().SetLocalRotation(Quaternion::FromToRotation(Vector3::Forward(), d));
    // A little longer than the gap so the joints close.
    AddMesh(seg, MeshShape::Box(Vector3(depth, width, len + width * 0.5f)), mat);
  }
  return line;
}

engine::BoxCollider* TemplateKit::AddBox(GameObject* go, const Vector3& size, const Vector3& center, bool trigger) {
  auto* c = go->AddComponent<engine::BoxCollider>();
  c->SetSize(size);
  c->SetCenter(center);
  c->SetTrigger(trigger);
  return c;
}

Material TemplateKit::Emissive(Color c) {
  Material m(c);
  m.emissive = true;
  return m;
}

Color TemplateKit::Hex(const char* hex) {
  Color c;
  Color::FromHex(hex, c);
  return c;
}

engine::ParticleEmitter TemplateKit::Burst(int count, float speed, float life, float size, Color color, float spread) {
  engine::ParticleEmitter e;
  e.duration = 0.2f;
  // No steady emission: the particles come from the single burst at time 0.
  e.rateOverTime = 0;
  e.bursts = {engine::ParticleBurst{0, count, 1, 0.1f}};
  // life, speed and size are upper limits, with the lower ones derived from them: a life of 1
  // gives lifetimes from 0.7 to 1, a speed of 5 gives 3 to 5.
  e.startLifetimeMin = life * 0.7f;
  e.startLifetimeMax = life;
  e.startSpeedMin = speed * 0.6f;
  e.startSpeedMax = speed;
  e.startSizeMin = size * 0.6f;
  e.startSizeMax = size;
  e.startColor = color;
  e.colorOverLifetime.keys = {{0, Color::White()}, {1, Color(1, 1, 1, 0)}};
  e.sizeAtDeath = 0.3f;
  e.gravityModifier = 0.4f;
  e.drag = 0.5f;
  e.coneAngle = spread;
  return e;
}

GameObject* TemplateKit::Effect(const char* name, Transform* parent, std::vector<engine::ParticleEmitter> emitters) {
  GameObject* go = Begin(name, parent);
  auto* fx = go->AddComponent<engine::ParticleEffect>();
  // The emitters are set while the object is still inactive, so the effect does not wake with an
  // empty list.
  fx->emitters = std::move(emitters);
  go->AddComponent<EffectAutoDestroy>();
  return Finish(go);
}
