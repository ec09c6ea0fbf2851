// Coins, chests and crystals: respawn for every run, the target chest staying gone, the bonus
// flight, and the crystal's shatter.
#include "LevelFixture.h"
#include "corvane/Bodypart.h"
#include "corvane/Doll.h"
#include "economy/GamePrefs.h"
#include "engine/core/Random.h"
#include "game/GameController.h"
#include "track/CaveCrystal.h"
#include "track/Coin.h"
#include "track/CoinChest.h"

using namespace leveltest;
using engine::Vector3;

namespace {

// Walks cachedCoins in order and leaves out references that have gone null, so the result can be
// shorter than the cache. The order matters: the flight test takes the first coin as the near one
// and the second as the far one.
std::vector<Coin*> CoinsOf(LevelRoot& root) {
  std::vector<Coin*> out;
  for (auto& c : root.cachedCoins)
    if (c) out.push_back(c.Get());
  return out;
}

// A cheerleader with a doll whose hip is a body part, so coins can fly to it.
void RegisterCheerWithHip() {
  // The object is built inactive and switched on last, so the hip and its part name are already in
  // place when the components become active.
  engine::Templates::Register("TestCheerHip", [](engine::Transform* parent) {
    auto* go = engine::GameObject::Create("TestCheerHip", parent, false);
    go->AddComponent<Cheerleader>();
    auto* hip = engine::GameObject::Create("Hip", &go->GetTransform());
    hip->GetTransform().SetLocalPosition(Vector3(0, 0.95f, 0));
    hip->AddComponent<Corvane::Bodypart>()->partName = PartName::Hip;
    go->AddComponent<Corvane::Doll>();
    go->SetActive(true);
    return go;
  });
}

}  // namespace

// The base time is distance / 10, scaled by 0.85 to 1.15 and shifted by up to 0.05. For 10 units
// that gives 0.85 - 0.05 = 0.80 up to 1.15 + 0.05 = 1.20. One unit reaches at most 0.165 and is
// raised to 0.2; twenty units take at least 1.65 and are cut to 1.5, so those two results are
// exact for each seed.
TEST_F(LevelTest, BonusFlightDurationsFollowTheDistance) {
  for (uint64_t seed = 1; seed <= 200; ++seed) {
    engine::Random r(seed);
    const float d10 = Coin::BonusFlightDuration(10, r);
    EXPECT_GE(d10, 0.80f - 1e-6f);
    EXPECT_LE(d10, 1.20f + 1e-6f);
    EXPECT_FLOAT_EQ(Coin::BonusFlightDuration(1, r), 0.2f);
    EXPECT_FLOAT_EQ(Coin::BonusFlightDuration(20, r), 1.5f);
  }
  // Two draws in order: spread first, then the jitter.
  engine::Random a(7), b(7);
  // Both generators share a seed, so b replays the draws made inside the call on a. Keep these as
  // separate statements, since swapping them would swap the random values. A distance of 8 yields
  // 0.63 to 0.97, inside the limits, so the formula can be compared without a clamp.
  const float spread = b.Range(0.85f, 1.15f);
  const float jitter = b.Range(-0.05f, 0.05f);
  EXPECT_FLOAT_EQ(Coin::BonusFlightDuration(8, a), 8.0f / 10.0f * spread + jitter);
}

TEST_F(LevelTest, CoinsComeBackForTheNextRun) {
  WriteBasicMap();
  LevelRoot* root = StartLevel(MakeLevel("Basic", Pyramid6(), 3));
  root->StartPlaying();
  std::vector<Coin*> coins = CoinsOf(*root);
  ASSERT_EQ(coins.size(), 2u);
  std::vector<Vector3> places;
  for (Coin* c : coins) places.push_back(c->GetTransform().LocalPosition());
  // Gives the next run something to undo: the key state and its model must both be gone after
  // NextRound.
  coins[0]->SetAsKey(true);
  // One flies away before it is eaten; both are eaten.
  coins[1]->GetTransform().SetPosition(Vector3(3, 3, 3));
  for (Coin* c : coins) c->OnEaten();
  // Being eaten hides the coin's root and also puts the coin back at once, even the one that was
  // moved away. The return to its place does not wait for the next run.
  for (size_t i = 0; i < coins.size(); ++i) {
    EXPECT_TRUE(coins[i]->IsEaten);
    EXPECT_FALSE(coins[i]->root->ActiveSelf());
    ExpectNear(coins[i]->GetTransform().LocalPosition(), places[i]);
  }
  EXPECT_GT(root->fxParent->ChildCount(), 0) << "each coin leaves its effect";

  root->NextRound();
  for (size_t i = 0; i < coins.size(); ++i) {
    EXPECT_FALSE(coins[i]->IsEaten);
    EXPECT_FALSE(coins[i]->IsKey);
    EXPECT_FALSE(coins[i]->IsFlying);
    EXPECT_TRUE(coins[i]->root->ActiveSelf());
    EXPECT_TRUE(coins[i]->modelCoin->ActiveSelf());
    EXPECT_FALSE(coins[i]->modelKey->ActiveSelf());
    ExpectNear(coins[i]->GetTransform().LocalPosition(), places[i]);
  }
  // And they spin: 180 degrees a second about their own up axis.
  const engine::Quaternion before = coins[0]->root->GetTransform().LocalRotation();
  // 30 frames of 1/60 s are half a second, so 180 degrees a second gives 90. The angle carries no
  // sign, so the direction of the spin is not checked.
  Frames(30);
  EXPECT_NEAR(engine::Quaternion::Angle(before, coins[0]->root->GetTransform().LocalRotation()), 90.0f, 1.0f);
}

