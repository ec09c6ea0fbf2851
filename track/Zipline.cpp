/*
 * Carries her along a sloping cable, hanging by her hands from a moving handle. A contact by her
 * arms starts TravelRoutine, which has PlanRide fix distances and times once, then on each physics
 * step has StepAngles work out the swing, places her hip and moves the bar. At the end EndTravel
 * hands her back and reopens the grip zone after a delay. SetupLine and ResetBar fit the cable and
 * handle to the two end locators, so they have to run again whenever those move.
 */
#include "track/Zipline.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "cheer/CheerRig.h"
#include "cheer/Cheerleader.h"
#include "corvane/Doll.h"
#include "corvane/OstrinWait.h"
#include "engine/core/GameObject.h"
#include "engine/core/JsonReader.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/MeshRenderer.h"
#include "track/SwingBar.h"
#include "track/TemplateKit.h"

using engine::GameObject;
using engine::Material;
using engine::MeshShape;
using engine::Quaternion;
using engine::Vector3;
using Kit = TemplateKit;

// ------------------------------------------------------------------ rules

bool Zipline::SkipCollisionFrom(const Corvane::Bodypart* bodypart) const { return TypeOf(bodypart) != PartType::Arms; }

// The exact opposite of SkipCollisionFrom: a contact is either ignored or a good jump-in, and one
// without a body part is ignored.
bool Zipline::AllowJumpInFrom(const Corvane::Bodypart* bodypart) const { return TypeOf(bodypart) == PartType::Arms; }

std::optional<FallHint> Zipline::HintFor(PartType part, bool skipped) {
  // SwingBar decides whether and how often the hint shows; only the wording is changed here.
  std::optional<FallHint> hint = SwingBar::HintFor(part, skipped);
  if (hint) hint->text = "Grab the handle with your hands";
  return hint;
}

Zipline::RidePlan Zipline::PlanRide(float cableLength, float start, float end, float endSwing, float speed) {
  RidePlan p;
  // The ride runs between the line points moved in by start and end (each at most the cable).
  p.totalDist = std::fabs(cableLength - std::min(cableLength, start) - std::min(cableLength, end));
  // endSwing is measured from the cable's end, not from where the ride stops. With a cable of 10,
  // start 1, end 1 and endSwing 3, totalDist is 8 and the exit swing begins at 8 + 1 - 3 = 6.
  p.swingEndDist = p.totalDist + end - endSwing;
  // The minimum time also covers a speed of zero or less. The speed is then worked out again from
  // the time, so that the ride still covers totalDist exactly when the time is up.
  p.totalTime = std::max(speed > 0 ? p.totalDist / speed : MinRideSeconds, MinRideSeconds);
  p.speed = p.totalDist / p.totalTime;
  // The moment the ride reaches swingEndDist, so the swing-in ends where the exit swing begins: 8
  // units in 2 seconds with swingEndDist 6 gives 1.5 seconds.
  p.inSwingTime = p.totalDist > 0 ? p.totalTime * p.swingEndDist / p.totalDist : 0.0f;
  return p;
}

float Zipline::StepAngles(const RidePlan& plan, float startAngle, float exitAngle, RideState& io, bool& outRelease) {
  outRelease = false;
  // k is the share of the swing-in that is done: with inSwingTime 1.5 and a start angle of 40,
  // time 0.75 gives k 0.5 and angle 20. Without a swing-in, k is 1 from the first step and she
  // hangs straight down at once.
  float k = plan.inSwingTime > 0 ? io.time / plan.inSwingTime : io.time + 1;
  if (k <= 1)
    io.angle = engine::Mathf::Lerp(startAngle, 0.0f, k);
  else
    k = 1;
  if (io.distance >= plan.swingEndDist) {
    // The angle is caught once, on the first step of the exit swing. Read again on each step, it
    // would already contain part of the swing and the blend would run ahead.
    if (!io.exitSwingStarted) {
      io.exitSwingStarted = true;
      io.preSwingAngle = io.angle;
    }
    const float r = engine::Mathf::InverseLerp(plan.swingEndDist, plan.totalDist, io.distance);
    io.angle = engine::Mathf::Lerp(io.preSwingAngle, exitAngle, r);
    if (r >= 1) outRelease = true;
  }
  return k;
}

