#pragma once
// The pre-play face of the in-game screen: shown while the cheerleader waits at the start, with the
// level title, the objectives panel, the daily gift, shop and settings buttons and the tap hint.
// Its buttons do nothing once the run has begun; they fade out while a popup is open.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
class CanvasGroup;
}  // namespace engine
class LevelQuestDrawer;
class UIStateAnimator;

class GamePreplay : public engine::Component {
 public:
  // Raised when the face is shown / leaves (the native campaign view toggles on them).
  static engine::Event<> LevelStarted;
  static engine::Event<> LevelEnded;

  // States "in" and "out", trigger "out".
  engine::Ref<UIStateAnimator> anim;
  engine::Ref<engine::CanvasGroup> dynamicCanvasGroup;
  engine::Ref<LevelQuestDrawer> questDrawer;
  engine::Ref<engine::GameObject> newsDot;
  std::vector<engine::Ref<engine::GameObject>> firstLevelHides;

  void Show(bool on);
  void InstantHide();
  bool IsActive() const { return isActive_; }
  // The "out" animation has played to its end.
  bool IsOut() const;
  // Whether the objectives panel is up.
  bool IsObjectivesShown() const;

  // Buttons.
  void OnObjectivesPressed();
  void OnDailyGiftPressed();
  void OnShopPressed();
  void OnSettingsPressed();

  void OnEnable() override;
  void Update() override;

  // The buttons are inert: the current cheerleader has begun her run.
  static bool ButtonsLocked();

 private:
  void ShowQuestDrawer();
  void RefreshNewsDot();
  bool isActive_ = false;
};
