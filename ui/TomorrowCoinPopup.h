#pragma once
// Opened from the daily gift button when no daily coin is due: shows what the next one will pay.
#include "engine/core/Object.h"
#include "ui/PopupBase.h"

namespace Corvane {
class TextSetter;
}

class TomorrowCoinPopup : public Corvane::PopupBase {
 public:
  // Template filled with the amount of the next daily coin.
  engine::Ref<Corvane::TextSetter> valueText;
  int shownAmount = 0;
  void OnShowing() override;
  void OnClosePressed();
};
