/*
 * Shows one medal's count and pops it in: PrepareForShow shrinks the scale root to zero, then
 * PopIn grows it back.
 */
#include "ui/WinMedalAward.h"

#include "corvane/TextSetter.h"
#include "engine/anim/Tweens.h"
#include "engine/core/GameObject.h"

void WinMedalAward::SetValueAndVisibility(int count) {
  currentCount_ = count;
  if (Corvane::TextSetter* t = valueText.Get()) t->SetValues(count);
  // Zero hides the whole award, not just scaleRoot, so it is out of the row.
  GetGameObject().SetActive(count > 0);
}

void WinMedalAward::PrepareForShow() {
  if (engine::GameObject* r = scaleRoot.Get()) r->GetTransform().SetLocalScale(engine::Vector3(0, 0, 0));
}

engine::TweenHandle WinMedalAward::PopIn() {
  engine::GameObject* r = scaleRoot.Get();
  if (!r) return engine::TweenHandle();
  return engine::Tweens::Scale(r->GetTransform(), 1.0f, PopSeconds).SetEase(engine::Ease::OutBack);
}
