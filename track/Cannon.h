#pragma once
// A barrel that swings up and down on the track. A cheerleader who lands in it (any part but the
// head; arms pass) is held in the barrel while it swings from one limit to the other; the player
// taps to fire. Inside the good-angle window the rig launches the next flip jump with a muzzle
// effect; outside it she is only pushed out. The barrel keeps its angle after the shot and its
// collider stays off until the next cheerleader, so she can enter it once per run.
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "track/TapHoldObject.h"

namespace engine {
class GameObject;
class JsonReader;
class ParticleEffect;
class Transform;
}  // namespace engine

class Cannon : public TapHoldObject {
 public:
  // The swinging barrel; its local Euler angles are (Angle, 0, 0).
  engine::Transform* rotateRoot = nullptr;
  // Where her hip is held; its up axis is her body's axis. Moves with the barrel.
  engine::Transform* hipLocator = nullptr;
  // Degrees of barrel travel per second.
  float swingSpeed = 270.0f;
  // Barrel angle (degrees, positive tilts the muzzle forward) at spawn and for each new cheerleader.
  float startAngle = -45.0f;
  float minAngle = -60.0f;
  float maxAngle = 60.0f;
  // The good-shot window, both ends inclusive.
  float minGoodAngle = 15.0f;
  float maxGoodAngle = 25.0f;
  // Shown while she is in the barrel; the arrow points along the barrel.
  engine::Ref<engine::GameObject> guide;
  engine::Ref<engine::GameObject> guideArrow;
  // Carries the collider she lands on; off from the jump-in until the next cheerleader.
  engine::Ref<engine::GameObject> colliderObj;
  // Muzzle effect of a good shot.
  engine::Ref<engine::ParticleEffect> shootFX;
  // The barrel angle was inside the good window in the last swing frame.
  bool CheerGoodAngle = false;

  // Taps right after she lands count for nothing.
  static constexpr float TapIgnoreSeconds = 0.25f;

  // Travel along the swing: stored wrapped into [0, 2 x (maxAngle - minAngle)); setting it turns the
  // barrel.
  float AngleDistance() const { return _angleDistance; }
  void SetAngleDistance(float value);
  // minAngle + pingpong(AngleDistance, maxAngle - minAngle): a triangle wave between the limits.
  float Angle() const { return AngleAt(_angleDistance, minAngle, maxAngle); }
  void UpdateCannonRotation();
  void SetArrow(const engine::Vector3& dir);

  // Arms pass through; a head-first landing is a bad one.
  bool SkipCollisionFrom(const Corvane::Bodypart* bodypart) const override;
  bool AllowJumpInFrom(const Corvane::Bodypart* bodypart) const override;
  void OnJumpIn(Cheerleader* cheer) override;
  void OnNewCheer() override;

  JumpInPose GetJumpInPose() const override { return {true, JumpInPose::Pose::SetStraight}; }
  // Opens her body; launches only after a shot at a good angle.
  ReleaseRule GetReleaseRule() const override { return {true, CheerGoodAngle}; }
  void PlayJumpInFeedback() const override { PlaySeparatedJumpIn(); }
  void PlayLaunchFeedback() const override { PlaySwingOutLaunch(); }
  // A head-first landing: "feet first", always on the first levels, sometimes later.
  std::optional<FallHint> FallHintFor(PartType part, bool skipped) const override { return HintFor(part, skipped); }
  static std::optional<FallHint> HintFor(PartType part, bool skipped);
  static constexpr int HeadHintAlwaysUpToLevel = 10;
  static constexpr float HeadHintLaterChance = 0.15f;

  // --- the rules on plain numbers ---
  static float WrapDistance(float distance, float minAngle, float maxAngle);
  static float AngleAt(float distance, float minAngle, float maxAngle);
  static bool IsGoodAngle(float angle, float minGoodAngle, float maxGoodAngle);

  // Pedestal, swinging barrel with its muzzle collider, hip locator, guide and muzzle effect.
  static engine::GameObject* MakeTemplate(engine::Transform* parent);
  // "swingSpeed", "startAngle", "minAngle", "maxAngle", "minGoodAngle", "maxGoodAngle".
  static void ReadParams(engine::GameObject& go, engine::JsonReader& params);

 protected:
  void OnSpawned() override;
  void ThrowAway(Cheerleader* cheer) override;
  engine::Routine HoldRoutine(engine::Ref<Cheerleader> cheer) override;
  float TapsIgnoredFor() const override { return TapIgnoreSeconds; }
  bool WouldLaunchAfter(float inSeconds) const override;

 private:
  void ResetBarrel();

  float _angleDistance = 0.0f;
};