// ------------------------------------------------------------------ set-up

void Zipline::OnSpawned() {
  // ReadParams moves the end locators but not the cable or the handle; the two calls below bring
  // those into line.
  TrackObject::OnSpawned();
  SetupLine();
  ResetBar();
}

void Zipline::SetupLine() {
  if (!line || !leg1LineLoc || !leg2LineLoc) return;
  const Vector3 a = leg1LineLoc->Position(), b = leg2LineLoc->Position();
  const Vector3 d = b - a;
  line->SetPosition((a + b) * 0.5f);
  // Locators in the same place give no direction to look along, so the rotation is left as it is.
  if (d.SqrMagnitude() > 0) line->SetRotation(Quaternion::LookRotation(d));
  const Vector3 s = line->LocalScale();
  line->SetLocalScale(Vector3(s.x, s.y, d.Magnitude()));
}

void Zipline::ResetBar() {
  if (!bar || !leg1LineLoc || !leg2LineLoc) return;
  const Vector3 d = leg2LineLoc->Position() - leg1LineLoc->Position();
  // The same point as posStart in TravelRoutine, so the handle does not jump when a ride begins.
  // The clamp keeps it on the cable: a startDistance of 8 on a cable of 6 gives the far end.
  bar->SetPosition(leg1LineLoc->Position() + Vector3::ClampMagnitude(d, startDistance));
  if (d.SqrMagnitude() > 0) bar->SetRotation(Quaternion::LookRotation(d));
  // The grip hangs plumb whatever the cable's slope.
  if (barCenter) barCenter->SetRotation(Quaternion::Identity());
}

// Taken from the grip, which hangs plumb: through the trolley, tilted along a sloping cable, the aim
// would lean back with the slope and put her hands short of the grip on a long, steep flight.
Vector3 Zipline::JumpIn() const {
  if (barCenter) return barCenter->TransformPoint(localJumpIn);
  return bar ? bar->TransformPoint(localJumpIn) : TrackObject::JumpIn();
}

// ------------------------------------------------------------------ the ride

void Zipline::OnNewCheer() {
  TrackObject::OnNewCheer();
  // A ride cut short because she is gone never reaches EndTravel, which would leave the zone off;
  // the next cheerleader needs it on.
  if (engine::Collider* g = grip.Get()) g->SetEnabled(true);
}

void Zipline::OnJumpIn(Cheerleader* cheer) {
  // Off during the ride, so that her other arm touching the zone does not count as a second
  // jump-in.
  if (engine::Collider* g = grip.Get()) g->SetEnabled(false);
  travelRoutine.Stop();
  if (cheer && IsActiveAndEnabled()) travelRoutine = StartRoutine(TravelRoutine(engine::Ref<Cheerleader>(cheer)));
}

void Zipline::EndTravel(Cheerleader* cheer) {
  travelRoutine.Stop();
  // Cleared before ThrowAway, so a jump-in that follows from the release does not find this ride's
  // handle.
  travelRoutine = {};
  ThrowAway(cheer);
  // The callback gets its own reference to the collider and checks it, since the collider may be
  // gone when the delay ends.
  engine::Ref<engine::Collider> g = grip;
  Corvane::OstrinWait(this, GripBackSeconds, false, [g] {
    if (engine::Collider* c = g.Get()) c->SetEnabled(true);
  });
}