TEST_F(LevelTest, TargetChestStaysGoneOnceEatenAndAPlainChestStaysVisible) {
  // The first chest sets no isTargetChest and so relies on the default being true; only the plain
  // one states the flag.
  WriteMap("Chests", R"({"theme": "Bonus", "objects": [
      {"type": "CoinChest", "name": "Target", "position": [2, 0, 30]},
      {"type": "CoinChest", "name": "Plain", "position": [-2, 0, 30], "params": {"isTargetChest": false}}]})");
  LevelRoot* root = StartLevel(MakeLevel("Chests", Pyramid6(), 6), 0, LevelType::Bonus);
  std::vector<CoinChest*> chests = root->GetGameObject().GetComponentsInChildren<CoinChest>(true);
  ASSERT_EQ(chests.size(), 2u);
  // The two are told apart by their flag, so the test does not depend on the order in which the
  // search returns them.
  CoinChest* target = chests[0]->isTargetChest ? chests[0] : chests[1];
  CoinChest* plain = target == chests[0] ? chests[1] : chests[0];
  target->OnEaten();
  plain->OnEaten();
  EXPECT_FALSE(target->GetGameObject().ActiveSelf());
  EXPECT_TRUE(plain->GetGameObject().ActiveSelf());
  // Both ways of preparing a run are exercised, and neither may bring the target back. The plain
  // chest stayed active, so the refresh reaches it and clears its eaten state.
  root->NextRound();
  root->SetupDynamics();
  EXPECT_TRUE(target->IsEaten) << "the refresh only finds active edibles";
  EXPECT_FALSE(target->GetGameObject().ActiveSelf());
  EXPECT_FALSE(plain->IsEaten);
}

TEST_F(LevelTest, BonusLandingPaysTheTargetChestOnce) {
  auto coins = std::make_unique<CoinConfig>();
  // With no clamp on the increment, the start value is the payout the test expects: exactly 75.
  coins->bonusChestCoin.start = 75;
  coins->bonusChestCoin.clampType = IncrementValue::ClampType::None;
  CoinConfig::SetInstance(std::move(coins));
  WriteMap("ChestLevel", R"({"theme": "Bonus", "localStackNearest": [0, 0, 30], "objects": [
      {"type": "CoinChest", "position": [2.4, 0, 31]}]})");
  auto* gc = engine::GameObject::Create("Game")->AddComponent<GameController>();
  LevelRoot* root = StartLevel(MakeLevel("ChestLevel", Formation({{0, 0}, {0, 1}, {0, 2}}), 3), 0, LevelType::Bonus);
  gc->activeRoot.Reset(root);
  const int before = GamePrefs::Coin();

  root->NextRound();
  // DoStack is called directly, so the landing and its payment are tested without simulating a
  // jump.
  root->currentCheerleader->DoStack(root->stackLocator.Get());
  EXPECT_EQ(GamePrefs::Coin(), before + 75);
  // The balance must stay at 75 above the start, not reach 150, although the second cheerleader
  // lands just as the first did.
  root->NextRound();
  root->currentCheerleader->DoStack(root->stackLocator.Get());
  EXPECT_EQ(GamePrefs::Coin(), before + 75) << "an eaten chest is not paid again";
}

