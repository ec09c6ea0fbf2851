// The win screens on the real game: the reward sequence with its coin flight into the counter, the
// offer decision, the multiplier, the first level's plain continue and the bonus screen leaving once.
#include "../ScenarioFixture.h"

#include "cheer/Cheerleader.h"
#include "corvane/TextSetter.h"
#include "economy/CoinConfig.h"
#include "economy/GamePrefs.h"
#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "game/GameController.h"
#include "game/LevelRoot.h"
#include "ui/CoinCorner.h"
#include "ui/CoinFlyUI.h"
#include "ui/GameUI.h"
#include "ui/GameWonUI.h"
#include "ui/StackResult.h"

namespace {

class WinScreens : public Scenario {
 protected:
  void BootAt(int lastFinished, Application::Options o = {}) {
    o.sdk.fetchDelaySeconds = 0.0f;
    app = std::make_unique<Application>();
    eng = std::make_unique<engine::Engine>();
    std::string error;
    ASSERT_TRUE(app->Start(o, &error)) << error;
    GamePrefs::SetLastFinishedLevel(lastFinished);
    ASSERT_GE(StepUntil([this] { return Cheer() != nullptr; }, 300), 0);
  }
  GameController* gc() { return GameController::Current(); }
  LevelRoot* Root() { return gc() ? gc()->activeRoot.Get() : nullptr; }
  Cheerleader* Cheer() { return Root() ? Root()->currentCheerleader.Get() : nullptr; }
  // Stacks every remaining place with a gold medal and continues until the win screen is up.
  void WinWithGold() {
    int guard = 0;
    while (gc()->gameState == GameController::State::Playing && ++guard < 12) {
      Cheerleader* cheer = Cheer();
      ASSERT_NE(cheer, nullptr);
      cheer->medal = MedalType::Gold;
      Root()->OnCheerStacked(cheer);
      StackResult* banner = GameUI::Current()->stackResult.Get();
      ASSERT_GE(StepUntil([banner] { return banner->IsContinueAvailable(); }, 600), 0);
      banner->OnContinuePressed();
    }
  }
};

TEST_F(WinScreens, CardPopsInAndCoinsFlyIntoTheCounterBeforeTheContinueButton) {
  BootAt(2);
  WinWithGold();
  GameWonUI* won = GameWonUI::Current();
  ASSERT_TRUE(won->IsShown());
  const int reward = won->LevelReward();
  ASSERT_GT(reward, 0);
  Corvane::CoinCorner* corner = won->coinCorner.Get();
  EXPECT_EQ(corner->TargetCoin(), GamePrefs::Coin() - reward) << "the counter starts from the balance before";
  Step(15);
  EXPECT_FLOAT_EQ(won->container->GetTransform().LocalScale().x, 1.0f);
  CoinFlyUI* fly = CoinFlyUI::Current();
  ASSERT_NE(fly, nullptr);
  int most = 0;
  const int landed = StepUntil([&] {
    most = std::max(most, fly->FlyingCount());
    return corner->TargetCoin() == GamePrefs::Coin();
  }, 300);
  ASSERT_GE(landed, 0);
  EXPECT_EQ(most, 10) << "ten coins were in the air";
  EXPECT_LT(fly->FlyingCount(), 10) << "the first has landed when the counter moves";
}

}  // namespace
