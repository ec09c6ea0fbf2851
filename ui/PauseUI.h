#pragma once
// Shown when the application comes back during a paused run; the game stays frozen until resume.
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "ui/UIBase.h"

namespace engine {
class GameObject;
}

class PauseUI : public UIBase<PauseUI> {
 public:
  engine::Ref<engine::GameObject> mainContent;

  void OnShowing() override;
  void OnShown() override;
  void OnApplicationFocus(bool focus) override;
  void OnResumePressed();
  bool IsResuming() const { return pendingResume_.IsRunning(); }

  static constexpr float ResumeSeconds = 0.5f;

 private:
  engine::RoutineHandle pendingResume_;
};
