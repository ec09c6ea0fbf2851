/*
 * Holds a cheerleader in a swinging barrel and fires her when the player taps. The barrel's whole
 * state is one travelled distance, which is wrapped and folded into an angle between the two
 * limits. OnJumpIn starts the hold, and HoldRoutine then advances the distance each frame, records
 * in CheerGoodAngle whether the barrel is in the good window, and moves her hip along with it.
 * ThrowAway and the release rule both read that flag, so effect, sound and launch agree.
 * ResetBarrel undoes all this on spawn and for each new cheerleader. MakeTemplate builds the
 * object and ReadParams adjusts its angles and speed.
 */
#include "track/Cannon.h"

#include <cmath>
#include <vector>

#include "cheer/CheerRig.h"
#include "cheer/Cheerleader.h"
#include "cheer/SoundController.h"
#include "corvane/Doll.h"
#include "engine/core/GameObject.h"
#include "engine/core/JsonReader.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEffect.h"
#include "track/TemplateKit.h"

using engine::GameObject;
using engine::Material;
using engine::MeshShape;
using engine::Quaternion;
using engine::Vector3;
using Kit = TemplateKit;

// ------------------------------------------------------------------ rules

float Cannon::WrapDistance(float distance, float lo, float hi) { return engine::Mathf::Repeat(distance, 2.0f * (hi - lo)); }

// With limits of -60 and 60, distance 15 gives -45 on the way up, 120 gives 60, 180 gives 0 on the
// way back, and 240 is -60 again.
float Cannon::AngleAt(float distance, float lo, float hi) { return lo + engine::Mathf::PingPong(distance, hi - lo); }

bool Cannon::IsGoodAngle(float angle, float lo, float hi) { return lo <= angle && angle <= hi; }

bool Cannon::SkipCollisionFrom(const Corvane::Bodypart* bodypart) const { return TypeOf(bodypart) == PartType::Arms; }

// The head is the one part that is neither skipped nor allowed in: it hits the cannon without
// starting a hold, the case HintFor answers. Arms pass this test and are ruled out by
// SkipCollisionFrom.
bool Cannon::AllowJumpInFrom(const Corvane::Bodypart* bodypart) const { return TypeOf(bodypart) != PartType::Head; }

std::optional<FallHint> Cannon::HintFor(PartType part, bool skipped) {
  if (skipped || part != PartType::Head) return std::nullopt;
  return FallHint{FallHint::Rule::LastContact, "Land in the cannon feet first", HeadHintAlwaysUpToLevel,
                  HeadHintLaterChance};
}

void Cannon::SetAngleDistance(float value) {
  // One wrap is a full trip there and back, 240 degrees at the default limits, so it changes
  // neither the angle nor the direction of travel: 250 becomes 10. It also keeps the number small
  // however long she stays.
  _angleDistance = WrapDistance(value, minAngle, maxAngle);
  UpdateCannonRotation();
}

void Cannon::UpdateCannonRotation() {
  if (rotateRoot) rotateRoot->SetLocalEulerAngles(Vector3(Angle(), 0, 0));
}

// The arrow is modelled along its local forward axis, so the angle is measured from forward about
// the X axis. A barrel tilted 20 degrees forward from upright gives -70, and an upright one -90.
void Cannon::SetArrow(const Vector3& dir) {
  GameObject* arrow = guideArrow.Get();
  if (!arrow) return;
  // The arrow turns in its dial's own frame: the dial shows the barrel's plane turned to face the
  // camera behind her.
  arrow->GetTransform().SetLocalEulerAngles(
      Vector3(Vector3::SignedAngle(Vector3::Forward(), dir, Vector3::Right()), 0, 0));
}

// ------------------------------------------------------------------ lifecycle and contract

void Cannon::ResetBarrel() {
  if (GameObject* g = guide.Get()) g->SetActive(false);
  if (GameObject* c = colliderObj.Get()) c->SetActive(true);
  if (engine::ParticleEffect* fx = shootFX.Get()) fx->GetGameObject().SetActive(false);
  // The distance is counted from minAngle, so -45 becomes 15 and the barrel starts on its way
  // towards maxAngle. startAngle has to lie between the limits: -70 would give -10, which wraps to
  // 230 and reads back as -50.
  SetAngleDistance(startAngle - minAngle);
  UpdateCannonRotation();
}

