#pragma once
// Owns and drives every tween of the engine: Fixed tweens inside each physics step (before the
// simulation), Normal tweens after components' Update, Late tweens after LateUpdate, Manual
// tweens in ManualUpdate. Game time unless a tween asks for real time; while the time advances
// by 0 a tween does not move (a game-time tween waits out a pause). Reach it through
// Engine::GetSystem<TweenSystem>() or the Tweens functions.
//
// A tween created during a pass gets its first update in the next pass of its kind. Kill and
// IsTweening look at tweens and sequences that are not inside a sequence.
#include <memory>
#include <vector>

#include "engine/anim/Tween.h"
#include "engine/core/Engine.h"

namespace engine {

class TweenSystem : public EngineSystem {
 public:
  // Before the physics world in a fixed step, so a tweened kinematic body is simulated where
  // the tween put it.
  static constexpr int SystemOrder = -100;
  int Order() const override { return SystemOrder; }

  void FixedStep(float dt) override;
  void Update() override;
  void LateUpdate() override;
  void ManualUpdate(float dt);

  void Add(std::shared_ptr<Tween> t);
  // Every running tween that matches `id`; returns how many ended.
  int Kill(const TweenId& id, bool complete);
  int KillAll(bool complete);
  bool IsTweening(const TweenId& id) const;
  // Running tweens and sequences (parts of sequences not counted).
  int ActiveCount() const;

 private:
  void Run(UpdateType type, float dt, float unscaledDt);
  void Compact();

  std::vector<std::shared_ptr<Tween>> tweens_;
  int depth_ = 0;
};

}  // namespace engine
