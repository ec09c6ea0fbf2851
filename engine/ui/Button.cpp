/*
 * Turns presses into clicks behind one interactable check, and sets the RectTransform's feedback
 * scale from a count of held fingers, so the pressed look lasts until the last finger leaves.
 */
#include "engine/ui/Button.h"

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

namespace engine {

bool Button::IsInteractable() const {
  return interactable && IsActiveAndEnabled() && CanvasGroup::EffectiveInteractable(GetGameObject());
}

bool Button::Press() {
  if (!IsInteractable()) return false;
  ++clickCount_;
  onClick.Invoke();
  return true;
}

void Button::AddPressed() {
  ++pressedBy_;
  ApplyFeedback();
}

void Button::RemovePressed() {
  // A release that arrives after OnDisable zeroed the count must not make it negative.
  if (pressedBy_ > 0) --pressedBy_;
  ApplyFeedback();
}

void Button::ApplyFeedback() {
  if (RectTransform* rt = GetGameObject().GetComponent<RectTransform>())
    rt->SetFeedbackScale(pressedBy_ > 0 ? pressedScale : 1.0f);
}

void Button::OnDisable() {
  pressedBy_ = 0;
  ApplyFeedback();
}

}  // namespace engine