// The template's barrel stands upright, so this first reset is what brings it to its start angle.
void Cannon::OnSpawned() {
  TrackObject::OnSpawned();
  ResetBarrel();
}

void Cannon::OnNewCheer() {
  TrackObject::OnNewCheer();
  ResetBarrel();
}

void Cannon::OnJumpIn(Cheerleader* cheer) {
  if (GameObject* g = guide.Get()) g->SetActive(true);
  // The pad sits across the muzzle and swings with the barrel, so it is taken away while she is
  // inside. ResetBarrel is what brings it back.
  if (GameObject* c = colliderObj.Get()) c->SetActive(false);
  // The flag still holds the result of the last shot. It is cleared before the hold starts, so a
  // release before the first swing frame cannot launch her on an old good angle.
  CheerGoodAngle = false;
  StartHold(cheer);
  SoundController::PlayOnCurrent(&SoundController::PlayCannonIn);
}

void Cannon::ThrowAway(Cheerleader* cheer) {
  TrackObject::ThrowAway(cheer);
  if (GameObject* g = guide.Get()) g->SetActive(false);
  // This is the value from the last swing frame, the same one GetReleaseRule hands out. The barrel
  // is not turned here, so it stays where it fired.
  if (CheerGoodAngle) {
    if (engine::ParticleEffect* fx = shootFX.Get()) fx->GetGameObject().SetActive(true);
    SoundController::PlayOnCurrent(&SoundController::PlayCannonShootGood);
  } else {
    SoundController::PlayOnCurrent(&SoundController::PlayCannonShootBad);
  }
}

// ------------------------------------------------------------------ the barrel

engine::Routine Cannon::HoldRoutine(engine::Ref<Cheerleader> cheer) {
  // The barrel takes hold of her from the frame after the jump-in.
  co_await engine::NextFrame();
  // She is looked up only after the wait, since she may be gone by then. If any link down to her
  // hip's rigidbody is missing, the routine ends without swinging.
  Cheerleader* c = cheer.Get();
  Corvane::Doll* doll = c && c->rig ? c->rig->doll.Get() : nullptr;
  Corvane::Bodypart* hipPart = doll ? doll->FindPart(PartName::Hip) : nullptr;
  engine::Rigidbody* hip = hipPart ? hipPart->rb.Get() : nullptr;
  if (!hip || !hipLocator) co_return;

  // Her arms along the barrel.
  Vector3 h;
  int n = 0;
  for (const auto& part : doll->bodyparts)
    if (part && part->rb && (part->partName == PartName::LeftHand || part->partName == PartName::RightHand)) {
      h += part->rb->Position();
      ++n;
    }
  engine::Transform& hipT = hip->GetTransform();
  // With no hand found she keeps her rotation, and the division by zero is avoided.
  if (n > 0) {
    Vector3 from = h / static_cast<float>(n) - hipT.Position();
    // Dropping the sideways part keeps the turn in the plane the barrel swings in, so uneven hands
    // do not roll her to one side.
    from.x = 0;
    hipT.SetRotation(Quaternion::FromToRotation(from, hipLocator->Up()) * hipT.Rotation());
  }
  // Copied once, so changing swingSpeed during a hold does not alter the swing in progress.
  const float speed = swingSpeed;
  // Her rotation as seen from the locator, taken after the turn above so that it includes it.
  // Multiplying it back in every frame keeps her pose fixed relative to the barrel.
  const Quaternion rel = Quaternion::Inverse(hipLocator->Rotation()) * hipT.Rotation();

  auto hold = [&] {
    hipT.SetPosition(hipLocator->Position());
    hipT.SetRotation(hipLocator->Rotation() * rel);
    SetArrow(hipLocator->Up());
  };
  hold();
  co_await engine::NextFrame();
  // hipT belongs to her, so she is checked after each wait before it is touched. The loop ends by
  // itself only when she is gone; a release has to stop the routine from outside.
  while (cheer.Get()) {
    // At 270 degrees a second and 60 frames a second this is 4.5 degrees a frame, so the default
    // 10 degree window lasts only two or three frames per pass.
    SetAngleDistance(_angleDistance + engine::Time::DeltaTime() * speed);
    CheerGoodAngle = IsGoodAngle(Angle(), minGoodAngle, maxGoodAngle);
    // Called after the barrel has turned, because the locator moves with it; the other way round
    // she would trail one frame behind.
    hold();
    co_await engine::NextFrame();
  }
}

