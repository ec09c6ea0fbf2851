// The HUD's coin counter against the store: once the coins of the launch's daily coin have landed
// the counter shows the stored balance, not the daily coin a second time.
#include "ScenarioFixture.h"
#include "app/Bot.h"
#include "economy/GamePrefs.h"
#include "game/FlowRules.h"
#include "game/GameController.h"
#include "ui/CoinCorner.h"
#include "ui/DailyCoinPopup.h"
#include "ui/GameUI.h"
#include "ui/PopupManager.h"
#include "ui/UIController.h"

namespace {

class CoinCounter : public Scenario {
 protected:
  static Corvane::CoinCorner* Corner() {
    GameUI* ui = GameUI::Current();
    return ui ? ui->coinCorner.Get() : nullptr;
  }
  static DailyCoinPopup* Daily() {
    UIController* ui = UIController::Current();
    Corvane::PopupManager* p = ui ? ui->popupManager.Get() : nullptr;
    return p ? p->FindPopup<DailyCoinPopup>() : nullptr;
  }
};

TEST_F(CoinCounter, ShowsTheStoredBalanceAfterTheLaunchDailyCoin) {
  Boot(Application::Options{});
  GamePrefs::SetLastFinishedLevel(0);  // a daily coin is due at launch after the first win
  GamePrefs::SetCoin(80);
  GamePrefs::SetDailyCoinLastReceived(FlowRules::DaysSinceEpoch(Clock::Now()) - 2);
  ASSERT_GE(StepUntil([] {
              GameController* gc = GameController::Current();
              return gc && gc->gameState == GameController::State::Playing && Daily() && Daily()->IsActive();
            }),
            0)
      << "the daily coin popup never came up";
  const int daily = Daily()->CoinAmount();
  ASSERT_GT(daily, 0);
  EXPECT_EQ(GamePrefs::Coin(), 80 + daily);
  Step(30);
  ASSERT_NE(Corner(), nullptr);
  EXPECT_EQ(Corner()->DisplayedValue(), 80) << "the daily coin has not landed before it is claimed";

  PlayerAction claim;
  claim.kind = PlayerAction::Kind::Press;
  claim.button = "daily.claim";
  ASSERT_TRUE(Bot::Apply(claim));
  Step(60 * 5);  // the flight and the count-up
  EXPECT_FALSE(Corner()->IsRunning());
  EXPECT_EQ(Corner()->DisplayedValue(), GamePrefs::Coin()) << "the counter shows what the store holds";
}

}  // namespace
