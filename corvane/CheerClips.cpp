#include "corvane/CheerClips.h"

#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "corvane/CheerBodyLayout.h"

namespace Corvane {

using engine::AnimationClip;
using engine::ClipContext;
using engine::Mathf::SmoothStep;
using engine::Quaternion;
using engine::Vector3;
using P = PartName;

namespace {
constexpr float TwoPi = 2.0f * engine::Mathf::PI;

float Smooth01(float t) { return SmoothStep(0.0f, 1.0f, t); }

// Sets the same turn on a left/right pair, mirrored (Y and Z turns change sign on the right side).
void Pair(BodyKey& k, P left, P right, Vector3 leftEul) {
  k.eul[left] = leftEul;
  k.eul[right] = Vector3(leftEul.x, -leftEul.y, -leftEul.z);
}

std::shared_ptr<AnimationClip> MakeClip(const std::string& name, float length, bool loop,
                                        std::function<void(ClipContext&)> write) {
  auto c = std::make_shared<AnimationClip>();
  c->name = name;
  c->length = length;
  c->loop = loop;
  c->write = std::move(write);
  return c;
}

std::shared_ptr<AnimationClip> StillClip(const std::string& name, BodyKey key) {
  return MakeClip(name, 1.0f, false, [key](ClipContext& ctx) { CheerClips::Write(ctx, key); });
}

// Keeps the feet planted for whatever leg angles the key has (both legs read from the left one).
void Plant(BodyKey& k) {
  k.hipOffset = CheerClips::PlantedHipOffset(k.Get(P::LeftUpLeg).x, k.Get(P::LeftLeg).x, k.Get(P::LeftFoot).x);
}
}  // namespace

BodyKey BodyKey::Lerp(const BodyKey& a, const BodyKey& b, float t) {
  BodyKey r;
  for (const auto& [p, e] : a.eul) r.eul[p] = Vector3::LerpUnclamped(e, b.Get(p), t);
  for (const auto& [p, e] : b.eul)
    if (!a.eul.count(p)) r.eul[p] = Vector3::LerpUnclamped(Vector3::Zero(), e, t);
  r.hipOffset = Vector3::LerpUnclamped(a.hipOffset, b.hipOffset, t);
  return r;
}

Vector3 CheerClips::PlantedHipOffset(float thighDeg, float kneeDeg, float footDeg) {
  auto bone = [](float deg, float len) {
    float a = deg * engine::Mathf::Deg2Rad;
    return Vector3(0, -len * std::cos(a), -len * std::sin(a));
  };
  const float l1 = CheerBodyLayout::ThighLength, l2 = CheerBodyLayout::ShinLength;
  Vector3 ankle = Vector3(0, -0.05f, 0) + bone(thighDeg, l1) + bone(thighDeg + kneeDeg, l2);
  Vector3 restAnkle(0, -0.05f - l1 - l2, 0);
  // The lower of heel and toe touches the floor.
  float a = (thighDeg + kneeDeg + footDeg) * engine::Mathf::Deg2Rad;
  auto cornerY = [a](float z) { return -CheerBodyLayout::SoleDepth * std::cos(a) - z * std::sin(a); };
  float sole = std::fmin(cornerY(-CheerBodyLayout::HeelBack), cornerY(CheerBodyLayout::ToeFront));
  float restSole = -CheerBodyLayout::SoleDepth;
  return Vector3(0, (restAnkle.y + restSole) - (ankle.y + sole), restAnkle.z - ankle.z);
}

void CheerClips::Write(ClipContext& ctx, const BodyKey& key) {
  for (const CheerBodyLayout::Part& part : CheerBodyLayout::Parts()) {
    Vector3 e = key.Get(part.part);
    Quaternion delta;
    if (part.part == P::LeftForeArm || part.part == P::RightForeArm) {
      // The elbow hinge is the arm frame's Y axis; bending brings the forearm forward.
      float sign = part.part == P::LeftForeArm ? 1.0f : -1.0f;
      delta = Quaternion::AngleAxis(sign * e.x, part.bodyRot * Vector3::Up());
    } else {
      delta = Quaternion::Euler(e);
    }
    const std::string name = PartNameUtils::ToString(part.part);
    ctx.SetLocalRotation(name, CheerBodyLayout::LocalFromDelta(part.part, delta));
    Vector3 pos = CheerBodyLayout::RestLocalPosition(part.part);
    if (part.part == P::Hip) pos += key.hipOffset;
    ctx.SetLocalPosition(name, pos);
  }
}

BodyKey CheerClips::StandKey() {
  BodyKey k;
  Pair(k, P::LeftArm, P::RightArm, {0, 0, 8});
  Pair(k, P::LeftForeArm, P::RightForeArm, {12, 0, 0});
  return k;
}

BodyKey CheerClips::CurlKey() {
  // A tight tuck: thighs up past level, heels to the seat, chin in, arms down by the shins. The
  // parts stay just clear of one another, so the drives hold the shape without fighting contacts.
  BodyKey k;
  k.eul[P::Spine] = {15, 0, 0};
  k.eul[P::Spine1] = {15, 0, 0};
  k.eul[P::Spine2] = {10, 0, 0};
  k.eul[P::Neck] = {15, 0, 0};
  k.eul[P::Head] = {10, 0, 0};
  Pair(k, P::LeftUpLeg, P::RightUpLeg, {-100, 0, -3});
  Pair(k, P::LeftLeg, P::RightLeg, {130, 0, 0});
  Pair(k, P::LeftFoot, P::RightFoot, {30, 0, 0});
  Pair(k, P::LeftArm, P::RightArm, {-60, 0, -10});
  Pair(k, P::LeftForeArm, P::RightForeArm, {40, 0, 0});
  return k;
}

BodyKey CheerClips::StraightKey() {
  // Open layout: long body, toes pointed, arms straight overhead.
  BodyKey k;
  k.eul[P::Spine] = {-4, 0, 0};
  k.eul[P::Spine1] = {-3, 0, 0};
  k.eul[P::Spine2] = {-3, 0, 0};
  k.eul[P::Head] = {-5, 0, 0};
  Pair(k, P::LeftFoot, P::RightFoot, {35, 0, 0});
  Pair(k, P::LeftArm, P::RightArm, {0, 0, -145});
  Pair(k, P::LeftForeArm, P::RightForeArm, {3, 0, 0});
  return k;
}

BodyKey CheerClips::SuccessKey() {
  // Landed: standing tall, arms up in a V, chin up.
  BodyKey k;
  k.eul[P::Spine2] = {-3, 0, 0};
  k.eul[P::Head] = {-8, 0, 0};
  Pair(k, P::LeftArm, P::RightArm, {-8, 0, -125});
  Pair(k, P::LeftForeArm, P::RightForeArm, {5, 0, 0});
  return k;
}

BodyKey CheerClips::SquatKey(float d) {
  BodyKey k = StandKey();
  k.eul[P::Spine] = {18 * d, 0, 0};
  k.eul[P::Spine1] = {10 * d, 0, 0};
  k.eul[P::Head] = {-10 * d, 0, 0};
  Pair(k, P::LeftUpLeg, P::RightUpLeg, {-100 * d, 0, -4 * d});
  Pair(k, P::LeftLeg, P::RightLeg, {120 * d, 0, 0});
  Pair(k, P::LeftFoot, P::RightFoot, {-20 * d, 0, 0});
  Pair(k, P::LeftArm, P::RightArm, {-55 * d, 0, 12 - 40 * d});
  Pair(k, P::LeftForeArm, P::RightForeArm, {12 + 30 * d, 0, 0});
  Plant(k);
  return k;
}

namespace {

void WriteStandUp(ClipContext& ctx) {
  // Up from a squat; a little bounce of the arms at the top.
  float u = ctx.normalizedTime;
  float rise = Smooth01((u - 0.1f) / 0.72f);
  BodyKey k = CheerClips::SquatKey(1.0f - rise);
  float flourish = std::sin(engine::Mathf::Clamp01((u - 0.55f) / 0.45f) * engine::Mathf::PI);
  Vector3 l = k.Get(P::LeftArm);
  k.eul[P::LeftArm] = l + Vector3(0, 0, -25 * flourish);
  k.eul[P::RightArm] = Vector3(l.x, 0, -l.z + 25 * flourish);
  CheerClips::Write(ctx, k);
}

void WriteRun(ClipContext& ctx) {
  float ph = ctx.normalizedTime * TwoPi;
  float s = std::sin(ph), c = std::cos(ph);
  BodyKey k;
  // The left thigh is furthest forward at a quarter of the cycle and its foot lands just after; the
  // right leg runs half a cycle behind.
  float thighL = -15 - 35 * s, thighR = -15 + 35 * s;
  auto knee = [](float cs) { return 25 + 65 * std::fmax(0.0f, cs) + 10 * std::fmax(0.0f, -cs); };
  k.eul[P::LeftUpLeg] = {thighL, 0, -2};
  k.eul[P::RightUpLeg] = {thighR, 0, 2};
  k.eul[P::LeftLeg] = {knee(c), 0, 0};
  k.eul[P::RightLeg] = {knee(-c), 0, 0};
  k.eul[P::LeftFoot] = {10 * c, 0, 0};
  k.eul[P::RightFoot] = {-10 * c, 0, 0};
  k.eul[P::Hip] = {0, 8 * s, 0};
  k.eul[P::Spine] = {8, 0, 0};
  k.eul[P::Spine1] = {3, -5 * s, 0};
  k.eul[P::Spine2] = {2, -6 * s, 0};
  k.eul[P::Head] = {-8, 3 * s, 0};
  // Arms pump against the legs, elbows bent.
  k.eul[P::LeftArm] = {-10 + 45 * s, 0, -2};
  k.eul[P::RightArm] = {-10 - 45 * s, 0, 2};
  k.eul[P::LeftForeArm] = {85 - 10 * s, 0, 0};
  k.eul[P::RightForeArm] = {85 + 10 * s, 0, 0};
  // The hip rides on whichever leg is longer at the moment, so a foot is always on the track, with a
  // little float between strides.
  float yL = CheerClips::PlantedHipOffset(thighL, knee(c), 10 * c).y;
  float yR = CheerClips::PlantedHipOffset(thighR, knee(-c), -10 * c).y;
  k.hipOffset = {0, std::fmax(yL, yR) - 0.01f + 0.02f * std::fmax(0.0f, std::sin(2 * ph + 0.6f)), 0};
  CheerClips::Write(ctx, k);
}

void WriteStand(ClipContext& ctx) {
  float ph = ctx.normalizedTime * TwoPi;
  BodyKey k = CheerClips::StandKey();
  k.eul[P::Spine2] = {1.5f * std::sin(ph), 0, 0};
  k.eul[P::Head] = {-2 + 1.5f * std::sin(ph + 0.8f), 4 * std::sin(ph * 0.5f), 0};
  Vector3 arm = k.Get(P::LeftArm);
  float sway = 2.5f * std::sin(ph + 0.4f);
  k.eul[P::LeftArm] = arm + Vector3(0, 0, sway);
  k.eul[P::RightArm] = Vector3(arm.x, 0, -arm.z + sway);
  CheerClips::Write(ctx, k);
}

void WriteShop(ClipContext& ctx) {
  // Hands on hips, weight rocking from leg to leg, head tilting with it.
  float ph = ctx.normalizedTime * TwoPi;
  float w = std::sin(ph);
  BodyKey k;
  k.eul[P::Hip] = {0, 5 * w, 5 * w};
  k.eul[P::Spine] = {0, 0, -3 * w};
  k.eul[P::Spine2] = {-3, -4 * w, -3 * w};
  k.eul[P::Head] = {-4, 6 * w, 8 * std::sin(ph + 0.6f)};
  Pair(k, P::LeftArm, P::RightArm, {25, -35, -30});
  Pair(k, P::LeftForeArm, P::RightForeArm, {105, 0, 0});
  k.eul[P::LeftUpLeg] = {-4 - 8 * std::fmax(0.0f, -w), 0, -3};
  k.eul[P::RightUpLeg] = {-4 - 8 * std::fmax(0.0f, w), 0, 3};
  k.eul[P::LeftLeg] = {16 * std::fmax(0.0f, -w), 0, 0};
  k.eul[P::RightLeg] = {16 * std::fmax(0.0f, w), 0, 0};
  k.hipOffset = {0.02f * w, -0.01f, 0};
  CheerClips::Write(ctx, k);
}

BodyKey WinAKey(float f) {
  // From the landing V: dip with the arms crossing down, then pop into a high V with one knee up.
  BodyKey success = CheerClips::SuccessKey();
  BodyKey dip = CheerClips::SquatKey(0.25f);
  Pair(dip, P::LeftArm, P::RightArm, {-20, 0, 45});
  BodyKey high = CheerClips::SuccessKey();
  Pair(high, P::LeftArm, P::RightArm, {-5, 0, -148});
  high.eul[P::Spine1] = {-6, 0, 0};
  high.eul[P::Spine2] = {-6, 0, 0};
  high.eul[P::Head] = {-14, 0, 6};
  high.eul[P::RightUpLeg] = {-55, 0, 0};
  high.eul[P::RightLeg] = {80, 0, 0};
  high.eul[P::RightFoot] = {30, 0, 0};
  if (f < 0.35f) {
    BodyKey k = BodyKey::Lerp(success, dip, Smooth01(f / 0.35f));
    Plant(k);
    return k;
  }
  BodyKey k = BodyKey::Lerp(dip, high, Smooth01((f - 0.35f) / 0.65f));
  k.hipOffset = Vector3::LerpUnclamped(dip.hipOffset, Vector3::Zero(), Smooth01((f - 0.35f) / 0.65f));
  return k;
}

BodyKey WinBKey(float f) {
  // Crouch, jump, tucked back flip at the top, land in a soft squat, stand up into the V.
  BodyKey success = CheerClips::SuccessKey();
  BodyKey crouch = CheerClips::SquatKey(0.55f);
  Pair(crouch, P::LeftArm, P::RightArm, {40, 0, 10});
  if (f < 0.15f) {
    BodyKey k = BodyKey::Lerp(success, crouch, Smooth01(f / 0.15f));
    Plant(k);
    return k;
  }
  if (f < 0.85f) {
    float a = (f - 0.15f) / 0.7f;  // airborne 0..1
    BodyKey open = CheerClips::StraightKey();
    BodyKey tuck = CheerClips::CurlKey();
    float tuckIn = std::sin(a * engine::Mathf::PI);
    BodyKey k = a < 0.2f ? BodyKey::Lerp(crouch, open, a / 0.2f) : BodyKey::Lerp(open, tuck, tuckIn);
    k.eul[P::Hip] = {-360.0f * Smooth01(a), 0, 0};
    // The hip rides a parabola; lifted a little more while tucked so the turn stays centred.
    float h = 4.0f * a * (1.0f - a);
    k.hipOffset = Vector3::LerpUnclamped(crouch.hipOffset, Vector3::Zero(), std::fmin(1.0f, a * 4)) +
                  Vector3(0, 0.85f * h + 0.25f * tuckIn, 0);
    return k;
  }
  float l = (f - 0.85f) / 0.15f;
  BodyKey land = CheerClips::SquatKey(0.4f * (1.0f - Smooth01(l)));
  BodyKey k = BodyKey::Lerp(land, success, Smooth01(l));
  Plant(k);
  return k;
}

}  // namespace

const std::map<std::string, std::shared_ptr<const AnimationClip>>& CheerClips::States() {
  static const std::map<std::string, std::shared_ptr<const AnimationClip>> states = [] {
    std::map<std::string, std::shared_ptr<const AnimationClip>> m;
    m[StandUp] = MakeClip(StandUp, StandUpLength, false, WriteStandUp);
    auto run = MakeClip(Run, RunLength, true, WriteRun);
    run->events = {{0.29f, FootstepEvent}, {0.79f, FootstepEvent}};  // as each foot lands
    m[Run] = run;
    m[Stand] = MakeClip(Stand, 3.0f, true, WriteStand);
    m[Shop] = MakeClip(Shop, 4.0f, true, WriteShop);
    m[WinA] = MakeClip(WinA, 1.0f, true, [](ClipContext& ctx) {
      CheerClips::Write(ctx, WinAKey(engine::Mathf::Clamp01(ctx.Float(WinA))));
    });
    m[WinB] = MakeClip(WinB, 1.0f, true, [](ClipContext& ctx) {
      CheerClips::Write(ctx, WinBKey(engine::Mathf::Clamp01(ctx.Float(WinB))));
    });
    return m;
  }();
  return states;
}

std::shared_ptr<const AnimationClip> CheerClips::Get(const std::string& name) {
  auto it = States().find(name);
  return it == States().end() ? nullptr : it->second;
}

std::shared_ptr<const AnimationClip> CheerClips::PoseClip(const std::string& poseName) {
  static const std::map<std::string, std::shared_ptr<const AnimationClip>> poses = {
      {"stand", StillClip("pose-stand", StandKey())},
      {"curl", StillClip("pose-curl", CurlKey())},
      {"straight", StillClip("pose-straight", StraightKey())},
      {"success", StillClip("pose-success", SuccessKey())},
  };
  auto it = poses.find(poseName);
  return it == poses.end() ? nullptr : it->second;
}

}  // namespace Corvane
