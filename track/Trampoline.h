#pragma once
// The simplest track object: a good landing throws her on at once; a head-first landing tosses the
// limp body up and forward. Both bounce the visual model.
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "track/TrackObject.h"

namespace engine {
class GameObject;
class Transform;
}
namespace Corvane {
class Doll;
}

class Trampoline : public TrackObject {
 public:
  // The visual part the bounce moves and scales.
  engine::Ref<engine::GameObject> model;

  // The fall hint for a head-first landing: always on the first levels, sometimes later.
  static constexpr int HeadHintAlwaysUpToLevel = 10;
  static constexpr float HeadHintLaterChance = 0.15f;

  static engine::GameObject* MakeTemplate(engine::Transform* parent);

  void Awake() override;

  bool AllowJumpInFrom(const Corvane::Bodypart* bodypart) const override;
  bool SkipCollisionFrom(const Corvane::Bodypart* bodypart) const override;
  void OnBadJumpIn(Cheerleader* cheer) override;
  void BounceAnim();
  std::optional<FallHint> FallHintFor(PartType part, bool skipped) const override { return HintFor(part, skipped); }
  static std::optional<FallHint> HintFor(PartType part, bool skipped);

  // Upward speed 2.5 x |gravity.y|, the average forward speed, no sideways part.
  static engine::Vector3 KickVector(const engine::Vector3& averageVelocity, const engine::Vector3& gravity);
  // The bad-landing kick on every part of the doll: KickVector plus a fresh random (0, r.y, r.z).
  static void KickDoll(Corvane::Doll& doll, const engine::Vector3& gravity, engine::Random& random);

 protected:
  void ThrowAway(Cheerleader* cheer) override;

 private:
  // The model's rest pose: a bounce that cuts into a running one starts from here, so repeated
  // bounces never leave the model displaced.
  engine::Vector3 modelRestPosition_{};
  engine::Vector3 modelRestScale_{1, 1, 1};
  bool hasRest_ = false;
};
