/*
 * Keeps the open popups as a stack in shownPopups, newest last, with only the top one meant to be
 * active. ShowPopup hides the current top and opens the new one; when a popup's closing tween ends
 * it calls OnPopupClosed, which removes it and brings back the one beneath. Both then call
 * CheckBackground, which keeps the dimming on for as long as the stack holds a popup.
 */
#include "ui/PopupManager.h"

#include <algorithm>

#include "engine/anim/Tweens.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "services/AppHelper.h"

namespace Corvane {

void PopupManager::Awake() {
  // The laid-out alpha has to be read now, because the fade in CheckBackground later overwrites it
  // in the image.
  if (engine::GameObject* bg = background.Get())
    if (auto* image = bg->GetComponent<engine::Image>()) bgAlpha = image->color.a;
  RecachePopups();
  InitCloseAll();
  backKeyToken_ = AppHelper::OnBackKeyPressed.Add([this] { OnBackKeyPressed(); });
}

void PopupManager::OnDestroy() {
  if (backKeyToken_) AppHelper::OnBackKeyPressed.Remove(backKeyToken_);
  backKeyToken_ = 0;
}

PopupBase* PopupManager::CurrentPopup() const {
  // Goes from the newest down and passes over popups that have been destroyed.
  for (auto it = shownPopups.rbegin(); it != shownPopups.rend(); ++it)
    if (PopupBase* p = it->Get()) return p;
  return nullptr;
}

void PopupManager::RecachePopups() {
  cachedPopups.clear();
  for (PopupBase* p : GetGameObject().GetComponentsInChildren<PopupBase>(true))
    cachedPopups.emplace_back(p);
}

void PopupManager::InitCloseAll() {
  for (auto& p : cachedPopups)
    if (PopupBase* popup = p.Get()) popup->InitClose();
  if (engine::GameObject* bg = background.Get()) bg->SetActive(false);
  backgroundAlpha_ = 0;
  backgroundShown_ = false;
}

bool PopupManager::IsShown(PopupBase* popup) const {
  return std::any_of(shownPopups.begin(), shownPopups.end(), [&](auto& r) { return r.Get() == popup; });
}

void PopupManager::ShowPopup(PopupBase* popup, bool& opening) {
  // A popup already in the stack is refused even when another covers it, so it can't be entered
  // twice.
  if (!popup || IsShown(popup)) {
    opening = false;
    return;
  }
  if (PopupBase* top = CurrentPopup()) top->HideOnOverlay();
  // Close reports back through this reference; without it the popup would stay in the stack after
  // closing.
  popup->manager.Reset(this);
  popup->Open();
  shownPopups.emplace_back(popup);
  CheckBackground();
  opening = true;
}

void PopupManager::OnPopupClosed(PopupBase* popup) {
  if (!popup || !IsShown(popup)) return;
  shownPopups.erase(std::remove_if(shownPopups.begin(), shownPopups.end(), [](auto& r) { return !r; }),
                    shownPopups.end());
  // Has to be known before the popup is removed. With A under B, closing B brings A back, while
  // closing A leaves B as it is.
  const bool wasTop = CurrentPopup() == popup;
  shownPopups.erase(std::remove_if(shownPopups.begin(), shownPopups.end(), [&](auto& r) { return r.Get() == popup; }),
                    shownPopups.end());
  if (wasTop)
    if (PopupBase* under = CurrentPopup()) under->ReturnFromOverlay();
  CheckBackground();
}

bool PopupManager::IsBackgroundShown() const { return backgroundShown_; }

void PopupManager::CheckBackground() {
  const bool want = CurrentPopup() != nullptr;
  // A second popup over the first changes nothing here, so the dimming does not fade in again.
  if (want == IsBackgroundShown()) return;
  engine::Tweens::Kill(engine::TweenId(this, "bg"));
  backgroundShown_ = want;
  if (engine::GameObject* bg = background.Get()) bg->SetActive(want);
  if (!want) {
    backgroundAlpha_ = 0;
    return;
  }
  backgroundAlpha_ = 0;
  engine::Image* image = background ? background->GetComponent<engine::Image>() : nullptr;
  // Starts transparent, so the full dimming does not flash before the tween's first step.
  if (image) image->color.a = 0;
  engine::Ref<engine::Image> imageRef(image);
  // The fade runs on real time, as the popups do, so it also works while the game is paused. Its
  // callback writes to this manager, hence the link to it.
  engine::Tweens::Float(0.0f, bgAlpha, 0.2f,
                        [this, imageRef](float a) {
                          backgroundAlpha_ = a;
                          if (engine::Image* i = imageRef.Get()) i->color.a = a;
                        })
      .SetId(engine::TweenId(this, "bg"))
      .SetUpdate(true)
      .SetLink(this);
}

void PopupManager::OnBackKeyPressed() {
  PopupBase* top = CurrentPopup();
  if (!top || !top->canCloseByBackKey) return;
  top->Close();
  // Reported only when a popup has taken the key.
  AppHelper::BackKeyUsed();
}

}  // namespace Corvane
