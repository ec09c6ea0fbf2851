#include "track/SwingBar.h"

#include <cmath>
#include <vector>

#include "cheer/CheerRig.h"
#include "cheer/CheerRigConfig.h"
#include "cheer/Cheerleader.h"
#include "corvane/Doll.h"
#include "corvane/OstrinWait.h"
#include "engine/core/GameObject.h"
#include "engine/core/JsonReader.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/MeshRenderer.h"
#include "game/GameConfig.h"
#include "game/LevelRoot.h"
#include "track/TemplateKit.h"

using engine::GameObject;
using engine::Material;
using engine::MeshShape;
using engine::Quaternion;
using engine::Vector3;
using Kit = TemplateKit;

// ------------------------------------------------------------------ rules

bool SwingBar::SkipCollisionFrom(const Corvane::Bodypart* bodypart) const {
  return TypeOf(bodypart) != PartType::Arms;
}

bool SwingBar::AllowJumpInFrom(const Corvane::Bodypart* bodypart) const {
  return TypeOf(bodypart) == PartType::Arms;
}

TrackObject::ReleaseRule SwingBar::GetReleaseRule() const {
  return {true, CheerRig::IsGoodSwingRelease(latestCheerAngle)};
}

int SwingBar::SwingGuideEasyLevel() {
  const GameConfig* config = GameConfig::Instance();
  return config ? config->swingGuideEasyLevel : GameConfig().swingGuideEasyLevel;
}

std::optional<FallHint> SwingBar::HintFor(PartType /*part*/, bool skipped) {
  if (!skipped) return std::nullopt;
  return FallHint{FallHint::Rule::LastContact, "Grab swing with your hands", SwingGuideEasyLevel(),
                  SkippedHintLaterChance};
}

bool SwingBar::IsEasyLevel(int swingGuideEasyLevel, int levelIndex) { return swingGuideEasyLevel >= levelIndex + 1; }

float SwingBar::SwingSpeedFor(float speed, int swingGuideEasyLevel, int levelIndex) {
  return IsEasyLevel(swingGuideEasyLevel, levelIndex) ? speed * EasySpeedFactor : speed;
}

int SwingBar::SwingDirection(const Vector3& b) {
  const float a0 = Vector3::SignedAngle(Vector3::Up(), b, Vector3::Left());
  return a0 < 0 ? 1 : -1;
}

float SwingBar::CheerAngle(const Vector3& b) {
  return Vector3::SignedAngle(Vector3::Forward(), Vector3(0, b.y, b.z), Vector3::Right());
}

Vector3 SwingBar::SlideTowards(const Vector3& b, float targetDist, float maxStep) {
  const float m = b.Magnitude();
  if (m <= 0 || b.SqrMagnitude() == targetDist * targetDist) return b;
  const float next = m + engine::Mathf::Clamp(targetDist - m, -maxStep, maxStep);
  return b * (next / m);
}

float SwingBar::TargetDistance() {
  const CheerRigConfig* cfg = CheerRigConfig::Instance();
  const CheerRigConfig defaults;
  const CheerRigConfig& c = cfg ? *cfg : defaults;
  return c.bodyLength + c.armLength;
}

int SwingBar::LevelIndex() const {
  const LevelRoot* root = levelRoot.Get();
  return root ? root->levelIndex : 0;
}

// ------------------------------------------------------------------ contract

void SwingBar::OnSpawned() {
  TrackObject::OnSpawned();
  if (GameObject* guide = swingGuide.Get()) guide->SetActive(false);
}

void SwingBar::OnNewCheer() {
  TrackObject::OnNewCheer();
  if (engine::Collider* g = grip.Get()) g->SetEnabled(true);
}

void SwingBar::OnJumpIn(Cheerleader* cheer) {
  if (engine::Collider* g = grip.Get()) g->SetEnabled(false);
  if (GameObject* guide = swingGuide.Get()) guide->SetActive(IsEasyLevel(SwingGuideEasyLevel(), LevelIndex()));
  StartHold(cheer);
}

void SwingBar::ThrowAway(Cheerleader* cheer) {
  TrackObject::ThrowAway(cheer);
  if (GameObject* guide = swingGuide.Get()) guide->SetActive(false);
  engine::Ref<engine::Collider> g = grip;
  Corvane::OstrinWait(this, GripBackSeconds, false, [g] {
    if (engine::Collider* c = g.Get()) c->SetEnabled(true);
  });
}