engine::Routine Zipline::TravelRoutine(engine::Ref<Cheerleader> cheer) {
  Cheerleader* c = cheer.Get();
  Corvane::Doll* doll = c && c->rig ? c->rig->doll.Get() : nullptr;
  Corvane::Bodypart* hipPart = doll ? doll->FindPart(PartName::Hip) : nullptr;
  engine::Rigidbody* hipBody = hipPart ? hipPart->rb.Get() : nullptr;
  if (!hipBody || !bar || !barCenter || !leg1LineLoc || !leg2LineLoc) co_return;
  engine::Transform& hip = hipBody->GetTransform();
  // Kept as references and looked up on each step, because the routine lives across many steps and
  // a body can vanish in between.
  std::vector<engine::Ref<engine::Rigidbody>> hands;
  for (const auto& part : doll->bodyparts)
    if (part && part->rb && (part->partName == PartName::LeftHand || part->partName == PartName::RightHand))
      hands.emplace_back(part->rb.Get());

  const Vector3 d = leg2LineLoc->Position() - leg1LineLoc->Position();
  const Vector3 posStart = leg1LineLoc->Position() + Vector3::ClampMagnitude(d, startDistance);
  const Vector3 posEnd = leg2LineLoc->Position() - Vector3::ClampMagnitude(d, endDistance);
  const RidePlan plan = PlanRide(d.Magnitude(), startDistance, endDistance, endSwingDistance, slideSpeed);
  const float hipToBarDist = SwingBar::TargetDistance();
  // Directions are taken once: the ride moves the handle without turning it, so down and axis stay
  // valid. dir(0) points straight down from the grip.
  const Vector3 down = -barCenter->Up();
  const Vector3 axis = barCenter->Right();
  auto dir = [&](float a) { return Quaternion::AngleAxis(a, axis) * down; };
  const Vector3 hipStartEul = hip.Rotation().EulerAngles();
  const float startAngle = Vector3::SignedAngle(dir(inAngle), hip.Position() - barCenter->Position(), Vector3::Right());

  RideState state;
  state.angle = startAngle;
  // Never longer than the ride, so even a short one brings her onto the hanging circle before the
  // release.
  const float pullIn = std::min(MaxPullInSeconds, plan.totalTime);
  while (cheer.Get()) {
    bool release = false;
    const float k = StepAngles(plan, startAngle, outAngle, state, release);

    // Position the hip on the hanging circle, turning her so that her hands reach up the rope.
    const Vector3 v = dir(state.angle) * hipToBarDist;
    const Vector3 target = barCenter->Position() + v;
    // At time 0 the hip stays where she flew in; its share of the way to the target then grows to
    // 1 at pullIn, so she is drawn to the bar without a jump.
    hip.SetPosition(Vector3::Lerp(hip.Position(), target, state.time / pullIn));
    Vector3 h;
    int n = 0;
    for (const auto& hand : hands)
      if (engine::Rigidbody* rb = hand.Get()) {
        h += rb->Position();
        ++n;
      }
    if (n > 0) {
      // Turns the line from hip to the middle of her hands onto the line from hip to grip. The
      // turn is weighted by k, so it is gentle early in the swing-in and complete once that is
      // over.
      const Quaternion q = Quaternion::FromToRotation(h / static_cast<float>(n) - hip.Position(), -v);
      hip.SetRotation(Quaternion::Normalize(Quaternion::Lerp(hip.Rotation(), q * hip.Rotation(), k)));
    }

    co_await engine::NextFixedStep();
    // hip belongs to her body and must not be touched if she went away during the wait.
    if (!cheer.Get()) co_return;
    const float dt = engine::Time::FixedDeltaTime();
    state.time += dt;
    state.distance += dt * plan.speed;
    // A ride of no length puts the handle at its end at once instead of dividing by zero.
    bar->SetPosition(Vector3::Lerp(posStart, posEnd, plan.totalDist > 0 ? state.distance / plan.totalDist : 1.0f));
    // release was set before the wait, so the exit angle has been applied to the hip for one
    // physics step by the time she is let go.
    if (release) {
      const Vector3 e = hip.Rotation().EulerAngles();
      // Gives her back the x and y angles she came in with and keeps only z from the ride. It
      // comes before EndTravel because after that the object no longer owns her motion.
      hip.SetRotation(Quaternion::Euler(hipStartEul.x, hipStartEul.y, e.z));
      EndTravel(cheer.Get());
      co_return;
    }
  }
}

