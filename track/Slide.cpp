/*
 * Carries a cheerleader down a chute by pulling her hip with a spring towards a point that travels
 * along a path. OnSpawned prepares the path data and the force modifiers that the ride started by
 * OnJumpIn reads. Each fixed step moves the spring's target, sets its strength, and advances only
 * if the hip was keeping up; at the end the spring is removed and EndTravel lets her go. The rest
 * builds the map template: Shape fits chute, rails, stilts and path to three numbers, and
 * ReadParams applies a map's overrides.
 */
#include "track/Slide.h"

#include <algorithm>
#include <cmath>

#include "cheer/CheerBodypart.h"
#include "cheer/Cheerleader.h"
#include "cheer/CollisionCacher.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/JsonReader.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/RigidbodyConstraints.h"
#include "engine/physics/SpringJoint.h"
#include "engine/render/MeshRenderer.h"
#include "track/SlideForceModifier.h"
#include "track/TemplateKit.h"

using engine::GameObject;
using engine::Material;
using engine::MeshShape;
using engine::Quaternion;
using engine::Vector3;
using Kit = TemplateKit;

// ------------------------------------------------------------------ rules

bool Slide::HasXOffset(const Corvane::PathGroup& group) {
  // One point off x 0 is enough, and the comparison is exact.
  for (const auto& d : group.Explode())
    if (d.position.x != 0) return true;
  return false;
}

bool Slide::KeepsUp(const Vector3& hip, const Vector3& p, float threshold) {
  // Height is left out, so a hip bouncing above the path still keeps up. With a threshold of 0.5,
  // a hip 0.3 off in x and 0.4 in z is exactly 0.5 away and still counts.
  const float dx = hip.x - p.x, dz = hip.z - p.z;
  return std::sqrt(dx * dx + dz * dz) <= threshold;
}

float Slide::GetForceModifier(const Vector3& pos) const {
  // The factors multiply: two modifiers giving 0.5 each leave a quarter of the pull, and no
  // modifiers leave it whole.
  float m = 1;
  for (const auto& ref : modifiers)
    if (const SlideForceModifier* mod = ref.Get(); mod && mod->IsActiveAndEnabled()) m *= mod->GetModifier(pos);
  return m;
}

Vector3 Slide::JumpOut() const { return GetTransform().TransformPoint(path.LastDetail().position); }

// ------------------------------------------------------------------ the ride

void Slide::OnSpawned() {
  TrackObject::OnSpawned();
  // The modifier list, processed path and x-offset flag are all derived here, so a change to the
  // path or its modifiers after spawning has no effect on them until this runs again.
  modifiers.clear();
  for (SlideForceModifier* m : GetGameObject().GetComponentsInChildren<SlideForceModifier>(true)) modifiers.emplace_back(m);
  processedPath = Corvane::ProcessedPathGroup(path);
  hasXOffset = HasXOffset(path);
}

void Slide::OnJumpIn(Cheerleader* cheer) {
  // Any earlier ride is stopped first, so a second jump in never leaves two routines moving the
  // target.
  travelRoutine.Stop();
  if (cheer && IsActiveAndEnabled()) travelRoutine = StartRoutine(TravelRoutine(engine::Ref<Cheerleader>(cheer)));
}

void Slide::EndTravel(Cheerleader* cheer) {
  travelRoutine.Stop();
  travelRoutine = {};
  ThrowAway(cheer);
}

namespace {
// Her body or head (not her arms or legs) is on the chute.
bool BodyOrHead(engine::Collider& c) {
  const auto* part = c.GetGameObject().GetComponentInParent<CheerBodypart>();
  // A collider that belongs to no body part maps to None and so doesn't count.
  const PartType t = part ? PartNameUtils::Type(part->partName) : PartType::None;
  return t == PartType::Body || t == PartType::Head;
}
}  // namespace

