#pragma once
// A small dialog over the screens. Open pops it in (scale 0.85 -> 1 in 0.1 s, ease out back) and
// Close pops it out (1 -> 0.85, ease in back) before it becomes inactive and tells its manager.
// The animations run on real time so dialogs still work while the game is paused.
#include "corvane/OstrinWait.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace Corvane {

class PopupManager;

class PopupBase : public engine::Component {
 public:
  bool canCloseByBackKey = true;
  engine::Ref<PopupManager> manager;

  virtual void OnShowing() {}
  virtual void OnShown() {}
  virtual void OnHiding() {}
  virtual void OnHidden() {}

  bool IsActive() const;
  void Open();
  void Close();
  // Inactive at once, no hooks.
  void InitClose();
  // Covered by a newer popup: inactive, OnHidden.
  void HideOnOverlay();
  // The popup above closed: active again, OnShown (no opening animation).
  void ReturnFromOverlay();
  // Ends once the popup is no longer active (also when it has been destroyed).
  WaitObject WaitUntilClosed();

  static constexpr float AnimSeconds = 0.1f;
  static constexpr float ClosedScale = 0.85f;
};

}  // namespace Corvane
