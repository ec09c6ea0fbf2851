#pragma once
// The in-run face of the in-game screen: zone or bonus title, level bar and objective bar.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine
class Cheerleader;

class GameMain : public engine::Component {
 public:
  engine::Ref<engine::GameObject> content;
  engine::Ref<engine::Text> zoneText;
  engine::Ref<engine::GameObject> bonusZoneText;
  engine::Ref<engine::GameObject> levelBar;
  engine::Ref<engine::GameObject> objectiveBar;

  void Show(bool on);
  bool IsShown() const { return shown_; }
  void Setup();
  void OnCheerCreated(Cheerleader* cheer);
  void OnCheerStacked(Cheerleader* cheer);

 private:
  bool shown_ = false;
};
