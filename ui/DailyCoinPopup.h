#pragma once
// Shown when the daily coin has been paid (the coins are already in the balance). Claiming flies
// coins into the counter and closes the popup.
#include <optional>
#include <string>

#include "engine/core/Object.h"
#include "ui/PopupBase.h"

namespace engine {
class Button;
}  // namespace engine
namespace Corvane {
class TextSetter;
}

class DailyCoinPopup : public Corvane::PopupBase {
 public:
  engine::Ref<Corvane::TextSetter> titleText;
  // Template filled with the amount.
  engine::Ref<Corvane::TextSetter> valueText;
  engine::Ref<engine::Button> claimBtn;

  void OnShowing() override;
  void OnHidden() override;
  void SetTitle(const std::string& text);
  void SetCoinAmount(int amount);
  void OnClaimPressed();

  const std::string& ShownTitle() const { return shownTitle_; }
  int CoinAmount() const { return coin_; }
  bool Claimed() const { return claimed_; }
  // Coins already in the store that have not landed in the HUD's counter yet (0 once they have, or
  // while the popup is closed): the counter leaves them out until they land.
  int CoinsNotLanded() const { return IsActive() && !landed_ ? coin_ : 0; }

  // Coins that fly for an amount: the whole part of amount x 0.75, limited to 4..20.
  static int FlightCoinCount(int amount);
  // Coins of the last claim's flight.
  int FlightCoins() const { return flightCoins_; }

 private:
  std::optional<std::string> titleTextStr_;
  std::string shownTitle_;
  int coin_ = 0;
  bool claimed_ = false;
  bool landed_ = true;
  int flightCoins_ = 0;
};
