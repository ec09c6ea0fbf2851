#pragma once
// Keeps an animated ragdoll on its animator's path: while the animator plays, every part is placed
// by code (kinematic) and follows the clip; when the animator is switched off the parts become
// simulated and physics takes over from the pose they are in.
//
// It also holds the body in its rest pose for the physics step that builds the joints (the first
// step after the body first comes to life), so the joints' rest frames match the parts' start
// rotations even when the animator has already written a frame.
#include "corvane/Doll.h"
#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"

namespace Corvane {

class DollAnimatorLink : public engine::Component {
 public:
  ~DollAnimatorLink() override;
  // Call before the body is activated, so the animator's first enable is seen.
  void Bind(Doll* doll, engine::Animator* animator);

  void OnEnable() override;
  void FixedUpdate() override;

 private:
  engine::Ref<Doll> doll_;
  engine::Ref<engine::Animator> animator_;
  engine::Event<bool>::Token token_ = 0;
  bool restPending_ = false;
  bool restDone_ = false;
};

}  // namespace Corvane
