/*
 * Shows one medal as either a flip counter or a lit picture, and plays the scale punch on
 * punchRoot. StopPunch is the common reset, run before each punch and whenever the component is
 * enabled or disabled.
 */
#include "ui/ObjectiveBarGroup.h"

#include "corvane/TextSetter.h"
#include "engine/anim/Tweens.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"

void ObjectiveBarGroup::SetAcquireCount(int i) {
  currentValue_ = i;
  if (Corvane::TextSetter* t = acquireCounter.Get()) t->SetValues(i);
}

void ObjectiveBarGroup::SetAcquired(bool acq) {
  isAcquired_ = acq;
  if (engine::Image* o = medalOutline.Get()) o->color = acq ? acquiredColor : nonAcquiredColor;
  if (engine::GameObject* g = medalAcquired.Get()) g->SetActive(acq);
  if (engine::GameObject* g = medalNonAcquired.Get()) g->SetActive(!acq);
  if (Corvane::TextSetter* t = acquireCounter.Get()) t->GetGameObject().SetActive(!acq);
}

void ObjectiveBarGroup::StopPunch() {
  engine::GameObject* root = punchRoot.Get();
  if (!root) return;
  engine::Tweens::Kill(&root->GetTransform());
  // A punch stopped half way can leave the scale at 1.2, say; without this the next one would
  // start from there.
  root->GetTransform().SetLocalScale(engine::Vector3(1, 1, 1));
}

void ObjectiveBarGroup::Punch() {
  StopPunch();
  engine::GameObject* root = punchRoot.Get();
  if (!root) return;
  // Counted only when there is a root to punch.
  ++punchCount_;
  engine::Tweens::PunchScale(root->GetTransform(), engine::Vector3(PunchAmount, PunchAmount, PunchAmount), PunchSeconds,
                             PunchVibrato, 1.0f);
}
