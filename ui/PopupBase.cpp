/*
 * Opens and closes a popup with scale tweens and calls the hooks around them: OnShowing and
 * OnHiding at the start, OnShown and OnHidden when the tween completes. Being covered by another
 * popup and coming back skip the tweens.
 */
#include "ui/PopupBase.h"

#include "engine/anim/Tweens.h"
#include "engine/core/GameObject.h"
#include "ui/PopupManager.h"

namespace Corvane {

bool PopupBase::IsActive() const { return IsAlive() && GetGameObject().ActiveSelf(); }

void PopupBase::Open() {
  GetGameObject().SetActive(true);
  OnShowing();
  engine::Transform& t = GetTransform();
  // Open may come while a closing tween still runs; left alive, that tween would switch the popup
  // off again when it completed.
  engine::Tweens::Kill(&t);
  t.SetLocalScale(engine::Vector3(ClosedScale, ClosedScale, ClosedScale));
  engine::Ref<PopupBase> self(this);
  engine::Tweens::Scale(t, 1.0f, AnimSeconds)
      .SetEase(engine::Ease::OutBack)
      .SetUpdate(true)
      .OnComplete([self] {
        if (PopupBase* p = self.Get()) p->OnShown();
      });
}

void PopupBase::Close() {
  OnHiding();
  engine::Transform& t = GetTransform();
  engine::Tweens::Kill(&t);
  t.SetLocalScale(engine::Vector3(1, 1, 1));
  engine::Ref<PopupBase> self(this);
  engine::Tweens::Scale(t, ClosedScale, AnimSeconds)
      .SetEase(engine::Ease::InBack)
      .SetUpdate(true)
      .OnComplete([self] {
        PopupBase* p = self.Get();
        if (!p) return;
        // Inactive before the hook and the manager run, so both already see IsActive as false.
        // Until this point the closing popup still counts as active.
        p->GetGameObject().SetActive(false);
        p->OnHidden();
        if (PopupManager* m = p->manager.Get()) m->OnPopupClosed(p);
      });
}

void PopupBase::InitClose() { GetGameObject().SetActive(false); }

void PopupBase::HideOnOverlay() {
  GetGameObject().SetActive(false);
  OnHidden();
}

void PopupBase::ReturnFromOverlay() {
  GetGameObject().SetActive(true);
  OnShown();
}

WaitObject PopupBase::WaitUntilClosed() {
  engine::Ref<PopupBase> self(this);
  return WaitObject::Until([self] { return !self || !self->IsActive(); });
}

}  // namespace Corvane
