#pragma once
// The coin counter: shows a display value that counts toward its target at runSpeed coins per
// second, never longer than maxRunTime; the text is the display rounded half to even.
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class RectTransform;
}

namespace Corvane {

class TextSetter;

class CoinCorner : public engine::Component {
 public:
  // Where coin flights land.
  engine::Ref<engine::RectTransform> rt;
  // Template filled with the shown count.
  engine::Ref<TextSetter> coinText;
  float runSpeed = 20.0f;
  float maxRunTime = 1.5f;

  // Stops the count; target and display = the value given, else the stored balance.
  void ResetValue(std::optional<int> overrideValue = std::nullopt);
  void ShiftCoin(int delta);
  bool IsRunning() const;

  float TargetCoin() const { return targetCoin_; }
  float DisplayCoin() const { return displayCoin_; }
  // The number the counter shows now.
  int DisplayedValue() const;
  // The whole number shown for a display value: nearest, halves to even (100.5 -> 100, 101.5 -> 102).
  static int RoundHalfEven(float v);
  // Seconds a count from `from` to `to` takes.
  float RunTime(float from, float to) const;

 private:
  void SetDisplay(float v);
  float targetCoin_ = 0;
  float displayCoin_ = 0;
};

}  // namespace Corvane
