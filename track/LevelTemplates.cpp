#include "track/LevelTemplates.h"

#include <string>
#include <vector>

#include <cmath>

#include "corvane/EventCatcherCollision.h"
#include "corvane/EventCatcherTrigger.h"
#include "engine/core/GameObject.h"
#include "engine/core/JsonReader.h"
#include "engine/core/Templates.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEffect.h"
#include "game/GameBook.h"
#include "game/Level.h"
#include "game/LevelRoot.h"
#include "track/CaveCrystal.h"
#include "track/Coin.h"
#include "track/CoinChest.h"
#include "track/EffectAutoDestroy.h"
#include "track/FakeGround.h"
#include "track/Ground.h"
#include "track/HitCushion.h"
#include "track/Hoop.h"
#include "track/IndicatorLine.h"
#include "track/JumpBar.h"
#include "track/LevelMapLoader.h"
#include "track/Pool.h"
#include "track/PoolConfig.h"
#include "track/SimpleDecoration.h"
#include "track/StackLocator.h"
#include "track/Trampoline.h"
#include "track/VideoAdsTrigger.h"

using engine::Color;
using engine::GameObject;
using engine::Material;
using engine::MeshRenderer;
using engine::MeshShape;
using engine::Quaternion;
using engine::Transform;
using engine::Vector3;