engine::Routine Slide::TravelRoutine(engine::Ref<Cheerleader> cheer) {
  Cheerleader* c = cheer.Get();
  CheerBodypart* hipPart = c ? c->hip() : nullptr;
  engine::Rigidbody* hip = hipPart ? hipPart->rb.Get() : nullptr;
  // Without a hip body there is nothing to pull; the routine ends before adding a joint and
  // without calling EndTravel.
  if (!hip) co_return;
  const Vector3 hipStartPos = hip->Position();
  const int startConstraint = hip->Constraints();
  // A path that leaves x 0 needs the hip free to move sideways. The original constraints come back
  // when the ride reaches its end.
  if (hasXOffset) hip->SetConstraints(startConstraint & ~engine::RigidbodyConstraints::FreezePosition);

  engine::Ref<engine::SpringJoint> joint(hip->GetGameObject().AddComponent<engine::SpringJoint>());
  joint->SetSpring(jointSpringPower);
  joint->SetAnchor(Vector3::Zero());
  // The target is set by hand each step, so the joint must not work out its own connected anchor.
  // No body is connected, which makes that anchor a world position.
  joint->SetAutoConfigureConnectedAnchor(false);
  joint->SetConnectedAnchor(Vector3::Zero());

  const engine::Transform& self = GetTransform();
  auto toWorld = [&self](const Vector3& local) { return self.TransformPoint(local); };
  // The ride joins the path at a distance chosen from where the hip is now, so she needn't land at
  // its first point.
  float currentDist = StartDistance(processedPath, toWorld, hip->Position());
  const float maxDist = processedPath.length;

  while (true) {
    // The ride ends one threshold short of the path's end: with a length of 6.5 and a threshold of
    // 0.5, once the distance passes 6.
    if (currentDist > maxDist - hipDistanceThreshold) break;
    const Vector3 p = toWorld(processedPath.Interpolate(currentDist, true));
    engine::SpringJoint* j = joint.Get();
    if (j) j->SetConnectedAnchor(p);
    // Measured before the physics step and used after it. When she lags, the target waits for her
    // instead of running ahead and stretching the spring.
    const bool advance = KeepsUp(hip->Position(), p, hipDistanceThreshold);
    CollisionCacher* cacher = collisionCacher.Get();
    const bool onChute = cacher && cacher->IsCollidingWith(BodyOrHead);
    // Off the chute the spring is kept but pulls with zero force, so she isn't dragged through the
    // air towards the path. On it, a power of 160 and a modifier of 0.5 give 80.
    if (j) j->SetSpring(onChute ? jointSpringPower * GetForceModifier(p) : 0.0f);

    co_await engine::NextFixedStep();
    // Destroyed with her: the ride ends without a release.
    if (!cheer.Get()) co_return;
    // At a speed of 5 and a fixed step of 0.02 s the target moves 0.1 along the path.
    if (advance) currentDist += engine::Time::FixedDeltaTime() * slideSpeed;
  }

  // Removed at once, so the spring can't pull on her any more when she is released below.
  if (engine::SpringJoint* j = joint.Get()) engine::DestroyImmediate(j);
  if (hasXOffset) {
    const Vector3 now = hip->Position();
    // The sideways freedom ends here: x returns to its value before the ride and sideways speed is
    // cleared before the constraints come back. Otherwise constraints that freeze x would hold her
    // wherever the path left her.
    hip->SetPosition(Vector3(hipStartPos.x, now.y, now.z));
    Vector3 v = hip->Velocity();
    v.x = 0;
    hip->SetVelocity(v);
    hip->SetConstraints(startConstraint);
  }
  // Cleared before EndTravel, whose Stop then acts on an empty handle and not on this routine,
  // which is still running.
  travelRoutine = {};
  EndTravel(cheer.Get());
}

// ------------------------------------------------------------------ template