TEST_F(LevelTest, BonusCoinsFlyToTheHipOnceSheHasPassedThem) {
  // The template is registered and named before the level starts, so that the cheerleader made for
  // the run has a hip to fly to.
  RegisterCheerWithHip();
  templates->cheerleaderTemplate = "TestCheerHip";
  auto coinConfig = std::make_unique<CoinConfig>();
  coinConfig->bonusFreeCoin.start = 3;
  coinConfig->bonusFreeCoin.clampType = IncrementValue::ClampType::None;
  CoinConfig::SetInstance(std::move(coinConfig));
  WriteMap("Flight", R"({"theme": "Bonus", "objects": [
      {"type": "Coin", "name": "Near", "position": [0, 2, 5]},
      {"type": "Coin", "name": "Far", "position": [0, 2, 20]}]})");
  auto* gc = engine::GameObject::Create("Game")->AddComponent<GameController>();
  LevelRoot* root = StartLevel(MakeLevel("Flight", Formation({{0, 0}, {0, 1}, {0, 2}}), 3), 0, LevelType::Bonus);
  gc->activeRoot.Reset(root);
  root->NextRound();
  Cheerleader* cheer = root->currentCheerleader.Get();
  ASSERT_NE(cheer, nullptr);
  std::vector<Coin*> coins = CoinsOf(*root);
  ASSERT_EQ(coins.size(), 2u);
  Coin* nearCoin = coins[0];
  Coin* farCoin = coins[1];

  Frames(2);
  EXPECT_FALSE(nearCoin->IsFlying) << "still ahead of her hip";
  // At z 5.5 she is past the near coin at 5 but well short of the far one at 20, so only one
  // flight may start.
  cheer->GetTransform().SetPosition(Vector3(0, 0, 5.5f));
  Frames(1);
  EXPECT_TRUE(nearCoin->IsFlying);
  EXPECT_FALSE(farCoin->IsFlying);
  // Read after take-off and before arrival. If the coin were paid at launch, the difference below
  // would be 0 instead of 3.
  const int before = GamePrefs::Coin();
  Frames(60);  // at most 1.5 s with the clamp; 5 units take well under one
  EXPECT_TRUE(nearCoin->IsEaten);
  EXPECT_EQ(GamePrefs::Coin(), before + 3) << "paid on arrival";
  ExpectNear(nearCoin->GetTransform().LocalPosition(), nearCoin->startPosition);
  EXPECT_FALSE(farCoin->IsEaten);

  // A coin caught mid-flight by the next run goes back to its own place.
  const Vector3 farPlace = farCoin->GetTransform().LocalPosition();
  // Ten frames are about 0.167 s, less than the shortest flight of 0.2 s, so the coin is sure to
  // be still in the air when the next run begins.
  cheer->GetTransform().SetPosition(Vector3(0, 0, 21));
  Frames(10);
  ASSERT_TRUE(farCoin->IsFlying);
  EXPECT_GT((farCoin->GetTransform().LocalPosition() - farPlace).Magnitude(), 0.01f);
  root->NextRound();
  EXPECT_FALSE(farCoin->IsFlying);
  ExpectNear(farCoin->GetTransform().LocalPosition(), farPlace);
  // The reset must not take the mid-air position as the new start, or the coin would come back in
  // the wrong place in later runs.
  ExpectNear(farCoin->startPosition, farPlace);
}

TEST_F(LevelTest, CrystalShattersOncePerRunAndIsWholeForTheNext) {
  WriteMap("Cave", R"({"theme": "Cave", "objects": [
      {"type": "CaveCrystal", "name": "Crystal", "position": [0, 0, 10]},
      {"type": "CaveCrystal", "name": "Dead", "position": [0, 0, 12], "params": {"disableColliders": true}}]})");
  // The fixture leaves this effect name unset, so it has to be given here before anything
  // shatters.
  templates->caveCrystalFX = "CaveCrystalFX";
  LevelRoot* root = StartLevel(MakeLevel("Cave", Pyramid6(), 3));
  std::vector<CaveCrystal*> crystals = root->GetGameObject().GetComponentsInChildren<CaveCrystal>(true);
  ASSERT_EQ(crystals.size(), 2u);
  CaveCrystal* crystal = crystals[0];
  CaveCrystal* dead = crystals[1];
  auto* solid = crystal->GetGameObject().AddComponent<engine::BoxCollider>();
  // The colliders are added after the level was built, so they are entered into cols by hand for
  // the crystals to switch.
  crystal->cols = {engine::Ref<engine::Collider>(solid)};
  dead->cols = {engine::Ref<engine::Collider>(dead->GetGameObject().AddComponent<engine::BoxCollider>())};

  root->NextRound();
  Cheerleader* cheer = root->currentCheerleader.Get();
  // The collider hangs under the cheerleader, as one of her body parts would. Calling the trigger
  // twice with it stands for several parts touching in the same run.
  auto* part = engine::GameObject::Create("Part", &cheer->GetTransform())->AddComponent<engine::SphereCollider>();
  crystal->OnTriggerEnter(*part);
  crystal->OnTriggerEnter(*part);
  EXPECT_FALSE(crystal->IsWhole());
  EXPECT_FALSE(crystal->model->ActiveSelf());
  EXPECT_FALSE(solid->Enabled());
  EXPECT_EQ(root->fxParent->ChildCount(), 1) << "one shatter for several touches";

  root->NextRound();
  EXPECT_TRUE(crystal->IsWhole());
  EXPECT_TRUE(crystal->model->ActiveSelf());
  EXPECT_TRUE(solid->Enabled());
  // This crystal was never touched, so its collider is off because of the setting and not because
  // of a shatter.
  EXPECT_FALSE(dead->cols[0]->Enabled()) << "disableColliders keeps them off even when whole";
}
