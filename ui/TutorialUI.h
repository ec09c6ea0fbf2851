#pragma once
// The tutorial prompt over the play area: "hold to flip" while a run of the first level is on. Two
// prompt objects, one shown at a time, and a row of tap prompts that every showing hides.
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "ui/UIBase.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

class TutorialUI : public UIBase<TutorialUI> {
 public:
  engine::Ref<engine::GameObject> flipRequireOn;
  engine::Ref<engine::GameObject> flipRequireOff;
  engine::Ref<engine::GameObject> tapsRoot;
  std::vector<engine::Ref<engine::GameObject>> tapEntries;
  engine::Vector2 tapsSizeRange{1.0f, 1.3f};

  void OnShowing() override;
  void ShowRequireFlip(bool flip);
  void HideRequireFlip();

  // The screen with its prompts under `parent`, hidden.
  static TutorialUI* Build(engine::Transform* parent);
};