namespace {

constexpr float DefaultSlideLength = 6.0f;
constexpr float DefaultTop = 4.0f;
constexpr float DefaultBottom = 1.3f;
constexpr float ChuteWidth = 1.5f;
constexpr float ChuteThickness = 0.2f;
// The path runs this high above the chute's surface: the hip of a body lying on it.
constexpr float PathAboveSurface = 0.3f;
// The pull of the chute's own path (the class default is a gentle one for authored chutes).
constexpr float TemplateSpringPower = 160.0f;

// Shapes the chute from its top (at z 0) to its bottom (at z length) and lays its path.
void Shape(Slide& slide, float length, float top, float bottom) {
  engine::Transform& root = slide.GetTransform();
  const Vector3 a(0, top, 0), b(0, bottom, length);
  const Vector3 along = b - a;
  // The defaults drop 2.7 over a length of 6, so the slope is about 6.58 long.
  const float slopeLength = along.Magnitude();
  const Quaternion pitch = Quaternion::LookRotation(along);
  const Vector3 normal = pitch * Vector3::Up();

  if (engine::Transform* chute = root.Find("Chute")) {
    // The box is centred on its own position, so it is sunk by half its thickness to make its
    // upper face run through `a` and `b`.
    chute->SetLocalPosition((a + b) * 0.5f - normal * (ChuteThickness * 0.5f));
    chute->SetLocalRotation(pitch);
    if (auto* col = chute->GetGameObject().GetComponent<engine::BoxCollider>())
      col->SetSize(Vector3(ChuteWidth, ChuteThickness, slopeLength));
    if (auto* mr = chute->GetGameObject().GetComponent<engine::MeshRenderer>())
      mr->shape = MeshShape::Box(Vector3(ChuteWidth, ChuteThickness, slopeLength));
    for (int i = 0; i < chute->ChildCount(); ++i) {
      engine::Transform* rail = chute->GetChild(i);
      // Rails are children of the chute and tilt with it; each keeps its side and only its length
      // has to follow the slope.
      const float side = rail->LocalPosition().x;
      rail->SetLocalPosition(Vector3(side, 0.25f, 0));
      if (auto* col = rail->GetGameObject().GetComponent<engine::BoxCollider>())
        col->SetSize(Vector3(0.12f, 0.5f, slopeLength));
      if (auto* mr = rail->GetGameObject().GetComponent<engine::MeshRenderer>())
        mr->shape = MeshShape::Box(Vector3(0.12f, 0.5f, slopeLength));
    }
  }
  // Thin stilts under the chute's edges at both ends, out of the way of the camera behind her.
  for (int i = 0; i < root.ChildCount(); ++i) {
    engine::Transform* stilt = root.GetChild(i);
    if (stilt->GetGameObject().Name() != "Stilt") continue;
    const bool atTop = stilt->LocalPosition().z < length * 0.5f;
    // The post stops one chute thickness below the given height: for a top of 4 it is 3.8 tall,
    // centred at 1.9 to stand on the ground.
    const float h = (atTop ? top : bottom) - ChuteThickness;
    stilt->SetLocalPosition(Vector3(stilt->LocalPosition().x, h * 0.5f, atTop ? 0.3f : length - 0.3f));
    if (auto* mr = stilt->GetGameObject().GetComponent<engine::MeshRenderer>()) mr->shape.height = h;
  }

  // The path: down the middle of the chute at hip height, a point every couple of units.
  const int segments = std::max(1, static_cast<int>(std::ceil(slopeLength / 2.0f)));
  // Both ends are included, so there is one more point than segments: a slope of 6.58 gives 4
  // segments and 5 points.
  Corvane::PathGroup::Path p;
  for (int i = 0; i <= segments; ++i)
    p.points.push_back(a + along * (static_cast<float>(i) / static_cast<float>(segments)) + normal * PathAboveSurface);
  // Replaces whatever path the slide had; OnSpawned later processes the result.
  slide.path.paths = {p};
  // A flip jump aims her hip at the upper part of the path (the rig aims one unit above the point):
  // she comes down into the chute rather than skimming over it.
  slide.localJumpIn = a + along * 0.2f + normal * PathAboveSurface - Vector3::Up();
}

}  // namespace

