// A coin is paid once per run through the cheerleader's own pickup path, and again in the next run.
#include "../level/LevelFixture.h"
#include "cheer/CheerBodypart.h"
#include "economy/GamePrefs.h"
#include "engine/physics/SphereCollider.h"
#include "game/GameController.h"
#include "track/Coin.h"

using namespace leveltest;
using engine::Vector3;

namespace {

// A body part of the current cheerleader touching the coin, as the physics delivers it.
void Touch(LevelRoot& root, Coin& coin, int times) {
  // Looked up again on each call, since the current cheerleader can differ after NextRound. A
  // failed ASSERT leaves this helper but not the test that called it.
  Cheerleader* cheer = root.currentCheerleader.Get();
  ASSERT_NE(cheer, nullptr);
  cheer->hasBegun = true;
  auto* go = engine::GameObject::Create("LeftHand", &cheer->GetTransform());
  go->AddComponent<engine::SphereCollider>()->SetRadius(0.1f);
  auto* part = go->AddComponent<CheerBodypart>();
  engine::Collider* coinCollider = coin.GetGameObject().GetComponent<engine::Collider>();
  ASSERT_NE(coinCollider, nullptr);
  // The handler is called directly, so no physics step is needed and the number of touches is
  // exact.
  for (int i = 0; i < times; ++i) part->OnTriggerEnter(*coinCollider);
}

}  // namespace

TEST_F(LevelTest, ACoinIsPaidOncePerRunAndAgainInTheNext) {
  auto coins = std::make_unique<CoinConfig>();
  // A start of 5 without a clamp makes one coin worth 5, the unit in which paidSoFar grows below.
  coins->freeCoin.start = 5;
  coins->freeCoin.clampType = IncrementValue::ClampType::None;
  CoinConfig::SetInstance(std::move(coins));
  WriteBasicMap();
  auto* gc = engine::GameObject::Create("Game")->AddComponent<GameController>();
  LevelRoot* root = StartLevel(MakeLevel("Basic", Pyramid6(), 3));
  gc->activeRoot.Reset(root);
  root->StartPlaying();
  ASSERT_EQ(root->cachedCoins.size(), 2u);
  Coin* coin = root->cachedCoins[0].Get();
  const int start = GamePrefs::Coin();

  struct Step {
    const char* what;
    bool nextRun;
    int touches;
    int paidSoFar;
  };
  // The sums run on across the steps: 1 touch pays 5, 3 more in the same run add nothing, and the
  // next two runs add 5 each, giving 10 and 15.
  const Step steps[] = {
      {"first touch of the run", false, 1, 5},
      {"touched again in the same run (three parts)", false, 3, 5},
      {"the next run finds it back and pays it", true, 2, 10},
      {"and the one after", true, 1, 15},
  };
  for (const Step& s : steps) {
    if (s.nextRun) {
      // The coin pointer from the first run stays in use, so NextRound has to bring back the same
      // object with IsEaten cleared.
      root->NextRound();
      EXPECT_FALSE(coin->IsEaten) << s.what;
    }
    Touch(*root, *coin, s.touches);
    EXPECT_TRUE(coin->IsEaten) << s.what;
    EXPECT_EQ(GamePrefs::Coin() - start, s.paidSoFar) << s.what;
  }
}
