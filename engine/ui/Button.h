#pragma once
// A pressable element. A touch that goes down on the button (its own graphic or one below it, the
// topmost hit) and comes up over the same button clicks it; while the finger is held on it the button
// is drawn at pressedScale (0.95). A touch that starts on a button is "over the user interface", so the
// game does not take it as a tap. Dragging a scroll view that holds the button cancels the press.
//
// Press() does what a tap does, for bots and tests: onClick runs when the button is interactable
// (enabled, active, `interactable`, and every CanvasGroup above interactable).
#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace engine {

class RectTransform;

class Button : public Component {
 public:
  Event<> onClick;
  bool interactable = true;
  float pressedScale = 0.95f;

  bool IsInteractable() const;
  // Clicks when interactable; returns whether onClick ran.
  bool Press();
  // Times onClick ran (taps and Press()).
  int ClickCount() const { return clickCount_; }
  bool IsPressed() const { return pressedBy_ > 0; }

  // Pressed feedback, driven by the UI system's touch routing (one count per finger held on it).
  void AddPressed();
  void RemovePressed();

  void OnDisable() override;

 private:
  void ApplyFeedback();
  int clickCount_ = 0;
  int pressedBy_ = 0;
};

}  // namespace engine