void SwingBar::SetArrow(const Vector3& dir) {
  GameObject* arrow = swingGuideArrow.Get();
  if (!arrow) return;
  // The arrow turns in its dial's own frame: the dial shows the swing's plane turned to face the
  // camera behind her.
  arrow->GetTransform().SetLocalEulerAngles(
      Vector3(Vector3::SignedAngle(Vector3::Forward(), dir, Vector3::Right()), 0, 0));
}

// ------------------------------------------------------------------ the swing

engine::Routine SwingBar::HoldRoutine(engine::Ref<Cheerleader> cheer) {
  Cheerleader* c = cheer.Get();
  Corvane::Doll* doll = c && c->rig ? c->rig->doll.Get() : nullptr;
  Corvane::Bodypart* hipPart = doll ? doll->FindPart(PartName::Hip) : nullptr;
  engine::Rigidbody* hip = hipPart ? hipPart->rb.Get() : nullptr;
  if (!hip || !barCenter) co_return;
  std::vector<engine::Ref<engine::Rigidbody>> hands;
  for (const auto& part : doll->bodyparts)
    if (part && part->rb && (part->partName == PartName::LeftHand || part->partName == PartName::RightHand))
      hands.emplace_back(part->rb.Get());

  const float targetDist = TargetDistance();
  Vector3 b = hip->Position() - barCenter->Position();
  const float speed = SwingSpeedFor(swingSpeed, SwingGuideEasyLevel(), LevelIndex());
  const float dir = static_cast<float>(SwingDirection(b));

  swingRate_ = speed * dir;
  while (cheer.Get()) {
    const float dt = engine::Time::DeltaTime();
    const Quaternion q = Quaternion::AngleAxis(dt * speed * dir, Vector3::Right());
    b = q * b;
    b = SlideTowards(b, targetDist, slideSpeed * dt);
    SetArrow(b);
    hip->GetTransform().SetPosition(barCenter->Position() + b);

    Vector3 h;
    int n = 0;
    for (const auto& hand : hands)
      if (engine::Rigidbody* rb = hand.Get()) {
        h += rb->Position();
        ++n;
      }
    if (n > 0) {
      h = h / static_cast<float>(n);
      const float e = Vector3::SignedAngle(h - hip->Position(), -b, Vector3::Right());
      if (std::fabs(e) > HandsToleranceDeg)
        hip->GetTransform().SetRotation(Quaternion::AngleAxis(e * dt * HandsAlignRate, Vector3::Right()) *
                                        hip->GetTransform().Rotation());
    }
    hip->GetTransform().SetRotation(q * hip->GetTransform().Rotation());
    latestCheerAngle = CheerAngle(b);
    swingB_ = b;
    co_await engine::NextFrame();
  }
}

bool SwingBar::WouldLaunchAfter(float inSeconds) const {
  const Vector3 b = Quaternion::AngleAxis(swingRate_ * inSeconds, Vector3::Right()) * swingB_;
  return CheerRig::IsGoodSwingRelease(CheerAngle(b));
}

// ------------------------------------------------------------------ template

namespace {

constexpr float BarHeight = 3.2f;
constexpr float BarWidth = 3.2f;
constexpr float DialRadius = 0.45f;
// The grip zone around the bar: mostly above it, where her raised hands come in when she arrives a
// little high (a flight still coming down steeply reaches the bar before its aim point).
constexpr float GripAbove = 0.9f;
constexpr float GripBelow = 0.4f;
constexpr float GripDepth = 0.25f;
// From her hip to her hands held up straight, a little less than the swing's radius; the hip is aimed
// a little higher still, so that her hands cross the bar's line just over it.
constexpr float GrabReach = 1.0f;

// Points on the circle the hip swings on, from one of her angles around the bar to another.
std::vector<Vector3> Arc(float fromDeg, float toDeg, float radius, int segments) {
  return Kit::Arc(Vector3::Forward(), Vector3::Down(), fromDeg, toDeg, radius, segments);
}

}  // namespace