// ------------------------------------------------------------------ template

namespace {
constexpr float DefaultLength = 6.0f;
constexpr float DefaultStartHeight = 4.6f;
constexpr float DefaultEndHeight = 3.7f;
constexpr float PostTopAboveLine = 0.15f;
// The grip hangs this far below the cable.
constexpr float GripDrop = 0.45f;
// The grip zone reaches this far below the grip, for hands that come in a little low.
constexpr float GripZoneBelow = 0.4f;

constexpr float GantryHalfWidth = 1.3f;

// A gantry at one end of the cable: two posts beside the track and a beam across at the cable.
void PlaceGantry(engine::Transform& gantry, float height) {
  for (int i = 0; i < gantry.ChildCount(); ++i) {
    engine::Transform* part = gantry.GetChild(i);
    auto* mr = part->GetGameObject().GetComponent<engine::MeshRenderer>();
    // Parts are told apart by name: whatever is not called "Post" is placed as the beam.
    if (part->GetGameObject().Name() == "Post") {
      // The centre at half the height keeps the foot on the ground: a cable at 4.6 gives a post of
      // 4.75 centred at 2.375.
      part->SetLocalPosition(Vector3(part->LocalPosition().x, (height + PostTopAboveLine) * 0.5f, 0));
      if (mr) mr->shape.height = height + PostTopAboveLine;
    } else {
      part->SetLocalPosition(Vector3(0, height + 0.05f, 0));
    }
  }
}

GameObject* MakeGantry(GameObject* parent, const char* name, float z, float height, const Material& wood) {
  GameObject* gantry = GameObject::Create(name, &parent->GetTransform());
  gantry->GetTransform().SetLocalPosition(Vector3(0, 0, z));
  for (float x : {-GantryHalfWidth, GantryHalfWidth})
    Kit::Part(gantry, "Post", MeshShape::Cylinder(0.1f, 1), wood, Vector3(x, 0, 0));
  Kit::Part(gantry, "Beam", MeshShape::Box(Vector3(GantryHalfWidth * 2 + 0.2f, 0.16f, 0.16f)), wood, Vector3());
  // Sets the real heights over the placeholder ones above; ReadParams uses the same function, so
  // default and authored gantries follow one rule.
  PlaceGantry(gantry->GetTransform(), height);
  return gantry;
}

}  // namespace

