/*
 * Builds the objects of a level from primitive shapes, colliders and components, and registers
 * each builder under a type name. An object builder makes the default form between Kit::Begin and
 * Kit::Finish; for a map type, a second function may then read the map file's parameters and
 * adjust that form. These functions find their targets by component or by child name, so names
 * such as "Bar", "Post" and "Roof" have to match in both halves of a pair. Map types are
 * registered through LevelMapLoader, while the level root, the stack marker and the effects go
 * straight to engine::Templates.
 */
#include "track/LevelTemplates.h"

#include <string>
#include <vector>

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
#include "track/Cannon.h"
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
#include "track/SimpleDecoration.h"
#include "track/Slide.h"
#include "track/StackLocator.h"
#include "track/SwingBar.h"
#include "track/TemplateKit.h"
#include "track/Trampoline.h"
#include "track/VideoAdsTrigger.h"
#include "track/Zipline.h"

using engine::Color;
using engine::GameObject;
using engine::Material;
using engine::MeshRenderer;
using engine::MeshShape;
using engine::Quaternion;
using engine::Transform;
using engine::Vector3;

namespace {

using Kit = TemplateKit;

// A box obstacle whose collider and mesh follow the "size" and "color" parameters. With
// `topAtOrigin` the box hangs below its origin (the ground's surface is y = 0).
void SizedBoxParams(GameObject& go, engine::JsonReader& p, bool topAtOrigin) {
  // Starts from the size the builder gave the collider, or a unit cube without one; collider and
  // mesh stay as built when no "size" is read.
  auto* col = go.GetComponent<engine::BoxCollider>();
  auto* mr = go.GetComponent<MeshRenderer>();
  Vector3 size = col ? col->Size() : Vector3(1, 1, 1);
  if (p.Read("size", size)) {
    // The box is centred half its height from the origin. For size (3, 2, 3) the centre is y = 1
    // and the box spans 0 to 2; with topAtOrigin it is y = -1 and the box spans -2 to 0.
    const Vector3 center = topAtOrigin ? Vector3(0, -size.y * 0.5f, 0) : Vector3(0, size.y * 0.5f, 0);
    if (col) {
      // Collider and mesh must take the same size and centre, or bodies would stop at a place
      // other than the visible surface.
      col->SetSize(size);
      col->SetCenter(center);
    }
    if (mr) {
      mr->shape = MeshShape::Box(size);
      mr->offset = center;
    }
  }
  Color color;
  // Only the main colour is replaced, so a striped or checkered material keeps its pattern and
  // second colour.
  if (mr && p.Read("color", color)) mr->material.color = color;
}

// Recolours a single renderer, the first one found from the object downwards. The builders put the
// main mesh on the object itself, so a tree's crown changes while its trunk keeps its colour.
void ColorParam(GameObject& go, engine::JsonReader& p) {
  Color color;
  if (!p.Read("color", color)) return;
  if (auto* mr = go.GetComponentInChildren<MeshRenderer>(true)) mr->material.color = color;
}

// A decoration: the first renderer (on the root) is the one its variations switch.
SimpleDecoration* Decorate(GameObject* go, std::vector<std::pair<std::string, Color>> variations) {
  // Call this after the main mesh has been added: the variations below are made from that
  // renderer's material, and without a renderer none are made.
  auto* deco = go->AddComponent<SimpleDecoration>();
  deco->Reset();
  if (MeshRenderer* mr = deco->mr.Get())
    for (auto& [name, color] : variations) {
      // Starting from a copy keeps everything but the colour. The "brick" building, for example,
      // still has the checker pattern and the second colour of the default one.
      Material m = mr->material;
      m.color = color;
      deco->variations.push_back(SimpleDecoration::Variation{name, std::nullopt, {m}});
    }
  return deco;
}

// ------------------------------------------------------------------ level root and marker

GameObject* MakeLevelRoot(Transform* parent) {
  GameObject* go = Kit::Begin("LevelRoot", parent);
  auto* root = go->AddComponent<LevelRoot>();
  // Both holders are children of the root, so whatever is placed under them moves with the level
  // root.
  root->cheerleaderParent = &GameObject::Create("Cheerleaders", &go->GetTransform())->GetTransform();
  root->fxParent = &GameObject::Create("FX", &go->GetTransform())->GetTransform();
  return Kit::Finish(go);
}

// The trigger reaches 1.3 above the landing spot: a body coming down enters it with her legs well
// before they can touch the head below (1.9 per row, heads at about 1.7) or the ground.
GameObject* MakeStackLocator(Transform* parent) {
  GameObject* go = Kit::Begin("StackLocator", parent);
  go->AddComponent<StackLocator>();
  // A height of 1.7 centred at 0.45 spans y = -0.4 to 1.3, so the trigger also reaches a little
  // below the landing spot.
  Kit::AddBox(go, Vector3(1.3f, 1.7f, 1.0f), Vector3(0, 0.45f, 0), true);
  Material ring = Kit::Emissive(Kit::Hex("#FFE45C"));
  Kit::Part(go, "Marker", MeshShape::Torus(0.42f, 0.05f), ring, Vector3(0, 0.03f, 0));
  // Half a turn about x flips the cone, so the arrow above the marker points down at it.
  Kit::Part(go, "Arrow", MeshShape::Cone(0.16f, 0.3f), ring, Vector3(0, 2.3f, 0), Vector3(180, 0, 0));
  return Kit::Finish(go);
}

// ------------------------------------------------------------------ ground and fatal surfaces

GameObject* MakeGround(Transform* parent) {
  GameObject* go = Kit::Begin("Ground", parent);
  go->AddComponent<Ground>();
  const Vector3 size(14, 1, 90);
  // Half the height below the origin puts the walkable surface at y = 0, the level that the other
  // objects here are built up from. The lane gets no collider; bodies on it rest on this box.
  Kit::AddBox(go, size, Vector3(0, -0.5f, 0));
  Kit::AddMesh(go, MeshShape::Box(size), Material(Kit::Hex("#7CC36A")), Vector3(0, -0.5f, 0));
  // The run track: a lighter lane along the middle.
  Kit::Part(go, "Lane", MeshShape::Box(Vector3(2.4f, 0.02f, 90)), Material(Kit::Hex("#E9D9A6")), Vector3(0, 0.01f, 0));
  return Kit::Finish(go);
}

GameObject* MakeFakeGroundEdge(Transform* parent) {
  GameObject* go = Kit::Begin("FakeGroundEdge", parent);
  go->AddComponent<FakeGround>();
  // A height of 0.4 centred at 0.2 stands the bar on its origin. SizedBoxParams keeps to the same
  // rule when the map gives another size.
  const Vector3 size(3.0f, 0.4f, 0.3f);
  Kit::AddBox(go, size, Vector3(0, 0.2f, 0));
  Kit::AddMesh(go, MeshShape::Box(size), Material(Kit::Hex("#E0463C"), engine::MaterialPattern::Stripes, Color::White(), 6),
          Vector3(0, 0.2f, 0));
  return Kit::Finish(go);
}

GameObject* MakeFakeGroundPlatform(Transform* parent) {
  GameObject* go = Kit::Begin("FakeGroundPlatform", parent);
  go->AddComponent<FakeGround>();
  // The block stands on its origin with its top at y = 1, and again collider and mesh share one
  // size.
  const Vector3 size(3, 1, 3);
  Kit::AddBox(go, size, Vector3(0, 0.5f, 0));
  Kit::AddMesh(go, MeshShape::Box(size), Material(Kit::Hex("#B0734A"), engine::MaterialPattern::Checker, Kit::Hex("#9A6240"), 2),
          Vector3(0, 0.5f, 0));
  return Kit::Finish(go);
}

// ------------------------------------------------------------------ track objects

// Decorative: the ring stands upright, facing along the track; no collider.
GameObject* MakeHoop(Transform* parent) {
  GameObject* go = Kit::Begin("Hoop", parent);
  go->AddComponent<Hoop>();
  // The ring has to be on the object itself, not on a child: HoopParams looks for the renderer
  // with GetComponent, which does not search below.
  Kit::AddMesh(go, MeshShape::Torus(1.3f, 0.09f), Material(Kit::Hex("#FF8A1F"), engine::MaterialPattern::Stripes, Kit::Hex("#FFD166"), 3),
          Vector3(), Quaternion::Euler(90, 0, 0));
  return Kit::Finish(go);
}

void HoopParams(GameObject& go, engine::JsonReader& p) {
  float radius = 0;
  // Changes one value of the existing shape, so the ring's thickness and its upright rotation stay
  // as built.
  if (auto* mr = go.GetComponent<MeshRenderer>(); mr && p.Read("radius", radius)) mr->shape.radius = radius;
  ColorParam(go, p);
}

// Two posts and a bar across the track; the bar is solid.
GameObject* MakeJumpBar(Transform* parent) {
  GameObject* go = Kit::Begin("JumpBar", parent);
  go->AddComponent<JumpBar>();
  const float height = 1.4f, width = 3.2f;
  // The capsule is made upright and turned 90 degrees about z, which lays its 3.2 length across
  // the track.
  GameObject* bar = Kit::Part(go, "Bar", MeshShape::Capsule(0.07f, width), Material(Kit::Hex("#F5F5F5"), engine::MaterialPattern::Stripes, Kit::Hex("#E0463C"), 5),
                         Vector3(0, height, 0), Vector3(0, 0, 90));
  // The collider sits on the turned child, so its axis and length are given in the bar's own
  // space. It also follows when JumpBarParams moves the bar.
  auto* c = bar->AddComponent<engine::CapsuleCollider>();
  c->SetRadius(0.07f);
  c->SetHeight(width);
  c->SetDirection(1);
  // The posts stand at x = -1.6 and 1.6, under the ends of the bar. Centred at half their height,
  // they run from the ground to the bar at 1.4.
  for (float x : {-width * 0.5f, width * 0.5f})
    Kit::Part(go, "Post", MeshShape::Cylinder(0.06f, height), Material(Kit::Hex("#555A66")), Vector3(x, height * 0.5f, 0));
  return Kit::Finish(go);
}

void JumpBarParams(GameObject& go, engine::JsonReader& p) {
  float height = 0;
  if (!p.Read("height", height)) return;
  // Goes through all children because two of them are named "Post"; a lookup by name that returns
  // one child would leave the other at its old height.
  for (int i = 0; i < go.GetTransform().ChildCount(); ++i) {
    GameObject& child = go.GetTransform().GetChild(i)->GetGameObject();
    if (child.Name() == "Bar") {
      Vector3 lp = child.GetTransform().LocalPosition();
      // The bar only moves up or down; its length and rotation do not depend on the height.
      child.GetTransform().SetLocalPosition(Vector3(lp.x, height, lp.z));
    } else if (child.Name() == "Post") {
      Vector3 lp = child.GetTransform().LocalPosition();
      // Position and shape have to change together. With height 2 the post is centred at 1 and is
      // 2 tall, so its foot stays at 0 and its top meets the bar.
      child.GetTransform().SetLocalPosition(Vector3(lp.x, height * 0.5f, lp.z));
      if (auto* mr = child.GetComponent<MeshRenderer>()) mr->shape.height = height;
    }
  }
}

GameObject* MakeHitCushion(Transform* parent) {
  GameObject* go = Kit::Begin("HitCushion", parent);
  go->AddComponent<HitCushion>();
  const Vector3 size(2.4f, 1.0f, 1.2f);
  auto* c = Kit::AddBox(go, size, Vector3(0, 0.5f, 0));
  // These surface values survive a "size" from the map, because SizedBoxParams changes just the
  // size and centre of this same collider.
  c->SetBounciness(0.6f);
  c->SetFriction(0.3f);
  Kit::AddMesh(go, MeshShape::Box(size), Material(Kit::Hex("#FF7AA8"), engine::MaterialPattern::Dots, Kit::Hex("#FFD1E1"), 3),
          Vector3(0, 0.5f, 0));
  return Kit::Finish(go);
}

// ------------------------------------------------------------------ pickups

GameObject* MakeCoin(Transform* parent) {
  GameObject* go = Kit::Begin("Coin", parent);
  auto* coin = go->AddComponent<Coin>();
  // The trigger is on the coin object and not on the model below it, so turning or hiding the
  // model leaves it in place. Its radius of 0.45 exceeds the disc's 0.32, so a body enters it
  // before touching the drawn coin.
  auto* col = go->AddComponent<engine::SphereCollider>();
  col->SetRadius(0.45f);
  col->SetTrigger(true);
  GameObject* root = GameObject::Create("root", &go->GetTransform());
  coin->root.Reset(root);
  Material gold(Kit::Hex("#FFC531"));
  gold.unlit = false;
  // The flat cylinder is turned 90 degrees about x to stand on its edge.
  coin->modelCoin.Reset(Kit::Part(root, "modelCoin", MeshShape::Cylinder(0.32f, 0.07f), gold, Vector3(), Vector3(90, 0, 0)));
  // The key is placed at the same spot as the coin model, so the two are meant to be shown one at
  // a time.
  GameObject* key = Kit::Part(root, "modelKey", MeshShape::Box(Vector3(0.12f, 0.5f, 0.06f)), Material(Kit::Hex("#E8B923")), Vector3());
  Kit::Part(key, "Bow", MeshShape::Torus(0.12f, 0.04f), Material(Kit::Hex("#E8B923")), Vector3(0, 0.3f, 0), Vector3(90, 0, 0));
  // The bow is a child of the key, so this one call hides both pieces and leaves the coin visible.
  key->SetActive(false);
  coin->modelKey.Reset(key);
  return Kit::Finish(go);
}

void CoinParams(GameObject& go, engine::JsonReader& p) {
  if (auto* coin = go.GetComponent<Coin>()) {
    // Both parameters are optional: whether they were found is not looked at.
    p.Read("spinSpeed", coin->spinSpeed);
    p.Read("canBeKey", coin->canBeKey);
  }
}

GameObject* MakeCoinChest(Transform* parent) {
  GameObject* go = Kit::Begin("CoinChest", parent);
  go->AddComponent<CoinChest>();
  // The trigger is 0.1 larger than the chest's body on each side and reaches y = 1.2, just over
  // the lid's top at 1.1. Being a trigger, it does not stop a body.
  Kit::AddBox(go, Vector3(1.4f, 1.2f, 1.0f), Vector3(0, 0.6f, 0), true);
  Kit::AddMesh(go, MeshShape::Box(Vector3(1.2f, 0.7f, 0.8f)), Material(Kit::Hex("#9B5B2E")), Vector3(0, 0.35f, 0));
  // A cylinder on its side, centred on the body's top at 0.7. Its lower half is hidden in the body
  // and the upper half forms the rounded lid.
  Kit::Part(go, "Lid", MeshShape::Cylinder(0.4f, 1.2f), Material(Kit::Hex("#B86E38")), Vector3(0, 0.7f, 0), Vector3(0, 0, 90));
  // The band is 0.04 wider and deeper than the body, so it stands out by 0.02 on each side; equal
  // sizes would put both surfaces in the same plane and make them flicker.
  Kit::Part(go, "Band", MeshShape::Box(Vector3(1.24f, 0.12f, 0.84f)), Material(Kit::Hex("#FFC531")), Vector3(0, 0.55f, 0));
  // With its centre at z = -0.42 the lock reaches -0.45, in front of the band, whose face is at
  // -0.42.
  Kit::Part(go, "Lock", MeshShape::Box(Vector3(0.2f, 0.24f, 0.06f)), Material(Kit::Hex("#FFC531")), Vector3(0, 0.6f, -0.42f));
  return Kit::Finish(go);
}

void CoinChestParams(GameObject& go, engine::JsonReader& p) {
  if (auto* chest = go.GetComponent<CoinChest>()) p.Read("isTargetChest", chest->isTargetChest);
}

GameObject* MakeCaveCrystal(Transform* parent) {
  GameObject* go = Kit::Begin("CaveCrystal", parent);
  auto* crystal = go->AddComponent<CaveCrystal>();
  auto* col = go->AddComponent<engine::SphereCollider>();
  col->SetRadius(0.7f);
  // Raised to the middle of the tallest shard, the sphere spans y = 0.1 to 1.5 and covers the
  // cluster from just above the ground.
  col->SetCenter(Vector3(0, 0.8f, 0));
  col->SetTrigger(true);
  GameObject* model = GameObject::Create("model", &go->GetTransform());
  Material ice(Kit::Hex("#7FE7FF"));
  // Set before the shards are made, so that all three are built translucent.
  ice.color.a = 0.85f;
  Kit::Part(model, "Shard", MeshShape::Cone(0.35f, 1.6f), ice, Vector3(0, 0.8f, 0));
  Kit::Part(model, "Shard", MeshShape::Cone(0.22f, 1.0f), ice, Vector3(0.3f, 0.5f, 0.1f), Vector3(0, 0, -20));
  Kit::Part(model, "Shard", MeshShape::Cone(0.2f, 0.9f), ice, Vector3(-0.28f, 0.45f, -0.1f), Vector3(0, 0, 22));
  crystal->model.Reset(model);
  // This lookup has to come after the shards are added; on an empty model it would find no
  // renderer.
  crystal->mr.Reset(model->GetComponentInChildren<MeshRenderer>(true));
  return Kit::Finish(go);
}

void CaveCrystalParams(GameObject& go, engine::JsonReader& p) {
  if (auto* crystal = go.GetComponent<CaveCrystal>()) p.Read("disableColliders", crystal->disableColliders);
}

// ------------------------------------------------------------------ markers and triggers

GameObject* MakeIndicatorLine(Transform* parent) {
  GameObject* go = Kit::Begin("IndicatorLine", parent);
  go->AddComponent<IndicatorLine>();
  Material white(Color(1, 1, 1, 0.9f));
  white.unlit = true;
  // At y = 0.025 the line lies just above the run track's lane, whose top is at 0.02. At the same
  // height the two flat surfaces would fight for the same pixels.
  Kit::AddMesh(go, MeshShape::Plane(2.4f, 0.14f), white, Vector3(0, 0.025f, 0));
  return Kit::Finish(go);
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
  GameObject* go = Kit::Begin("VideoAdsTrigger", parent);
  go->AddComponent<VideoAdsTrigger>();
  // A wall 10 wide and 1 deep from the ground up to y = 12, so a body high in the air passes
  // through it too. No mesh is added, so it is not drawn.
  Kit::AddBox(go, Vector3(10, 12, 1), Vector3(0, 6, 0), true);
  return Kit::Finish(go);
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
  GameObject* go = Kit::Begin("Tree", parent);
  // The crown is the object's own mesh, and so the part that variations and "color" repaint. Its
  // lowest point at 1.4 lies below the trunk's top at 1.8, which leaves no gap between them.
  Kit::AddMesh(go, MeshShape::Sphere(1.1f), Material(Kit::Hex("#3FA34D")), Vector3(0, 2.5f, 0));
  Kit::Part(go, "Trunk", MeshShape::Cylinder(0.2f, 1.8f), Material(Kit::Hex("#7A4E2D")), Vector3(0, 0.9f, 0));
  Decorate(go, {{"autumn", Kit::Hex("#E0872B")}, {"snow", Kit::Hex("#F4F8FF")}, {"blossom", Kit::Hex("#FFB7D5")}});
  return Kit::Finish(go);
}

GameObject* MakePineTree(Transform* parent) {
  GameObject* go = Kit::Begin("PineTree", parent);
  // The cone spans y = 0.9 to 3.5 and so swallows the top 0.1 of the trunk.
  Kit::AddMesh(go, MeshShape::Cone(1.0f, 2.6f), Material(Kit::Hex("#2E7D4F")), Vector3(0, 2.2f, 0));
  Kit::Part(go, "Trunk", MeshShape::Cylinder(0.16f, 1.0f), Material(Kit::Hex("#6B4226")), Vector3(0, 0.5f, 0));
  Decorate(go, {{"snow", Kit::Hex("#E8F1FA")}});
  return Kit::Finish(go);
}

GameObject* MakeBush(Transform* parent) {
  GameObject* go = Kit::Begin("Bush", parent);
  // With radius 0.6 and centre 0.45 the sphere sinks 0.15 into the ground, which gives the bush a
  // broad foot instead of a single point of contact.
  Kit::AddMesh(go, MeshShape::Sphere(0.6f), Material(Kit::Hex("#4CAF50")), Vector3(0, 0.45f, 0));
  Kit::Part(go, "Side", MeshShape::Sphere(0.42f), Material(Kit::Hex("#43A047")), Vector3(0.5f, 0.32f, 0.1f));
  Decorate(go, {{"snow", Kit::Hex("#F4F8FF")}, {"dry", Kit::Hex("#A1887F")}});
  return Kit::Finish(go);
}

GameObject* MakeRock(Transform* parent) {
  GameObject* go = Kit::Begin("Rock", parent);
  Kit::AddMesh(go, MeshShape::Sphere(0.7f), Material(Kit::Hex("#9E9E9E")), Vector3(0, 0.3f, 0));
  // Tilts the drawn mesh alone. The object's own transform stays unrotated, free for the placement
  // a map gives it.
  go->GetComponent<MeshRenderer>()->rotation = Quaternion::Euler(10, 30, 0);
  Decorate(go, {{"sand", Kit::Hex("#D7B57A")}, {"dark", Kit::Hex("#5D5D66")}});
  return Kit::Finish(go);
}

GameObject* MakeFence(Transform* parent) {
  GameObject* go = Kit::Begin("Fence", parent);
  Material wood(Kit::Hex("#C8A165"));
  Kit::AddMesh(go, MeshShape::Box(Vector3(0.08f, 0.12f, 4.0f)), wood, Vector3(0, 0.75f, 0));
  Kit::Part(go, "Rail", MeshShape::Box(Vector3(0.08f, 0.12f, 4.0f)), wood, Vector3(0, 0.4f, 0));
  // The outer posts end at z = -1.97 and 1.97, inside the rails' length of 4, so fences placed 4
  // apart join without their posts overlapping.
  for (float z : {-1.9f, 0.0f, 1.9f}) Kit::Part(go, "Post", MeshShape::Box(Vector3(0.14f, 1.0f, 0.14f)), wood, Vector3(0, 0.5f, z));
  Decorate(go, {{"white", Kit::Hex("#F5F5F0")}});
  return Kit::Finish(go);
}

GameObject* MakeBuilding(Transform* parent) {
  GameObject* go = Kit::Begin("Building", parent);
  const Vector3 size(4, 9, 4);
  Kit::AddMesh(go, MeshShape::Box(size), Material(Kit::Hex("#8FA3BF"), engine::MaterialPattern::Checker, Kit::Hex("#C9D6E8"), 1.5f),
          Vector3(0, size.y * 0.5f, 0));
  // Half the roof's 0.3 thickness above the walls puts it from y = 9 to 9.3, and 4.2 against 4
  // gives an overhang of 0.1 on each side.
  Kit::Part(go, "Roof", MeshShape::Box(Vector3(4.2f, 0.3f, 4.2f)), Material(Kit::Hex("#5E6B7D")), Vector3(0, size.y + 0.15f, 0));
  Decorate(go, {{"brick", Kit::Hex("#B5654A")}, {"sand", Kit::Hex("#D9C7A3")}, {"night", Kit::Hex("#4A5670")}});
  return Kit::Finish(go);
}

void BuildingParams(GameObject& go, engine::JsonReader& p) {
  Vector3 size;
  auto* mr = go.GetComponent<MeshRenderer>();
  if (mr && p.Read("size", size)) {
    // The walls are rebuilt as in MakeBuilding, centred at half their height so that the foot
    // stays on the ground.
    mr->shape = MeshShape::Box(size);
    mr->offset = Vector3(0, size.y * 0.5f, 0);
    // The roof is a separate child and has to follow the walls. For size (6, 12, 5) it moves to y
    // = 12.15 and becomes 6.2 by 5.2, the same overhang as the default.
    if (Transform* roof = go.GetTransform().Find("Roof")) {
      roof->SetLocalPosition(Vector3(0, size.y + 0.15f, 0));
      if (auto* rm = roof->GetGameObject().GetComponent<MeshRenderer>())
        rm->shape = MeshShape::Box(Vector3(size.x + 0.2f, 0.3f, size.z + 0.2f));
    }
  }
  ColorParam(go, p);
}

GameObject* MakeBarn(Transform* parent) {
  GameObject* go = Kit::Begin("Barn", parent);
  Kit::AddMesh(go, MeshShape::Box(Vector3(4, 3, 5)), Material(Kit::Hex("#C0392B")), Vector3(0, 1.5f, 0));
  // The cylinder lies along the barn with its axis at the top of the walls, y = 3, so the upper
  // half shows as a round roof. Its radius of 2.2 overhangs the walls by 0.2 at the sides, and its
  // length by 0.1 at each end.
  Kit::Part(go, "Roof", MeshShape::Cylinder(2.2f, 5.2f), Material(Kit::Hex("#6D3B2A")), Vector3(0, 3.0f, 0), Vector3(90, 0, 0));
  // The wall's face is at x = 2 and the door reaches 2.035, so it shows in front of the wall.
  Kit::Part(go, "Door", MeshShape::Box(Vector3(0.05f, 2.0f, 1.8f)), Material(Kit::Hex("#F5F5F0")), Vector3(2.01f, 1.0f, 0));
  Decorate(go, {{"faded", Kit::Hex("#A8665A")}});
  return Kit::Finish(go);
}

GameObject* MakeHayBale(Transform* parent) {
  GameObject* go = Kit::Begin("HayBale", parent);
  // Turned on its side, the cylinder has its radius of 0.6 as half its height, so a centre at 0.6
  // rests it on the ground.
  Kit::AddMesh(go, MeshShape::Cylinder(0.6f, 1.1f), Material(Kit::Hex("#E6C35C"), engine::MaterialPattern::Stripes, Kit::Hex("#D4AE45"), 8),
          Vector3(0, 0.6f, 0), Quaternion::Euler(0, 0, 90));
  // An empty list still adds the decoration component; it just has no variations to switch to.
  Decorate(go, {});
  return Kit::Finish(go);
}

GameObject* MakeSnowman(Transform* parent) {
  GameObject* go = Kit::Begin("Snowman", parent);
  Material snow(Kit::Hex("#FBFDFF"));
  // The balls overlap instead of merely touching: the base ends at y = 1.15 and the middle one
  // starts at 0.93, while the head starts at 1.65, below the middle's top at 1.77.
  Kit::AddMesh(go, MeshShape::Sphere(0.6f), snow, Vector3(0, 0.55f, 0));
  Kit::Part(go, "Middle", MeshShape::Sphere(0.42f), snow, Vector3(0, 1.35f, 0));
  Kit::Part(go, "Head", MeshShape::Sphere(0.3f), snow, Vector3(0, 1.95f, 0));
  // Turned to point along -z, the nose starts inside the head and sticks out 0.2 beyond its radius
  // of 0.3.
  Kit::Part(go, "Nose", MeshShape::Cone(0.06f, 0.3f), Material(Kit::Hex("#FF7F27")), Vector3(0, 1.95f, -0.35f), Vector3(-90, 0, 0));
  Kit::Part(go, "Hat", MeshShape::Cylinder(0.22f, 0.35f), Material(Kit::Hex("#222222")), Vector3(0, 2.35f, 0));
  Decorate(go, {});
  return Kit::Finish(go);
}

GameObject* MakeCactus(Transform* parent) {
  GameObject* go = Kit::Begin("Cactus", parent);
  Material green(Kit::Hex("#4F9A4A"));
  Kit::AddMesh(go, MeshShape::Capsule(0.3f, 2.6f), green, Vector3(0, 1.3f, 0));
  // The arms' inner sides lie 0.27 from the axis, inside the stem's radius of 0.3, so they are
  // joined to it.
  Kit::Part(go, "ArmL", MeshShape::Capsule(0.18f, 1.0f), green, Vector3(-0.45f, 1.5f, 0));
  Kit::Part(go, "ArmR", MeshShape::Capsule(0.18f, 0.8f), green, Vector3(0.45f, 1.9f, 0));
  Decorate(go, {{"bloom", Kit::Hex("#6DB65B")}});
  return Kit::Finish(go);
}

GameObject* MakeBleachers(Transform* parent) {
  GameObject* go = Kit::Begin("Bleachers", parent);
  // The rows are solid blocks 0.5, 1 and 1.5 high, each centred at half its height and set 1
  // further back along -x, which makes a staircase without gaps.
  Kit::AddMesh(go, MeshShape::Box(Vector3(1.0f, 0.5f, 8)), Material(Kit::Hex("#3D5A98")), Vector3(0, 0.25f, 0));
  Kit::Part(go, "Row2", MeshShape::Box(Vector3(1.0f, 1.0f, 8)), Material(Kit::Hex("#D64545")), Vector3(-1.0f, 0.5f, 0));
  Kit::Part(go, "Row3", MeshShape::Box(Vector3(1.0f, 1.5f, 8)), Material(Kit::Hex("#3D5A98")), Vector3(-2.0f, 0.75f, 0));
  Decorate(go, {{"school", Kit::Hex("#2E7D32")}});
  return Kit::Finish(go);
}

GameObject* MakeStreetLamp(Transform* parent) {
  GameObject* go = Kit::Begin("StreetLamp", parent);
  Kit::AddMesh(go, MeshShape::Sphere(0.25f), Kit::Emissive(Kit::Hex("#FFF3B0")), Vector3(0, 3.6f, 0));
  // The pole ends at y = 3.5, inside the lamp, whose lowest point is at 3.35.
  Kit::Part(go, "Pole", MeshShape::Cylinder(0.07f, 3.5f), Material(Kit::Hex("#3A3F47")), Vector3(0, 1.75f, 0));
  Decorate(go, {});
  return Kit::Finish(go);
}

void DecorationColorParams(GameObject& go, engine::JsonReader& p) { ColorParam(go, p); }

// ------------------------------------------------------------------ effects

GameObject* MakeStackFX(Transform* parent) {
  return Kit::Effect("StackFX", parent, {Kit::Burst(36, 5.5f, 0.9f, 0.12f, Kit::Hex("#FFF07A"), 70)});
}

GameObject* MakeCoinFX(Transform* parent) { return Kit::Effect("CoinFX", parent, {Kit::Burst(12, 3.5f, 0.5f, 0.09f, Kit::Hex("#FFC531"), 80)}); }

GameObject* MakeCoinChestFX(Transform* parent) {
  return Kit::Effect("CoinChestFX", parent, {Kit::Burst(40, 6.0f, 0.9f, 0.13f, Kit::Hex("#FFC531"), 50)});
}

GameObject* MakeCaveCrystalFX(Transform* parent) {
  // The shards have the colour of the crystal itself, so the burst looks like its pieces.
  engine::ParticleEmitter shards = Kit::Burst(24, 4.0f, 0.8f, 0.14f, Kit::Hex("#7FE7FF"), 90);
  // Adjusts the common burst: the pieces fall under gravity and start from a small sphere instead
  // of the shape the burst came with.
  shards.gravityModifier = 1.0f;
  shards.shape = engine::ParticleEmitter::Shape::Sphere;
  shards.radius = 0.3f;
  return Kit::Effect("CaveCrystalFX", parent, {shards});
}

GameObject* MakeCosmeticFX(Transform* parent) {
  return Kit::Effect("CosmeticFX", parent, {Kit::Burst(20, 2.5f, 0.7f, 0.08f, Kit::Hex("#FFFFFF"), 90)});
}

// The name is a parameter because two effects share this look and differ only in the name they are
// registered under.
GameObject* MakeDustFX(Transform* parent, const char* name) {
  engine::ParticleEmitter dust = Kit::Burst(10, 1.6f, 0.6f, 0.25f, Color(0.85f, 0.78f, 0.62f, 0.7f), 80);
  // A slightly negative gravity lets the dust drift upwards instead of falling.
  dust.gravityModifier = -0.05f;
  return Kit::Effect(name, parent, {dust});
}

// Fireworks from the foot of the stack: four bursts one second apart, each a shell of sparks.
GameObject* MakeWinFX(Transform* parent) {
  std::vector<engine::ParticleEmitter> emitters;
  const Color colors[] = {Kit::Hex("#FF5E7E"), Kit::Hex("#FFD23F"), Kit::Hex("#3BCEAC"), Kit::Hex("#5E8BFF")};
  for (int i = 0; i < 4; ++i) {
    engine::ParticleEmitter e = Kit::Burst(60, 9.0f, 1.4f, 0.14f, colors[i], 35);
    e.startDelay = 0.1f;
    // Has to last beyond the last burst, which the loop times at 3 seconds.
    e.duration = 4.0f;
    e.bursts = {engine::ParticleBurst{static_cast<float>(i), 60, 1, 0.1f}};
    // Spreads the bursts over four corners: i = 0 and 1 take left and right at z = -0.8, and i = 2
    // and 3 take left and right at z = 0.8.
    e.localOffset = Vector3(i % 2 == 0 ? -1.2f : 1.2f, 0, i < 2 ? -0.8f : 0.8f);
    e.gravityModifier = 0.6f;
    e.drag = 0.8f;
    emitters.push_back(e);
  }
  return Kit::Effect("WinFX", parent, emitters);
}

}  // namespace