// Runs the swing forward on plain numbers without moving the barrel. From distance 15, a quarter
// of a second adds 67.5, and 82.5 is an angle of 22.5, inside the default window of 15 to 25.
bool Cannon::WouldLaunchAfter(float inSeconds) const {
  return IsGoodAngle(AngleAt(WrapDistance(_angleDistance + swingSpeed * inSeconds, minAngle, maxAngle), minAngle, maxAngle),
                     minGoodAngle, maxGoodAngle);
}

// ------------------------------------------------------------------ template

namespace {

// The pivot height and barrel length also go into the jump-in point, here and in ReadParams, so
// model and aim stay together only while both use these constants.
constexpr float PivotHeight = 0.75f;
constexpr float BarrelLength = 2.3f;
constexpr float BarrelRadius = 0.42f;
constexpr float DialRadius = 0.75f;

// Points at `radius` from the pivot along the barrel at each angle from one to another (0 is up,
// positive tilts forward).
std::vector<Vector3> BarrelArc(float fromDeg, float toDeg, float radius, int segments) {
  return Kit::Arc(Vector3::Up(), Vector3::Forward(), fromDeg, toDeg, radius, segments);
}

}  // namespace

GameObject* Cannon::MakeTemplate(engine::Transform* parent) {
  GameObject* go = Kit::Begin("Cannon", parent);
  auto* cannon = go->AddComponent<Cannon>();

  const Material iron(Kit::Hex("#39404D"));
  const Material wood(Kit::Hex("#9A6240"));
  Kit::AddMesh(go, MeshShape::Box(Vector3(1.3f, 0.5f, 1.3f)), wood, Vector3(0, 0.25f, 0));
  for (float x : {-0.62f, 0.62f})
    Kit::Part(go, "Wheel", MeshShape::Cylinder(0.5f, 0.14f), iron, Vector3(x, 0.5f, 0), Vector3(0, 0, 90));

  // Whatever has to swing hangs under this pivot: barrel, hip locator, landing pad and muzzle
  // effect. The base, wheels and guide stay on the root.
  GameObject* pivot = GameObject::Create("rotateRoot", &go->GetTransform());
  pivot->GetTransform().SetLocalPosition(Vector3(0, PivotHeight, 0));
  cannon->rotateRoot = &pivot->GetTransform();
  Kit::Part(pivot, "Breech", MeshShape::Sphere(BarrelRadius + 0.06f), iron, Vector3());
  Kit::Part(pivot, "Barrel", MeshShape::Cylinder(BarrelRadius, BarrelLength), Material(Kit::Hex("#3A4150")),
            Vector3(0, BarrelLength * 0.5f, 0));
  for (float at : {0.35f, 0.7f})
    Kit::Part(pivot, "Band", MeshShape::Torus(BarrelRadius, 0.06f), Material(Kit::Hex("#FFC531")),
              Vector3(0, BarrelLength * at, 0));
  Kit::Part(pivot, "Muzzle", MeshShape::Torus(BarrelRadius, 0.09f), Material(Kit::Hex("#FFC531")),
            Vector3(0, BarrelLength, 0));
  GameObject* hipAt = GameObject::Create("hipLocator", &pivot->GetTransform());
  hipAt->GetTransform().SetLocalPosition(Vector3(0, 1.1f, 0));
  cannon->hipLocator = &hipAt->GetTransform();

  // She lands on the muzzle: a pad across it that swings with the barrel.
  GameObject* pad = GameObject::Create("colliderObj", &pivot->GetTransform());
  pad->GetTransform().SetLocalPosition(Vector3(0, BarrelLength, 0));
  Kit::AddBox(pad, Vector3(1.1f, 0.3f, 1.1f), Vector3());
  cannon->colliderObj.Reset(pad);

  // A flip jump aims at the muzzle as the barrel stands for a new cheerleader.
  const Quaternion start = Quaternion::Euler(cannon->startAngle, 0, 0);
  // At the default -45 degrees the muzzle is 2.3 along the tilted barrel from the pivot, at about
  // (0, 2.38, -1.63).
  cannon->localJumpIn = Vector3(0, PivotHeight, 0) + start * Vector3(0, BarrelLength, 0);

  // The guide: a dial beside the cannon that shows the barrel as seen from the side (forward to
  // the right), turned to face the camera behind her: the barrel's sweep, the good window, and an
  // arrow along the barrel.
  GameObject* guide = GameObject::Create("guide", &go->GetTransform());
  guide->GetTransform().SetLocalPosition(Vector3(1.9f, PivotHeight + 0.5f, 0));
  guide->GetTransform().SetLocalEulerAngles(Vector3(0, 90, 0));
  Material back(engine::Color(0.1f, 0.12f, 0.2f, 0.45f));
  back.unlit = true;
  Kit::Part(guide, "Face", MeshShape::Cylinder(DialRadius + 0.15f, 0.02f), back, Vector3(-0.03f, 0, 0), Vector3(0, 0, 90));
  Material sweep(engine::Color(1, 1, 1, 0.9f));
  sweep.unlit = true;
  Kit::Polyline(guide, "Sweep", BarrelArc(cannon->minAngle, cannon->maxAngle, DialRadius, 24), 0.04f, 0.02f, sweep);
  Kit::Polyline(guide, "Good", BarrelArc(cannon->minGoodAngle, cannon->maxGoodAngle, DialRadius, 4), 0.16f, 0.03f,
                Kit::Emissive(Kit::Hex("#3BE37A")));
  Kit::Part(guide, "Pivot", MeshShape::Sphere(0.07f), iron, Vector3(0.03f, 0, 0));
  GameObject* arrow = GameObject::Create("guideArrow", &guide->GetTransform());
  // Local +X faces the camera: the face sits behind, the arrow in front.
  arrow->GetTransform().SetLocalPosition(Vector3(0.04f, 0, 0));
  const Material arrowMat = Kit::Emissive(Kit::Hex("#FFE45C"));
  // The shaft is shifted by half its length so that it starts at the pivot and the arrow turns
  // about its tail.
  Kit::Part(arrow, "Shaft", MeshShape::Box(Vector3(0.03f, 0.07f, DialRadius - 0.2f)), arrowMat,
            Vector3(0, 0, (DialRadius - 0.2f) * 0.5f));
  Kit::Part(arrow, "Tip", MeshShape::Cone(0.12f, 0.25f), arrowMat, Vector3(0, 0, DialRadius - 0.12f), Vector3(90, 0, 0));
  cannon->guide.Reset(guide);
  cannon->guideArrow.Reset(arrow);

  // The muzzle flash: sparks and smoke out along the barrel.
  GameObject* fxGo = GameObject::Create("shootFX", &pivot->GetTransform(), false);
  fxGo->GetTransform().SetLocalPosition(Vector3(0, BarrelLength + 0.1f, 0));
  auto* fx = fxGo->AddComponent<engine::ParticleEffect>();
  engine::ParticleEmitter sparks = Kit::Burst(40, 9.0f, 0.6f, 0.12f, Kit::Hex("#FFB23F"), 18);
  engine::ParticleEmitter smoke = Kit::Burst(18, 2.5f, 1.1f, 0.45f, engine::Color(0.85f, 0.85f, 0.9f, 0.8f), 30);
  // Negative gravity makes the smoke drift upwards while the sparks fly off.
  smoke.gravityModifier = -0.05f;
  fx->emitters = {sparks, smoke};
  cannon->shootFX.Reset(fx);
  return Kit::Finish(go);
}

void Cannon::ReadParams(GameObject& go, engine::JsonReader& p) {
  auto* c = go.GetComponent<Cannon>();
  if (!c) return;
  p.Read("swingSpeed", c->swingSpeed);
  // Has to be read before the jump-in point below, which is computed from it.
  p.Read("startAngle", c->startAngle);
  p.Read("minAngle", c->minAngle);
  p.Read("maxAngle", c->maxAngle);
  p.Read("minGoodAngle", c->minGoodAngle);
  p.Read("maxGoodAngle", c->maxGoodAngle);
  // Aim at the muzzle as the barrel stands at its start angle (unless the map gives a "jumpIn").
  if (!p.Has("jumpIn"))
    c->localJumpIn = Vector3(0, PivotHeight, 0) + Quaternion::Euler(c->startAngle, 0, 0) * Vector3(0, BarrelLength, 0);
}
