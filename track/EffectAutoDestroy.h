#pragma once
// Removes a one-shot effect's object once its particle effect has played out, so pickups eaten run
// after run leave nothing behind.
#include "engine/core/Component.h"

class EffectAutoDestroy : public engine::Component {
 public:
  void Update() override;

 private:
  bool seenAlive_ = false;
};