void RegisterLevelTemplates() {
  using engine::Templates;
  using Fn = LevelMapLoader::ParamFn;
  // Pairs a builder with its optional parameter function. A type registered without one, such as
  // the trampoline, passes a null function.
  auto Add = [](const char* type, LevelMapLoader::Factory make, Fn params = nullptr) {
    LevelMapLoader::RegisterTemplate(type, std::move(make), std::move(params));
  };
  const Fn sizedOnGround = [](GameObject& go, engine::JsonReader& p) { SizedBoxParams(go, p, false); };

  // The root and the marker take no parameters from a map, so they skip the loader's table.
  Templates::Register("LevelRoot", MakeLevelRoot);
  Templates::Register("StackLocator", MakeStackLocator);
  // The ground hangs below its origin, unlike the three types that use sizedOnGround, so that a
  // thicker ground leaves the surface at y = 0.
  Add("Ground", MakeGround, [](GameObject& go, engine::JsonReader& p) { SizedBoxParams(go, p, true); });
  Add("FakeGroundEdge", MakeFakeGroundEdge, sizedOnGround);
  Add("FakeGroundPlatform", MakeFakeGroundPlatform, sizedOnGround);
  Add("HitCushion", MakeHitCushion, sizedOnGround);
  Add("Hoop", MakeHoop, HoopParams);
  Add("JumpBar", MakeJumpBar, JumpBarParams);
  Add("IndicatorLine", MakeIndicatorLine, IndicatorLineParams);
  Add("VideoAdsTrigger", MakeVideoAdsTrigger, VideoAdsTriggerParams);

  // Track objects and the pool: each builds its own template.
  Add("Trampoline", Trampoline::MakeTemplate);
  // Builder and reader come from the same class and belong together, since the reader adjusts what
  // the builder made.
  Add("SwingBar", SwingBar::MakeTemplate, SwingBar::ReadParams);
  Add("Cannon", Cannon::MakeTemplate, Cannon::ReadParams);
  Add("Zipline", Zipline::MakeTemplate, Zipline::ReadParams);
  Add("Slide", Slide::MakeTemplate, Slide::ReadParams);
  Add("Pool", Pool::MakeTemplate, Pool::ReadParams);

  // Pickups.
  Add("Coin", MakeCoin, CoinParams);
  Add("CoinChest", MakeCoinChest, CoinChestParams);
  Add("CaveCrystal", MakeCaveCrystal, CaveCrystalParams);

  // Scenery.
  Add("Tree", MakeTree, DecorationColorParams);
  Add("PineTree", MakePineTree, DecorationColorParams);
  Add("Bush", MakeBush, DecorationColorParams);
  Add("Rock", MakeRock, DecorationColorParams);
  Add("Fence", MakeFence, DecorationColorParams);
  Add("Building", MakeBuilding, BuildingParams);
  Add("Barn", MakeBarn, DecorationColorParams);
  Add("HayBale", MakeHayBale, DecorationColorParams);
  Add("Snowman", MakeSnowman, DecorationColorParams);
  Add("Cactus", MakeCactus, DecorationColorParams);
  Add("Bleachers", MakeBleachers, DecorationColorParams);
  Add("StreetLamp", MakeStreetLamp, DecorationColorParams);

  // Effects.
  Pool::RegisterWaterEffects();
  Templates::Register("StackFX", MakeStackFX);
  Templates::Register("WinFX", MakeWinFX);
  Templates::Register("CoinFX", MakeCoinFX);
  Templates::Register("CoinChestFX", MakeCoinChestFX);
  Templates::Register("CaveCrystalFX", MakeCaveCrystalFX);
  Templates::Register("CosmeticFX", MakeCosmeticFX);
  // MakeDustFX needs a name as well as a parent, so a small lambda supplies it to fit the
  // factory's single argument.
  Templates::Register("DustThumpFX", [](Transform* p) { return MakeDustFX(p, "DustThumpFX"); });
  Templates::Register("DustSlideFX", [](Transform* p) { return MakeDustFX(p, "DustSlideFX"); });

  // The map data is looked up when the query runs, not at registration. A level whose map has no
  // data counts as having no pool.
  GameBook::mapHasPool = [](const Level& level) {
    const LevelMapLoader::MapData* d = LevelMapLoader::Data(level.map);
    return d && d->hasPool;
  };
  GameBook::mapTheme = [](const Level& level) -> std::optional<int> {
    const LevelMapLoader::MapData* d = LevelMapLoader::Data(level.map);
    // An empty result keeps "no map data" apart from theme number 0, which is a real theme
    // (RunTrack).
    if (!d) return std::nullopt;
    return static_cast<int>(d->theme);
  };
}
