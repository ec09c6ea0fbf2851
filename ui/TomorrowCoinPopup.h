#pragma once
// Opened from the daily gift button when no daily coin is due: shows what the next one will pay.
#include "engine/core/Object.h"
#include "ui/PopupBase.h"

namespace engine {
class Text;
}

class TomorrowCoinPopup : public Corvane::PopupBase {
 public:
  engine::Ref<engine::Text> valueText;
  int shownAmount = 0;
  void OnShowing() override;
  void OnClosePressed() { Close(); }
};