GameObject* Slide::MakeTemplate(engine::Transform* parent) {
  GameObject* go = Kit::Begin("Slide", parent);
  auto* slide = go->AddComponent<Slide>();
  slide->jointSpringPower = TemplateSpringPower;

  GameObject* chute = GameObject::Create("Chute", &go->GetTransform());
  // The length of 1 is a placeholder, here and on the rails; Shape sets the real one.
  auto* surface = Kit::AddBox(chute, Vector3(ChuteWidth, ChuteThickness, 1), Vector3());
  surface->SetFriction(0.05f);
  Kit::AddMesh(chute, MeshShape::Box(Vector3(ChuteWidth, ChuteThickness, 1)),
               Material(Kit::Hex("#FFD23F"), engine::MaterialPattern::Stripes, Kit::Hex("#FF9F1C"), 3));
  // The ride asks this cacher whether her body or head touches the chute, and without it the
  // spring would stay at zero.
  slide->collisionCacher.Reset(chute->AddComponent<CollisionCacher>());
  for (float x : {-ChuteWidth * 0.5f, ChuteWidth * 0.5f}) {
    GameObject* rail = GameObject::Create("Rail", &chute->GetTransform());
    rail->GetTransform().SetLocalPosition(Vector3(x, 0.25f, 0));
    Kit::AddBox(rail, Vector3(0.12f, 0.5f, 1), Vector3())->SetFriction(0.1f);
    Kit::AddMesh(rail, MeshShape::Box(Vector3(0.12f, 0.5f, 1)), Material(Kit::Hex("#3D7DD8")));
  }
  // The z given here tells Shape which end a stilt belongs to; Shape then sets its height and
  // final place.
  for (int end = 0; end < 2; ++end)
    for (float x : {-ChuteWidth * 0.5f + 0.1f, ChuteWidth * 0.5f - 0.1f})
      Kit::Part(go, "Stilt", MeshShape::Cylinder(0.07f, 1), Material(Kit::Hex("#3D7DD8")),
                Vector3(x, 0, end == 0 ? 0.0f : DefaultSlideLength));
  // Comes after the parts are created, since Shape finds them by name among the children.
  Shape(*slide, DefaultSlideLength, DefaultTop, DefaultBottom);
  return Kit::Finish(go);
}

void FromJson(engine::JsonReader& r, Slide::ModifierSpot& spot) {
  r.Read("position", spot.position);
  r.Read("diminisher", spot.diminisher);
}

void Slide::ReadParams(GameObject& go, engine::JsonReader& p) {
  auto* slide = go.GetComponent<Slide>();
  if (!slide) return;
  float length = DefaultSlideLength, top = DefaultTop, bottom = DefaultBottom;
  // The single `|` makes all three reads run; `||` would stop at the first key found. A key left
  // out takes the template's default.
  const bool shaped = p.Read("length", length) | p.Read("top", top) | p.Read("bottom", bottom);
  if (shaped) {
    // Shape overwrites the jump-in point and the path, so the map's own values for both are read
    // after it.
    Shape(*slide, length, top, bottom);
    p.Read("jumpIn", slide->localJumpIn);  // the map's own aim point wins over the chute's
  }
  p.Read("slideSpeed", slide->slideSpeed);
  p.Read("jointSpringPower", slide->jointSpringPower);
  p.Read("hipDistanceThreshold", slide->hipDistanceThreshold);
  // Force modifiers: spots on the chute (local positions) that weaken the pull near them.
  std::vector<ModifierSpot> spots;
  if (p.Read("modifiers", spots))
    for (const ModifierSpot& spot : spots) {
      // Made as children of the slide, which is where OnSpawned collects its modifiers.
      GameObject* m = GameObject::Create("SlideForceModifier", &go.GetTransform());
      m->GetTransform().SetLocalPosition(spot.position);
      m->AddComponent<SlideForceModifier>()->diminisher = spot.diminisher;
    }
  std::vector<std::vector<Vector3>> paths;
  if (p.Read("path", paths)) {
    // The map's path replaces the whole path and leaves the chute's shape alone.
    slide->path.paths.clear();
    for (auto& pts : paths) slide->path.paths.push_back(Corvane::PathGroup::Path{std::move(pts)});
  }
}
