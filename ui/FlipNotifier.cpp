/*
 * Plays the pop-up as one tween sequence per notifier, kept under SequenceId so that Show, Clear
 * and OnDestroy can each stop it. Show fills the texts, resets the scale and builds the sequence;
 * its last step calls Clear, which switches the root off, and IsShowing reads that active state.
 */
#include "ui/FlipNotifier.h"

#include "corvane/TextSetter.h"
#include "engine/anim/Tweens.h"
#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

void FlipNotifier::Show(int count, const std::string& quote, const engine::Color& col) {
  if (Corvane::TextSetter* c = counter.Get()) c->SetValues(count);
  if (Corvane::TextSetter* t = title.Get()) {
    t->SetValues(quote);
    if (auto* text = t->GetGameObject().GetComponent<engine::Text>()) text->color = col;
  }
  engine::RectTransform* rt = noti.Get();
  if (!rt) return;
  engine::Transform& tr = rt->GetTransform();
  tr.GetGameObject().SetActive(true);
  tr.SetLocalScale(engine::Vector3(0, 0, 0));
  // Without this a second flip, say 0.5 s into the first pop-up, would leave the old sequence
  // running, and its closing steps would hide the new pop-up early.
  engine::Tweens::Kill(SequenceId());
  engine::Tweens::Sequence()
      .SetId(SequenceId())
      .SetLink(this)
      .Append(engine::Tweens::Scale(tr, 1.0f, inTime).SetEase(inCurve))
      .AppendInterval(waitTime)
      .Append(engine::Tweens::Scale(tr, 0.0f, outTime).SetEase(outCurve))
      .AppendCallback([this] { Clear(); });
}

void FlipNotifier::Clear() {
  if (engine::RectTransform* rt = noti.Get()) rt->GetGameObject().SetActive(false);
  engine::Tweens::Kill(SequenceId());
}

bool FlipNotifier::IsShowing() const {
  const engine::RectTransform* rt = noti.Get();
  return rt && rt->GetGameObject().ActiveInHierarchy();
}

void FlipNotifier::OnDestroy() { engine::Tweens::Kill(SequenceId()); }
