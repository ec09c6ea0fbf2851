#pragma once
// One medal of the objective bar: the flips the medal needs until she reaches it, then the lit
// medal, which punches once as it lights.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "game/MedalType.h"

namespace engine {
class GameObject;
class Image;
}  // namespace engine
namespace Corvane {
class TextSetter;
}

class ObjectiveBarGroup : public engine::Component {
 public:
  MedalType medal = MedalType::Bronze;
  engine::Ref<engine::GameObject> punchRoot;
  engine::Ref<engine::Image> medalOutline;
  engine::Ref<engine::GameObject> medalNonAcquired;
  engine::Ref<engine::GameObject> medalAcquired;
  engine::Color acquiredColor = engine::Color::White();
  engine::Color nonAcquiredColor = engine::Color::Black();
  engine::Ref<Corvane::TextSetter> acquireCounter;

  int currentValue() const { return currentValue_; }
  bool isAcquired() const { return isAcquired_; }
  // Punches started so far (each lighting punches once).
  int PunchCount() const { return punchCount_; }

  void SetAcquireCount(int i);
  void SetAcquired(bool acq);
  void Punch();

  static constexpr float PunchAmount = 0.4f;
  static constexpr float PunchSeconds = 0.5f;
  static constexpr int PunchVibrato = 7;

  void OnEnable() override { StopPunch(); }
  void OnDisable() override { StopPunch(); }

 private:
  void StopPunch();
  int currentValue_ = 0;
  bool isAcquired_ = false;
  int punchCount_ = 0;
};
