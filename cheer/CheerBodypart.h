#pragma once
// A body part of a cheerleader: forwards its contacts to the cheerleader that owns it.
#include "corvane/Bodypart.h"
#include "engine/core/Object.h"

class Cheerleader;

class CheerBodypart : public Corvane::Bodypart {
 public:
  // The owning cheerleader among the parents, found on first use and kept.
  Cheerleader* GetCheerleader();

  void OnCollisionEnter(const engine::Collision& collision) override;
  void OnTriggerEnter(engine::Collider& other) override;

 private:
  engine::Ref<Cheerleader> cheer_;
};
