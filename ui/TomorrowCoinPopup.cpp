#include "ui/TomorrowCoinPopup.h"

#include "economy/GamePrefs.h"
#include "engine/ui/Text.h"

void TomorrowCoinPopup::OnShowing() {
  shownAmount = GamePrefs::DailyCoin();
  if (engine::Text* t = valueText.Get()) t->text = std::to_string(shownAmount);
}
