#pragma once
// The shop screen: the shop body, the level number, the back button and key, and the drag across
// the scene that turns the cheerleader.
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "ui/UIBase.h"

namespace engine {
class GameObject;
struct Finger;
}  // namespace engine
namespace Corvane {
class TextSetter;
}
class ShopMain;

class ShopUI : public UIBase<ShopUI> {
 public:
  // Degrees the cheerleader turns per unit of horizontal finger movement (screen reference units).
  static constexpr float TurnDegreesPerUnit = -0.2f;

  engine::Ref<engine::GameObject> background;
  engine::Ref<ShopMain> shop;
  engine::Ref<Corvane::TextSetter> levelText;

  void OnShowing() override;
  void OnHidden() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void OnBackPressed();
  bool HasFinger() const { return finger_ >= 0; }

 private:
  void OnFingerMove(engine::Finger& f);
  void OnFingerUp(engine::Finger& f);
  void Unsubscribe();

  int finger_ = -1;
  engine::Event<>::Token backKeyToken_ = 0;
  unsigned long long moveToken_ = 0, upToken_ = 0;
};
