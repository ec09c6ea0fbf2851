#pragma once
// A chest of coins. A target chest (the one a bonus level pays on the landing) hides its whole
// object when eaten, so the level's edible refresh no longer finds it: it stays gone for the level.
#include "track/EdibleObject.h"

class CoinChest : public EdibleObject {
 public:
  bool isTargetChest = true;

 protected:
  void OnRespawnBehavior() override;
  void OnEatenBehavior() override;
};