namespace {

// ------------------------------------------------------------------ building blocks

GameObject* Begin(const char* name, Transform* parent) { return GameObject::Create(name, parent, false); }

GameObject* Finish(GameObject* go) {
  go->SetActive(true);
  return go;
}

MeshRenderer* AddMesh(GameObject* go, const MeshShape& shape, const Material& mat, const Vector3& offset = {},
                      const Quaternion& rotation = Quaternion::Identity()) {
  auto* mr = go->AddComponent<MeshRenderer>();
  mr->shape = shape;
  mr->material = mat;
  mr->offset = offset;
  mr->rotation = rotation;
  return mr;
}

GameObject* Part(GameObject* parent, const char* name, const MeshShape& shape, const Material& mat,
                 const Vector3& localPosition, const Vector3& euler = {}) {
  GameObject* go = GameObject::Create(name, &parent->GetTransform());
  go->GetTransform().SetLocalPosition(localPosition);
  go->GetTransform().SetLocalEulerAngles(euler);
  AddMesh(go, shape, mat);
  return go;
}

engine::BoxCollider* AddBox(GameObject* go, const Vector3& size, const Vector3& center, bool trigger = false) {
  auto* c = go->AddComponent<engine::BoxCollider>();
  c->SetSize(size);
  c->SetCenter(center);
  c->SetTrigger(trigger);
  return c;
}

Material Emissive(Color c) {
  Material m(c);
  m.emissive = true;
  return m;
}

Color Hex(const char* hex) {
  Color c;
  Color::FromHex(hex, c);
  return c;
}

// A box obstacle whose collider and mesh follow the "size" and "color" parameters. With
// `topAtOrigin` the box hangs below its origin (the ground's surface is y = 0).
void SizedBoxParams(GameObject& go, engine::JsonReader& p, bool topAtOrigin) {
  auto* col = go.GetComponent<engine::BoxCollider>();
  auto* mr = go.GetComponent<MeshRenderer>();
  Vector3 size = col ? col->Size() : Vector3(1, 1, 1);
  if (p.Read("size", size)) {
    const Vector3 center = topAtOrigin ? Vector3(0, -size.y * 0.5f, 0) : Vector3(0, size.y * 0.5f, 0);
    if (col) {
      col->SetSize(size);
      col->SetCenter(center);
    }
    if (mr) {
      mr->shape = MeshShape::Box(size);
      mr->offset = center;
    }
  }
  Color color;
  if (mr && p.Read("color", color)) mr->material.color = color;
}

void ColorParam(GameObject& go, engine::JsonReader& p) {
  Color color;
  if (!p.Read("color", color)) return;
  if (auto* mr = go.GetComponentInChildren<MeshRenderer>(true)) mr->material.color = color;
}

// A decoration: the first renderer (on the root) is the one its variations switch.
SimpleDecoration* Decorate(GameObject* go, std::vector<std::pair<std::string, Color>> variations) {
  auto* deco = go->AddComponent<SimpleDecoration>();
  deco->Reset();
  if (MeshRenderer* mr = deco->mr.Get())
    for (auto& [name, color] : variations) {
      Material m = mr->material;
      m.color = color;
      deco->variations.push_back(SimpleDecoration::Variation{name, std::nullopt, {m}});
    }
  return deco;
}

engine::ParticleEmitter Burst(int count, float speed, float life, float size, Color color, float spread = 60) {
  engine::ParticleEmitter e;
  e.duration = 0.2f;
  e.rateOverTime = 0;
  e.bursts = {engine::ParticleBurst{0, count, 1, 0.1f}};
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

GameObject* Effect(const char* name, Transform* parent, std::vector<engine::ParticleEmitter> emitters) {
  GameObject* go = Begin(name, parent);
  auto* fx = go->AddComponent<engine::ParticleEffect>();
  fx->emitters = std::move(emitters);
  go->AddComponent<EffectAutoDestroy>();
  return Finish(go);
}

// ------------------------------------------------------------------ level root and marker

GameObject* MakeLevelRoot(Transform* parent) {
  GameObject* go = Begin("LevelRoot", parent);
  auto* root = go->AddComponent<LevelRoot>();
  root->cheerleaderParent = &GameObject::Create("Cheerleaders", &go->GetTransform())->GetTransform();
  root->fxParent = &GameObject::Create("FX", &go->GetTransform())->GetTransform();
  return Finish(go);
}

// The trigger reaches 1.3 above the landing spot: a body coming down enters it with her legs well
// before they can touch the head below (1.9 per row, heads at about 1.7) or the ground.
GameObject* MakeStackLocator(Transform* parent) {
  GameObject* go = Begin("StackLocator", parent);
  go->AddComponent<StackLocator>();
  AddBox(go, Vector3(1.3f, 1.7f, 1.0f), Vector3(0, 0.45f, 0), true);
  Material ring = Emissive(Hex("#FFE45C"));
  Part(go, "Marker", MeshShape::Torus(0.42f, 0.05f), ring, Vector3(0, 0.03f, 0));
  Part(go, "Arrow", MeshShape::Cone(0.16f, 0.3f), ring, Vector3(0, 2.3f, 0), Vector3(180, 0, 0));
  return Finish(go);
}

// ------------------------------------------------------------------ ground and fatal surfaces

GameObject* MakeGround(Transform* parent) {
  GameObject* go = Begin("Ground", parent);
  go->AddComponent<Ground>();
  const Vector3 size(14, 1, 90);
  AddBox(go, size, Vector3(0, -0.5f, 0));
  AddMesh(go, MeshShape::Box(size), Material(Hex("#7CC36A")), Vector3(0, -0.5f, 0));
  // The run track: a lighter lane along the middle.
  Part(go, "Lane", MeshShape::Box(Vector3(2.4f, 0.02f, 90)), Material(Hex("#E9D9A6")), Vector3(0, 0.01f, 0));
  return Finish(go);
}

GameObject* MakeFakeGroundEdge(Transform* parent) {
  GameObject* go = Begin("FakeGroundEdge", parent);
  go->AddComponent<FakeGround>();
  const Vector3 size(3.0f, 0.4f, 0.3f);
  AddBox(go, size, Vector3(0, 0.2f, 0));
  AddMesh(go, MeshShape::Box(size), Material(Hex("#E0463C"), engine::MaterialPattern::Stripes, Color::White(), 6),
          Vector3(0, 0.2f, 0));
  return Finish(go);
}

GameObject* MakeFakeGroundPlatform(Transform* parent) {
  GameObject* go = Begin("FakeGroundPlatform", parent);
  go->AddComponent<FakeGround>();
  const Vector3 size(3, 1, 3);
  AddBox(go, size, Vector3(0, 0.5f, 0));
  AddMesh(go, MeshShape::Box(size), Material(Hex("#B0734A"), engine::MaterialPattern::Checker, Hex("#9A6240"), 2),
          Vector3(0, 0.5f, 0));
  return Finish(go);
}

// ------------------------------------------------------------------ track objects

// Stands on the ground line: the bed's top is 0.45 up, where a flip jump aimed at it arrives.
GameObject* MakeTrampoline(Transform* parent) {
  GameObject* go = Begin("Trampoline", parent);
  auto* t = go->AddComponent<Trampoline>();
  t->localJumpIn = Vector3(0, 0.45f, 0);
  AddBox(go, Vector3(1.8f, 0.3f, 1.8f), Vector3(0, 0.3f, 0));
  GameObject* model = GameObject::Create("model", &go->GetTransform());
  t->model.Reset(model);
  Part(model, "Bed", MeshShape::Cylinder(0.85f, 0.08f), Material(Hex("#2F4FD8")), Vector3(0, 0.42f, 0));
  Part(model, "Rim", MeshShape::Torus(0.88f, 0.07f), Material(Hex("#F2F2F2")), Vector3(0, 0.45f, 0));
  for (int i = 0; i < 4; ++i) {
    const float x = (i & 1) ? 0.6f : -0.6f, z = (i & 2) ? 0.6f : -0.6f;
    Part(go, "Leg", MeshShape::Cylinder(0.05f, 0.42f), Material(Hex("#555A66")), Vector3(x, 0.21f, z));
  }
  return Finish(go);
}

// Decorative: the ring stands upright, facing along the track; no collider.
GameObject* MakeHoop(Transform* parent) {
  GameObject* go = Begin("Hoop", parent);
  go->AddComponent<Hoop>();
  AddMesh(go, MeshShape::Torus(1.3f, 0.09f), Material(Hex("#FF8A1F"), engine::MaterialPattern::Stripes, Hex("#FFD166"), 3),
          Vector3(), Quaternion::Euler(90, 0, 0));
  return Finish(go);
}

void HoopParams(GameObject& go, engine::JsonReader& p) {
  float radius = 0;
  if (auto* mr = go.GetComponent<MeshRenderer>(); mr && p.Read("radius", radius)) mr->shape.radius = radius;
  ColorParam(go, p);
}

// Two posts and a bar across the track; the bar is solid.
GameObject* MakeJumpBar(Transform* parent) {
  GameObject* go = Begin("JumpBar", parent);
  go->AddComponent<JumpBar>();
  const float height = 1.4f, width = 3.2f;
  GameObject* bar = Part(go, "Bar", MeshShape::Capsule(0.07f, width), Material(Hex("#F5F5F5"), engine::MaterialPattern::Stripes, Hex("#E0463C"), 5),
                         Vector3(0, height, 0), Vector3(0, 0, 90));
  auto* c = bar->AddComponent<engine::CapsuleCollider>();
  c->SetRadius(0.07f);
  c->SetHeight(width);
  c->SetDirection(1);
  for (float x : {-width * 0.5f, width * 0.5f})
    Part(go, "Post", MeshShape::Cylinder(0.06f, height), Material(Hex("#555A66")), Vector3(x, height * 0.5f, 0));
  return Finish(go);
}

void JumpBarParams(GameObject& go, engine::JsonReader& p) {
  float height = 0;
  if (!p.Read("height", height)) return;
  for (int i = 0; i < go.GetTransform().ChildCount(); ++i) {
    GameObject& child = go.GetTransform().GetChild(i)->GetGameObject();
    if (child.Name() == "Bar") {
      Vector3 lp = child.GetTransform().LocalPosition();
      child.GetTransform().SetLocalPosition(Vector3(lp.x, height, lp.z));
    } else if (child.Name() == "Post") {
      Vector3 lp = child.GetTransform().LocalPosition();
      child.GetTransform().SetLocalPosition(Vector3(lp.x, height * 0.5f, lp.z));
      if (auto* mr = child.GetComponent<MeshRenderer>()) mr->shape.height = height;
    }
  }
}

GameObject* MakeHitCushion(Transform* parent) {
  GameObject* go = Begin("HitCushion", parent);
  go->AddComponent<HitCushion>();
  const Vector3 size(2.4f, 1.0f, 1.2f);
  auto* c = AddBox(go, size, Vector3(0, 0.5f, 0));
  c->SetBounciness(0.6f);
  c->SetFriction(0.3f);
  AddMesh(go, MeshShape::Box(size), Material(Hex("#FF7AA8"), engine::MaterialPattern::Dots, Hex("#FFD1E1"), 3),
          Vector3(0, 0.5f, 0));
  return Finish(go);
}

// ------------------------------------------------------------------ pickups

GameObject* MakeCoin(Transform* parent) {
  GameObject* go = Begin("Coin", parent);
  auto* coin = go->AddComponent<Coin>();
  auto* col = go->AddComponent<engine::SphereCollider>();
  col->SetRadius(0.45f);
  col->SetTrigger(true);
  GameObject* root = GameObject::Create("root", &go->GetTransform());
  coin->root.Reset(root);
  Material gold(Hex("#FFC531"));
  gold.unlit = false;
  coin->modelCoin.Reset(Part(root, "modelCoin", MeshShape::Cylinder(0.32f, 0.07f), gold, Vector3(), Vector3(90, 0, 0)));
  GameObject* key = Part(root, "modelKey", MeshShape::Box(Vector3(0.12f, 0.5f, 0.06f)), Material(Hex("#E8B923")), Vector3());
  Part(key, "Bow", MeshShape::Torus(0.12f, 0.04f), Material(Hex("#E8B923")), Vector3(0, 0.3f, 0), Vector3(90, 0, 0));
  key->SetActive(false);
  coin->modelKey.Reset(key);
  return Finish(go);
}

void CoinParams(GameObject& go, engine::JsonReader& p) {
  if (auto* coin = go.GetComponent<Coin>()) {
    p.Read("spinSpeed", coin->spinSpeed);
    p.Read("canBeKey", coin->canBeKey);
  }
}

GameObject* MakeCoinChest(Transform* parent) {
  GameObject* go = Begin("CoinChest", parent);
  go->AddComponent<CoinChest>();
  AddBox(go, Vector3(1.4f, 1.2f, 1.0f), Vector3(0, 0.6f, 0), true);
  AddMesh(go, MeshShape::Box(Vector3(1.2f, 0.7f, 0.8f)), Material(Hex("#9B5B2E")), Vector3(0, 0.35f, 0));
  Part(go, "Lid", MeshShape::Cylinder(0.4f, 1.2f), Material(Hex("#B86E38")), Vector3(0, 0.7f, 0), Vector3(0, 0, 90));
  Part(go, "Band", MeshShape::Box(Vector3(1.24f, 0.12f, 0.84f)), Material(Hex("#FFC531")), Vector3(0, 0.55f, 0));
  Part(go, "Lock", MeshShape::Box(Vector3(0.2f, 0.24f, 0.06f)), Material(Hex("#FFC531")), Vector3(0, 0.6f, -0.42f));
  return Finish(go);
}

void CoinChestParams(GameObject& go, engine::JsonReader& p) {
  if (auto* chest = go.GetComponent<CoinChest>()) p.Read("isTargetChest", chest->isTargetChest);
}

GameObject* MakeCaveCrystal(Transform* parent) {
  GameObject* go = Begin("CaveCrystal", parent);
  auto* crystal = go->AddComponent<CaveCrystal>();
  auto* col = go->AddComponent<engine::SphereCollider>();
  col->SetRadius(0.7f);
  col->SetCenter(Vector3(0, 0.8f, 0));
  col->SetTrigger(true);
  GameObject* model = GameObject::Create("model", &go->GetTransform());
  Material ice(Hex("#7FE7FF"));
  ice.color.a = 0.85f;
  Part(model, "Shard", MeshShape::Cone(0.35f, 1.6f), ice, Vector3(0, 0.8f, 0));
  Part(model, "Shard", MeshShape::Cone(0.22f, 1.0f), ice, Vector3(0.3f, 0.5f, 0.1f), Vector3(0, 0, -20));
  Part(model, "Shard", MeshShape::Cone(0.2f, 0.9f), ice, Vector3(-0.28f, 0.45f, -0.1f), Vector3(0, 0, 22));
  crystal->model.Reset(model);
  crystal->mr.Reset(model->GetComponentInChildren<MeshRenderer>(true));
  return Finish(go);
}

void CaveCrystalParams(GameObject& go, engine::JsonReader& p) {
  if (auto* crystal = go.GetComponent<CaveCrystal>()) p.Read("disableColliders", crystal->disableColliders);
}

// A basin with its water, the edge the finished stack may jump from, and the water effect holder.
// The map's ground is the basin's floor (a body reaching it has fallen); the rim is fatal too. The
// stack stands inside on the floor. The water volume reaches well above the surface: a body coming
// down onto a stack that stands in the pool never touches the water itself, but dives into the
// pool's column. The ice cover is solid: a body that misses the stack lands on it.
GameObject* MakePool(Transform* parent) {
  constexpr float innerX = 4.4f, innerZ = 6.0f, rimHeight = 0.5f, rimThickness = 0.3f;
  constexpr float surfaceY = 0.38f, iceY = 0.46f, iceThickness = 0.14f;
  GameObject* go = Begin("Pool", parent);
  auto* pool = go->AddComponent<Pool>();

  GameObject* basin = GameObject::Create("Basin", &go->GetTransform());
  Material tiles(Hex("#E8EEF2"), engine::MaterialPattern::Checker, Hex("#C9D8E2"), 2.5f);
  pool->poolMR.Reset(AddMesh(basin, MeshShape::Box(Vector3(innerX, 0.02f, innerZ)), tiles, Vector3(0, 0.01f, 0)));
  const float outerX = innerX + 2 * rimThickness;
  struct Wall {
    Vector3 size, center;
  };
  const Wall walls[] = {
      {Vector3(rimThickness, rimHeight, innerZ + 2 * rimThickness), Vector3(-(innerX + rimThickness) * 0.5f, rimHeight * 0.5f, 0)},
      {Vector3(rimThickness, rimHeight, innerZ + 2 * rimThickness), Vector3((innerX + rimThickness) * 0.5f, rimHeight * 0.5f, 0)},
      {Vector3(outerX, rimHeight, rimThickness), Vector3(0, rimHeight * 0.5f, -(innerZ + rimThickness) * 0.5f)},
      {Vector3(outerX, rimHeight, rimThickness), Vector3(0, rimHeight * 0.5f, (innerZ + rimThickness) * 0.5f)},
  };
  for (const Wall& w : walls) {
    GameObject* wall = GameObject::Create("Rim", &basin->GetTransform());
    wall->GetTransform().SetLocalPosition(w.center);
    wall->AddComponent<FakeGround>();
    AddBox(wall, w.size, Vector3());
    AddMesh(wall, MeshShape::Box(w.size), tiles);
  }

  Material water(Hex("#3FB8E8"));
  water.color.a = 0.7f;
  GameObject* surface = Part(go, "Water", MeshShape::Box(Vector3(innerX, 0.08f, innerZ)), water, Vector3(0, surfaceY, 0));
  pool->waterMR.Reset(surface->GetComponent<MeshRenderer>());

  GameObject* volume = GameObject::Create("WaterVolume", &go->GetTransform());
  pool->waterFXTrigger.Reset(AddBox(volume, Vector3(innerX, 8.0f, innerZ), Vector3(0, 4.2f, 0), true));
  engine::Ref<Pool> poolRef(pool);
  volume->AddComponent<Corvane::EventCatcherTrigger>()->onEnter = [poolRef](engine::Collider& other) {
    if (Pool* p = poolRef.Get()) p->OnWaterTrigger(other);
  };

  GameObject* ice = GameObject::Create("Ice", &go->GetTransform());
  ice->GetTransform().SetLocalPosition(Vector3(0, iceY, 0));
  Material frost(Hex("#DDF4FF"), engine::MaterialPattern::Glitter, Hex("#FFFFFF"), 3);
  frost.color.a = 0.85f;
  AddMesh(ice, MeshShape::Box(Vector3(innerX, iceThickness, innerZ)), frost);
  pool->iceCollider.Reset(AddBox(ice, Vector3(innerX, iceThickness, innerZ), Vector3()));
  ice->AddComponent<Corvane::EventCatcherCollision>()->onEnter = [poolRef](const engine::Collision& c) {
    if (Pool* p = poolRef.Get()) p->OnIceCollision(c);
  };
  pool->iceRoot.Reset(ice);

  // The crack: dark splinters from one point, lying on the ice.
  GameObject* crack = GameObject::Create("IceCrack", &go->GetTransform());
  crack->GetTransform().SetLocalPosition(Vector3(0, iceY + iceThickness * 0.5f + 0.01f, 0));
  Material line(Hex("#5B8FB0"));
  line.unlit = true;
  const float splinters[][2] = {{0, 1.4f}, {52, 1.0f}, {115, 1.3f}, {170, 0.8f}, {228, 1.2f}, {290, 0.9f}, {330, 1.1f}};
  for (const auto& s : splinters) {
    const float a = s[0] * engine::Mathf::Deg2Rad, len = s[1];
    Part(crack, "Splinter", MeshShape::Box(Vector3(0.05f, 0.015f, len)), line,
         Vector3(std::sin(a) * len * 0.5f, 0, std::cos(a) * len * 0.5f), Vector3(0, s[0], 0));
  }
  crack->SetActive(false);
  pool->iceCrack.Reset(crack);

  GameObject* edge = GameObject::Create("onEdgeLocator", &go->GetTransform());
  edge->GetTransform().SetLocalPosition(Vector3(-(innerX * 0.5f + rimThickness), rimHeight, 0));
  pool->onEdgeLocator = &edge->GetTransform();
  GameObject* fx = GameObject::Create("waterFXRoot", &go->GetTransform());
  fx->GetTransform().SetLocalPosition(Vector3(0, surfaceY + 0.05f, 0));
  fx->SetActive(false);
  pool->waterFXRoot.Reset(fx);
  GameObject* smoke = GameObject::Create("smokeFXRoot", &go->GetTransform());
  smoke->GetTransform().SetLocalPosition(Vector3(0, surfaceY, 0));
  smoke->SetActive(false);
  pool->smokeFXRoot.Reset(smoke);
  return Finish(go);
}

void PoolParams(GameObject& go, engine::JsonReader& p) {
  auto* pool = go.GetComponent<Pool>();
  if (!pool) return;
  p.Read("forceJumpEdge", pool->forceJumpEdge);
  p.Read("useManualWater", pool->useManualWater);
  p.Read("useRandomWater", pool->useRandomWater);
  p.Read("useRandomPool", pool->useRandomPool);
  std::string water;
  if (p.Read("manualWater", water)) {
    const PoolConfig* config = PoolConfig::Instance();
    const PoolConfig::Water* found = config ? config->FindWater(water) : nullptr;
    if (found)
      pool->manualWater = *found;
    else
      engine::Log::Error(p.File() + ": the pool's manualWater '" + water + "' is no water of PoolConfig");
  }
}

// The splash of a water: drops in its colour thrown up from the surface.
GameObject* MakeWaterFX(Transform* parent, const char* name, const char* color) {
  engine::ParticleEmitter drops = Burst(40, 5.0f, 0.9f, 0.16f, Hex(color), 30);
  drops.gravityModifier = 0.9f;
  drops.shape = engine::ParticleEmitter::Shape::Sphere;
  drops.radius = 0.6f;
  engine::ParticleEmitter ring = Burst(24, 2.2f, 0.6f, 0.22f, Color::White(), 85);
  ring.gravityModifier = 0.2f;
  GameObject* go = Begin(name, parent);
  go->AddComponent<engine::ParticleEffect>()->emitters = {drops, ring};
  return Finish(go);
}

// ------------------------------------------------------------------ markers and triggers

GameObject* MakeIndicatorLine(Transform* parent) {
  GameObject* go = Begin("IndicatorLine", parent);
  go->AddComponent<IndicatorLine>();
  Material white(Color(1, 1, 1, 0.9f));
  white.unlit = true;
  AddMesh(go, MeshShape::Plane(2.4f, 0.14f), white, Vector3(0, 0.025f, 0));
  return Finish(go);
}

void IndicatorLineParams(GameObject& go, engine::JsonReader& p) {
  if (auto* line = go.GetComponent<IndicatorLine>())
    p.ReadEnum("indicating", line->indicating,
               {{"Start", IndicatorLine::Indicating::Start},
                {"JumpStart", IndicatorLine::Indicating::JumpStart},
                {"JumpInter", IndicatorLine::Indicating::JumpInter},
                {"FlipStart", IndicatorLine::Indicating::FlipStart}});
  ColorParam(go, p);
}

GameObject* MakeVideoAdsTrigger(Transform* parent) {
  GameObject* go = Begin("VideoAdsTrigger", parent);
  go->AddComponent<VideoAdsTrigger>();
  AddBox(go, Vector3(10, 12, 1), Vector3(0, 6, 0), true);
  return Finish(go);
}

void VideoAdsTriggerParams(GameObject& go, engine::JsonReader& p) {
  if (auto* t = go.GetComponent<VideoAdsTrigger>())
    p.ReadEnum("type", t->type,
               {{"None", VideoAdsTrigger::Type::None},
                {"UFO", VideoAdsTrigger::Type::UFO},
                {"CinematicIn", VideoAdsTrigger::Type::CinematicIn},
                {"CinematicOut", VideoAdsTrigger::Type::CinematicOut}});
}

// ------------------------------------------------------------------ decorations

GameObject* MakeTree(Transform* parent) {
  GameObject* go = Begin("Tree", parent);
  AddMesh(go, MeshShape::Sphere(1.1f), Material(Hex("#3FA34D")), Vector3(0, 2.5f, 0));
  Part(go, "Trunk", MeshShape::Cylinder(0.2f, 1.8f), Material(Hex("#7A4E2D")), Vector3(0, 0.9f, 0));
  Decorate(go, {{"autumn", Hex("#E0872B")}, {"snow", Hex("#F4F8FF")}, {"blossom", Hex("#FFB7D5")}});
  return Finish(go);
}

GameObject* MakePineTree(Transform* parent) {
  GameObject* go = Begin("PineTree", parent);
  AddMesh(go, MeshShape::Cone(1.0f, 2.6f), Material(Hex("#2E7D4F")), Vector3(0, 2.2f, 0));
  Part(go, "Trunk", MeshShape::Cylinder(0.16f, 1.0f), Material(Hex("#6B4226")), Vector3(0, 0.5f, 0));
  Decorate(go, {{"snow", Hex("#E8F1FA")}});
  return Finish(go);
}

GameObject* MakeBush(Transform* parent) {
  GameObject* go = Begin("Bush", parent);
  AddMesh(go, MeshShape::Sphere(0.6f), Material(Hex("#4CAF50")), Vector3(0, 0.45f, 0));
  Part(go, "Side", MeshShape::Sphere(0.42f), Material(Hex("#43A047")), Vector3(0.5f, 0.32f, 0.1f));
  Decorate(go, {{"snow", Hex("#F4F8FF")}, {"dry", Hex("#A1887F")}});
  return Finish(go);
}

GameObject* MakeRock(Transform* parent) {
  GameObject* go = Begin("Rock", parent);
  AddMesh(go, MeshShape::Sphere(0.7f), Material(Hex("#9E9E9E")), Vector3(0, 0.3f, 0));
  go->GetComponent<MeshRenderer>()->rotation = Quaternion::Euler(10, 30, 0);
  Decorate(go, {{"sand", Hex("#D7B57A")}, {"dark", Hex("#5D5D66")}});
  return Finish(go);
}

GameObject* MakeFence(Transform* parent) {
  GameObject* go = Begin("Fence", parent);
  Material wood(Hex("#C8A165"));
  AddMesh(go, MeshShape::Box(Vector3(0.08f, 0.12f, 4.0f)), wood, Vector3(0, 0.75f, 0));
  Part(go, "Rail", MeshShape::Box(Vector3(0.08f, 0.12f, 4.0f)), wood, Vector3(0, 0.4f, 0));
  for (float z : {-1.9f, 0.0f, 1.9f}) Part(go, "Post", MeshShape::Box(Vector3(0.14f, 1.0f, 0.14f)), wood, Vector3(0, 0.5f, z));
  Decorate(go, {{"white", Hex("#F5F5F0")}});
  return Finish(go);
}

GameObject* MakeBuilding(Transform* parent) {
  GameObject* go = Begin("Building", parent);
  const Vector3 size(4, 9, 4);
  AddMesh(go, MeshShape::Box(size), Material(Hex("#8FA3BF"), engine::MaterialPattern::Checker, Hex("#C9D6E8"), 1.5f),
          Vector3(0, size.y * 0.5f, 0));
  Part(go, "Roof", MeshShape::Box(Vector3(4.2f, 0.3f, 4.2f)), Material(Hex("#5E6B7D")), Vector3(0, size.y + 0.15f, 0));
  Decorate(go, {{"brick", Hex("#B5654A")}, {"sand", Hex("#D9C7A3")}, {"night", Hex("#4A5670")}});
  return Finish(go);
}

void BuildingParams(GameObject& go, engine::JsonReader& p) {
  Vector3 size;
  auto* mr = go.GetComponent<MeshRenderer>();
  if (mr && p.Read("size", size)) {
    mr->shape = MeshShape::Box(size);
    mr->offset = Vector3(0, size.y * 0.5f, 0);
    if (Transform* roof = go.GetTransform().Find("Roof")) {
      roof->SetLocalPosition(Vector3(0, size.y + 0.15f, 0));
      if (auto* rm = roof->GetGameObject().GetComponent<MeshRenderer>())
        rm->shape = MeshShape::Box(Vector3(size.x + 0.2f, 0.3f, size.z + 0.2f));
    }
  }
  ColorParam(go, p);
}

GameObject* MakeBarn(Transform* parent) {
  GameObject* go = Begin("Barn", parent);
  AddMesh(go, MeshShape::Box(Vector3(4, 3, 5)), Material(Hex("#C0392B")), Vector3(0, 1.5f, 0));
  Part(go, "Roof", MeshShape::Cylinder(2.2f, 5.2f), Material(Hex("#6D3B2A")), Vector3(0, 3.0f, 0), Vector3(90, 0, 0));
  Part(go, "Door", MeshShape::Box(Vector3(0.05f, 2.0f, 1.8f)), Material(Hex("#F5F5F0")), Vector3(2.01f, 1.0f, 0));
  Decorate(go, {{"faded", Hex("#A8665A")}});
  return Finish(go);
}

GameObject* MakeHayBale(Transform* parent) {
  GameObject* go = Begin("HayBale", parent);
  AddMesh(go, MeshShape::Cylinder(0.6f, 1.1f), Material(Hex("#E6C35C"), engine::MaterialPattern::Stripes, Hex("#D4AE45"), 8),
          Vector3(0, 0.6f, 0), Quaternion::Euler(0, 0, 90));
  Decorate(go, {});
  return Finish(go);
}

GameObject* MakeSnowman(Transform* parent) {
  GameObject* go = Begin("Snowman", parent);
  Material snow(Hex("#FBFDFF"));
  AddMesh(go, MeshShape::Sphere(0.6f), snow, Vector3(0, 0.55f, 0));
  Part(go, "Middle", MeshShape::Sphere(0.42f), snow, Vector3(0, 1.35f, 0));
  Part(go, "Head", MeshShape::Sphere(0.3f), snow, Vector3(0, 1.95f, 0));
  Part(go, "Nose", MeshShape::Cone(0.06f, 0.3f), Material(Hex("#FF7F27")), Vector3(0, 1.95f, -0.35f), Vector3(-90, 0, 0));
  Part(go, "Hat", MeshShape::Cylinder(0.22f, 0.35f), Material(Hex("#222222")), Vector3(0, 2.35f, 0));
  Decorate(go, {});
  return Finish(go);
}

GameObject* MakeCactus(Transform* parent) {
  GameObject* go = Begin("Cactus", parent);
  Material green(Hex("#4F9A4A"));
  AddMesh(go, MeshShape::Capsule(0.3f, 2.6f), green, Vector3(0, 1.3f, 0));
  Part(go, "ArmL", MeshShape::Capsule(0.18f, 1.0f), green, Vector3(-0.45f, 1.5f, 0));
  Part(go, "ArmR", MeshShape::Capsule(0.18f, 0.8f), green, Vector3(0.45f, 1.9f, 0));
  Decorate(go, {{"bloom", Hex("#6DB65B")}});
  return Finish(go);
}

GameObject* MakeBleachers(Transform* parent) {
  GameObject* go = Begin("Bleachers", parent);
  AddMesh(go, MeshShape::Box(Vector3(1.0f, 0.5f, 8)), Material(Hex("#3D5A98")), Vector3(0, 0.25f, 0));
  Part(go, "Row2", MeshShape::Box(Vector3(1.0f, 1.0f, 8)), Material(Hex("#D64545")), Vector3(-1.0f, 0.5f, 0));
  Part(go, "Row3", MeshShape::Box(Vector3(1.0f, 1.5f, 8)), Material(Hex("#3D5A98")), Vector3(-2.0f, 0.75f, 0));
  Decorate(go, {{"school", Hex("#2E7D32")}});
  return Finish(go);
}

GameObject* MakeStreetLamp(Transform* parent) {
  GameObject* go = Begin("StreetLamp", parent);
  AddMesh(go, MeshShape::Sphere(0.25f), Emissive(Hex("#FFF3B0")), Vector3(0, 3.6f, 0));
  Part(go, "Pole", MeshShape::Cylinder(0.07f, 3.5f), Material(Hex("#3A3F47")), Vector3(0, 1.75f, 0));
  Decorate(go, {});
  return Finish(go);
}

void DecorationColorParams(GameObject& go, engine::JsonReader& p) { ColorParam(go, p); }

// ------------------------------------------------------------------ effects

GameObject* MakeStackFX(Transform* parent) {
  return Effect("StackFX", parent, {Burst(36, 5.5f, 0.9f, 0.12f, Hex("#FFF07A"), 70)});
}

GameObject* MakeCoinFX(Transform* parent) { return Effect("CoinFX", parent, {Burst(12, 3.5f, 0.5f, 0.09f, Hex("#FFC531"), 80)}); }

GameObject* MakeCoinChestFX(Transform* parent) {
  return Effect("CoinChestFX", parent, {Burst(40, 6.0f, 0.9f, 0.13f, Hex("#FFC531"), 50)});
}

GameObject* MakeCaveCrystalFX(Transform* parent) {
  engine::ParticleEmitter shards = Burst(24, 4.0f, 0.8f, 0.14f, Hex("#7FE7FF"), 90);
  shards.gravityModifier = 1.0f;
  shards.shape = engine::ParticleEmitter::Shape::Sphere;
  shards.radius = 0.3f;
  return Effect("CaveCrystalFX", parent, {shards});
}

GameObject* MakeCosmeticFX(Transform* parent) {
  return Effect("CosmeticFX", parent, {Burst(20, 2.5f, 0.7f, 0.08f, Hex("#FFFFFF"), 90)});
}

GameObject* MakeDustFX(Transform* parent, const char* name) {
  engine::ParticleEmitter dust = Burst(10, 1.6f, 0.6f, 0.25f, Color(0.85f, 0.78f, 0.62f, 0.7f), 80);
  dust.gravityModifier = -0.05f;
  return Effect(name, parent, {dust});
}

// Fireworks from the foot of the stack: four bursts one second apart, each a shell of sparks.
GameObject* MakeWinFX(Transform* parent) {
  std::vector<engine::ParticleEmitter> emitters;
  const Color colors[] = {Hex("#FF5E7E"), Hex("#FFD23F"), Hex("#3BCEAC"), Hex("#5E8BFF")};
  for (int i = 0; i < 4; ++i) {
    engine::ParticleEmitter e = Burst(60, 9.0f, 1.4f, 0.14f, colors[i], 35);
    e.startDelay = 0.1f;
    e.duration = 4.0f;
    e.bursts = {engine::ParticleBurst{static_cast<float>(i), 60, 1, 0.1f}};
    e.localOffset = Vector3(i % 2 == 0 ? -1.2f : 1.2f, 0, i < 2 ? -0.8f : 0.8f);
    e.gravityModifier = 0.6f;
    e.drag = 0.8f;
    emitters.push_back(e);
  }
  return Effect("WinFX", parent, emitters);
}

void RegisterParamsFor() {
  LevelMapLoader::RegisterParams("Ground", [](GameObject& go, engine::JsonReader& p) { SizedBoxParams(go, p, true); });
  LevelMapLoader::RegisterParams("FakeGroundEdge",
                                 [](GameObject& go, engine::JsonReader& p) { SizedBoxParams(go, p, false); });
  LevelMapLoader::RegisterParams("FakeGroundPlatform",
                                 [](GameObject& go, engine::JsonReader& p) { SizedBoxParams(go, p, false); });
  LevelMapLoader::RegisterParams("HitCushion", [](GameObject& go, engine::JsonReader& p) { SizedBoxParams(go, p, false); });
  LevelMapLoader::RegisterParams("Hoop", HoopParams);
  LevelMapLoader::RegisterParams("JumpBar", JumpBarParams);
  LevelMapLoader::RegisterParams("Coin", CoinParams);
  LevelMapLoader::RegisterParams("CoinChest", CoinChestParams);
  LevelMapLoader::RegisterParams("CaveCrystal", CaveCrystalParams);
  LevelMapLoader::RegisterParams("Pool", PoolParams);
  LevelMapLoader::RegisterParams("IndicatorLine", IndicatorLineParams);
  LevelMapLoader::RegisterParams("VideoAdsTrigger", VideoAdsTriggerParams);
  LevelMapLoader::RegisterParams("Building", BuildingParams);
  for (const char* deco : {"Tree", "PineTree", "Bush", "Rock", "Fence", "Barn", "HayBale", "Snowman", "Cactus",
                           "Bleachers", "StreetLamp"})
    LevelMapLoader::RegisterParams(deco, DecorationColorParams);
}

}  // namespace

void RegisterLevelTemplates() {
  using engine::Templates;
  Templates::Register("LevelRoot", MakeLevelRoot);
  Templates::Register("StackLocator", MakeStackLocator);
  Templates::Register("Ground", MakeGround);
  Templates::Register("FakeGroundEdge", MakeFakeGroundEdge);
  Templates::Register("FakeGroundPlatform", MakeFakeGroundPlatform);
  Templates::Register("Trampoline", MakeTrampoline);
  Templates::Register("Hoop", MakeHoop);
  Templates::Register("JumpBar", MakeJumpBar);
  Templates::Register("HitCushion", MakeHitCushion);
  Templates::Register("Coin", MakeCoin);
  Templates::Register("CoinChest", MakeCoinChest);
  Templates::Register("CaveCrystal", MakeCaveCrystal);
  Templates::Register("Pool", MakePool);
  for (const auto& [name, color] : std::vector<std::pair<const char*, const char*>>{
           {"WaterFX_Clear", "#BFEFFF"}, {"WaterFX_Berry", "#FF5FA2"}, {"WaterFX_Lime", "#8CF25A"},
           {"WaterFX_Grape", "#A66BFF"}, {"WaterFX_Sunset", "#FF9A3C"}, {"WaterFX_Ice", "#E6F7FF"}})
    Templates::Register(name, [name = name, color = color](Transform* p) { return MakeWaterFX(p, name, color); });
  Templates::Register("IndicatorLine", MakeIndicatorLine);
  Templates::Register("VideoAdsTrigger", MakeVideoAdsTrigger);
  Templates::Register("Tree", MakeTree);
  Templates::Register("PineTree", MakePineTree);
  Templates::Register("Bush", MakeBush);
  Templates::Register("Rock", MakeRock);
  Templates::Register("Fence", MakeFence);
  Templates::Register("Building", MakeBuilding);
  Templates::Register("Barn", MakeBarn);
  Templates::Register("HayBale", MakeHayBale);
  Templates::Register("Snowman", MakeSnowman);
  Templates::Register("Cactus", MakeCactus);
  Templates::Register("Bleachers", MakeBleachers);
  Templates::Register("StreetLamp", MakeStreetLamp);
  Templates::Register("StackFX", MakeStackFX);
  Templates::Register("WinFX", MakeWinFX);
  Templates::Register("CoinFX", MakeCoinFX);
  Templates::Register("CoinChestFX", MakeCoinChestFX);
  Templates::Register("CaveCrystalFX", MakeCaveCrystalFX);
  Templates::Register("CosmeticFX", MakeCosmeticFX);
  Templates::Register("DustThumpFX", [](Transform* p) { return MakeDustFX(p, "DustThumpFX"); });
  Templates::Register("DustSlideFX", [](Transform* p) { return MakeDustFX(p, "DustSlideFX"); });
  RegisterParamsFor();

  GameBook::mapHasPool = [](const Level& level) {
    const LevelMapLoader::MapData* d = LevelMapLoader::Data(level.map);
    return d && d->hasPool;
  };
  GameBook::mapTheme = [](const Level& level) -> std::optional<int> {
    const LevelMapLoader::MapData* d = LevelMapLoader::Data(level.map);
    if (!d) return std::nullopt;
    return static_cast<int>(d->theme);
  };
}