GameObject* SwingBar::MakeTemplate(engine::Transform* parent) {
  GameObject* go = Kit::Begin("SwingBar", parent);
  auto* bar = go->AddComponent<SwingBar>();
  // The hip is aimed an arm's and body's length below the bar (the rig aims one unit above the
  // point): arriving upright with her arms up, her hands meet it.
  bar->localJumpIn = Vector3(0, BarHeight - 1.0f - GrabReach, 0);

  const Material post(Kit::Hex("#4A5568"));
  for (float x : {-BarWidth * 0.5f, BarWidth * 0.5f}) {
    Kit::Part(go, "Post", MeshShape::Cylinder(0.08f, BarHeight), post, Vector3(x, BarHeight * 0.5f, 0));
    Kit::Part(go, "Foot", MeshShape::Box(Vector3(0.5f, 0.08f, 0.9f)), post, Vector3(x, 0.04f, 0));
  }

  GameObject* center = GameObject::Create("barCenter", &go->GetTransform());
  center->GetTransform().SetLocalPosition(Vector3(0, BarHeight, 0));
  bar->barCenter = &center->GetTransform();
  Kit::Part(center, "Bar", MeshShape::Capsule(0.06f, BarWidth),
            Material(Kit::Hex("#E8ECF2"), engine::MaterialPattern::Stripes, Kit::Hex("#FF5E7E"), 6), Vector3(),
            Vector3(0, 0, 90));
  // The grip zone: the bar and the space over it, so that raised arms that come in a little high
  // still catch it, together with the head or chest that reach it in the same moment.
  GameObject* grip = GameObject::Create("Grip", &center->GetTransform());
  bar->grip.Reset(
      Kit::AddBox(grip, Vector3(BarWidth, GripAbove + GripBelow, GripDepth), Vector3(0, (GripAbove - GripBelow) * 0.5f, 0)));

  // The guide: a dial on the bar, inside its right post, that shows the swing as seen from the side
  // (ahead to the right), turned to face the camera behind her: the hip's circle, the window in which a release
  // launches her, and an arrow from the pivot to the hip.
  GameObject* guide = GameObject::Create("swingGuide", &center->GetTransform());
  guide->GetTransform().SetLocalPosition(Vector3(BarWidth * 0.5f - DialRadius - 0.15f, 0, 0));
  guide->GetTransform().SetLocalEulerAngles(Vector3(0, 90, 0));
  Material back(engine::Color(0.1f, 0.12f, 0.2f, 0.45f));
  back.unlit = true;
  Kit::Part(guide, "Face", MeshShape::Cylinder(DialRadius + 0.15f, 0.02f), back, Vector3(-0.03f, 0, 0), Vector3(0, 0, 90));
  Material ring(engine::Color(1, 1, 1, 0.9f));
  ring.unlit = true;
  Kit::Polyline(guide, "Circle", Arc(0, 360, DialRadius, 40), 0.04f, 0.02f, ring);
  Kit::Polyline(guide, "Window", Arc(CheerRig::SwingReleaseMinAngle, CheerRig::SwingReleaseMaxAngle, DialRadius, 12),
                0.14f, 0.03f, Kit::Emissive(Kit::Hex("#3BE37A")));
  Kit::Part(guide, "Pivot", MeshShape::Sphere(0.07f), Material(Kit::Hex("#E8ECF2")), Vector3(0.03f, 0, 0));
  GameObject* arrow = GameObject::Create("swingGuideArrow", &guide->GetTransform());
  // Local +X faces the camera: the face sits behind, the arrow in front.
  arrow->GetTransform().SetLocalPosition(Vector3(0.04f, 0, 0));
  const Material arrowMat = Kit::Emissive(Kit::Hex("#FFE45C"));
  Kit::Part(arrow, "Shaft", MeshShape::Box(Vector3(0.03f, 0.07f, DialRadius - 0.2f)), arrowMat,
            Vector3(0, 0, (DialRadius - 0.2f) * 0.5f));
  Kit::Part(arrow, "Tip", MeshShape::Cone(0.12f, 0.25f), arrowMat, Vector3(0, 0, DialRadius - 0.12f), Vector3(90, 0, 0));
  bar->swingGuide.Reset(guide);
  bar->swingGuideArrow.Reset(arrow);
  return Kit::Finish(go);
}

void SwingBar::ReadParams(GameObject& go, engine::JsonReader& p) {
  if (auto* bar = go.GetComponent<SwingBar>()) {
    p.Read("swingSpeed", bar->swingSpeed);
    p.Read("slideSpeed", bar->slideSpeed);
  }
}
