/*
 * Subscribes the doll's Solidify to its animator's enabled state and puts the parts in their start
 * pose once. OnEnable arms that reset and the next FixedUpdate carries it out; later enables do
 * nothing.
 */
#include "corvane/DollAnimatorLink.h"

#include "engine/core/Transform.h"

namespace Corvane {

DollAnimatorLink::~DollAnimatorLink() {
  if (auto* a = animator_.Get()) a->EnabledChanged().Remove(token_);
}

void DollAnimatorLink::Bind(Doll* doll, engine::Animator* animator) {
  // token_ holds a single subscription, so the old one must go before it is overwritten.
  if (auto* a = animator_.Get()) a->EnabledChanged().Remove(token_);
  doll_.Reset(doll);
  animator_.Reset(animator);
  if (!animator) return;
  engine::Ref<Doll> d(doll);
  token_ = animator->EnabledChanged().Add([d](bool on) {
    if (Doll* dl = d.Get()) dl->Solidify(on);
  });
}

void DollAnimatorLink::OnEnable() {
  if (!restDone_) restPending_ = true;
}

void DollAnimatorLink::FixedUpdate() {
  if (!restPending_) return;
  restPending_ = false;
  // Set before the doll is checked, so a missing doll uses up the one reset too.
  restDone_ = true;
  Doll* d = doll_.Get();
  if (!d) return;
  for (const auto& p : d->bodyparts) {
    if (!p) continue;
    engine::Transform& t = p->GetTransform();
    t.SetLocalPosition(p->startPosition);
    t.SetLocalRotation(p->startRotation);
  }
}

}  // namespace Corvane