GameObject* Zipline::MakeTemplate(engine::Transform* parent) {
  GameObject* go = Kit::Begin("Zipline", parent);
  auto* z = go->AddComponent<Zipline>();
  const Material post(Kit::Hex("#6B4F3A"));
  const Material metal(Kit::Hex("#C9D1DC"));

  // No pointer to this gantry is kept: ReadParams finds it by the name "leg1", so the two must
  // match.
  MakeGantry(go, "leg1", 0, DefaultStartHeight, post);
  GameObject* loc1 = GameObject::Create("leg1LineLoc", &go->GetTransform());
  loc1->GetTransform().SetLocalPosition(Vector3(0, DefaultStartHeight, 0));
  GameObject* leg2 = MakeGantry(go, "leg2", DefaultLength, DefaultEndHeight, post);
  GameObject* loc2 = GameObject::Create("leg2LineLoc", &go->GetTransform());
  loc2->GetTransform().SetLocalPosition(Vector3(0, DefaultEndHeight, DefaultLength));
  z->leg2 = &leg2->GetTransform();
  z->leg1LineLoc = &loc1->GetTransform();
  z->leg2LineLoc = &loc2->GetTransform();

  // The cable: a unit-long rod along its forward axis, stretched by SetupLine.
  GameObject* cable = GameObject::Create("line", &go->GetTransform());
  Kit::AddMesh(cable, MeshShape::Cylinder(0.025f, 1.0f), Material(Kit::Hex("#2D3440")), Vector3(),
               Quaternion::Euler(90, 0, 0));
  z->line = &cable->GetTransform();

  // The handle: a trolley on the cable, two straps and the grip across the track.
  GameObject* handle = GameObject::Create("bar", &go->GetTransform());
  Kit::AddMesh(handle, MeshShape::Box(Vector3(0.18f, 0.16f, 0.34f)), Material(Kit::Hex("#FF7A3D")));
  GameObject* grip = GameObject::Create("barCenter", &handle->GetTransform());
  grip->GetTransform().SetLocalPosition(Vector3(0, -GripDrop, 0));
  Kit::Part(grip, "Grip", MeshShape::Capsule(0.05f, 1.0f),
            Material(Kit::Hex("#FF7A3D"), engine::MaterialPattern::Stripes, Kit::Hex("#FFE45C"), 8), Vector3(),
            Vector3(0, 0, 90));
  // The grip zone: the grip and the space over it up to the cable, so that raised arms that come
  // in a little high still catch it, together with the head or chest that reach it in the same
  // moment.
  GameObject* zone = GameObject::Create("GripZone", &grip->GetTransform());
  // The box is 0.85 high and centred 0.025 above the grip, so it reaches from 0.4 below the grip
  // to 0.45 above it, the height of the cable.
  z->grip.Reset(Kit::AddBox(zone, Vector3(1.0f, GripDrop + GripZoneBelow, 0.25f), Vector3(0, (GripDrop - GripZoneBelow) * 0.5f, 0)));
  for (float x : {-0.42f, 0.42f})
    Kit::Part(grip, "Strap", MeshShape::Box(Vector3(0.03f, GripDrop, 0.03f)), metal, Vector3(x * 0.5f, GripDrop * 0.5f, 0),
              Vector3(0, 0, x > 0 ? -20.0f : 20.0f));
  z->bar = &handle->GetTransform();
  z->barCenter = &grip->GetTransform();
  // The hip is aimed an arm's and body's length straight below the grip (the rig aims one unit above
  // the point): arriving upright with her arms up, her hands meet it.
  z->localJumpIn = Vector3(0, -2.0f, 0);
  z->SetupLine();
  z->ResetBar();
  return Kit::Finish(go);
}

void Zipline::ReadParams(GameObject& go, engine::JsonReader& p) {
  auto* z = go.GetComponent<Zipline>();
  if (!z) return;
  // Starting from the present layout lets a map give just one of the three values and keep the
  // other two.
  float length = z->leg2LineLoc ? z->leg2LineLoc->LocalPosition().z : DefaultLength;
  float startHeight = z->leg1LineLoc ? z->leg1LineLoc->LocalPosition().y : DefaultStartHeight;
  float endHeight = z->leg2LineLoc ? z->leg2LineLoc->LocalPosition().y : DefaultEndHeight;
  // The single | is deliberate: || would stop at the first value found and leave the rest unread.
  const bool moved = p.Read("length", length) | p.Read("startHeight", startHeight) | p.Read("endHeight", endHeight);
  if (moved && z->leg1LineLoc && z->leg2LineLoc && z->leg2) {
    z->leg1LineLoc->SetLocalPosition(Vector3(0, startHeight, 0));
    z->leg2LineLoc->SetLocalPosition(Vector3(0, endHeight, length));
    z->leg2->SetLocalPosition(Vector3(0, 0, length));
    PlaceGantry(*z->leg2, endHeight);
    if (engine::Transform* leg1 = go.GetTransform().Find("leg1")) PlaceGantry(*leg1, startHeight);
  }
  p.Read("slideSpeed", z->slideSpeed);
  p.Read("startDistance", z->startDistance);
  p.Read("endDistance", z->endDistance);
  p.Read("endSwingDistance", z->endSwingDistance);
  p.Read("inAngle", z->inAngle);
  p.Read("outAngle", z->outAngle);
}
