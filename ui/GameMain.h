#pragma once
// The in-run face of the in-game screen: zone or bonus title, level bar and objective bar.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
}  // namespace engine
namespace Corvane {
class TextSetter;
}
class Cheerleader;
class LevelBar;
class ObjectiveBar;

class GameMain : public engine::Component {
 public:
  engine::Ref<engine::GameObject> content;
  // Template with the zone number.
  engine::Ref<Corvane::TextSetter> zoneText;
  engine::Ref<engine::GameObject> bonusZoneText;
  engine::Ref<LevelBar> levelBar;
  engine::Ref<ObjectiveBar> objectiveBar;

  void Show(bool on);
  bool IsShown() const { return shown_; }
  void Setup();
  void OnCheerCreated(Cheerleader* cheer);
  void OnCheerStacked(Cheerleader* cheer);

 private:
  bool shown_ = false;
};
