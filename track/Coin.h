#pragma once
// A coin of the track (it can also take the shape of a chest key). It spins, hides when eaten and is
// back for the next run; on bonus levels it flies to the cheerleader once she has passed it.
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "track/EdibleObject.h"

namespace engine {
class GameObject;
}
class Cheerleader;

class Coin : public EdibleObject {
 public:
  engine::Ref<engine::GameObject> root;
  engine::Ref<engine::GameObject> modelCoin;
  engine::Ref<engine::GameObject> modelKey;
  float spinSpeed = 180.0f;
  // Authored mark of a coin that may take the key role; no rule reads it.
  bool canBeKey = false;
  // Read-only outside.
  bool IsKey = false;
  bool IsFlying = false;
  engine::Vector3 startPosition{};

  void SetAsKey(bool key);
  // Flies to the cheerleader's hip and is eaten on arrival (bonus levels).
  void BonusFlyTowards(Cheerleader* cheer);
  void BonusFlyTowards(Cheerleader* cheer, engine::Random& random);

  // Flight time for a distance d: clamp(d / 10 x random(0.85, 1.15) + random(-0.05, 0.05), 0.2, 1.5).
  static float BonusFlightDuration(float distance, engine::Random& random);

  void Update() override;
  void OnDestroy() override;

 protected:
  void OnRespawnBehavior() override;
  void OnEatenBehavior() override;
};
