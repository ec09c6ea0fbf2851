// The pool: seeded per-level picks, the water choice, the dye splash, the edge jump and the ice.
#include <set>

#include "../level/LevelFixture.h"
#include "cheer/PartName.h"
#include "corvane/Bodypart.h"
#include "corvane/Doll.h"
#include "corvane/TimeManager.h"
#include "economy/ContentItemSkin.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "track/Pool.h"
#include "track/PoolConfig.h"

using namespace leveltest;
using engine::Vector3;

namespace {

PoolConfig::Water Water(const std::string& name, bool ice = false) {
  PoolConfig::Water w;
  w.name = name;
  w.ice = ice;
  return w;
}

// Default water, four specials with an ice among them.
PoolConfig FourSpecials() {
  // The ice sits at index 1, between ordinary specials, so skipping it cannot be mistaken for
  // cutting off an end of the list. Another test reads ice and lime by these positions.
  PoolConfig c;
  c.defaultWater = Water("Clear");
  c.specials = {Water("Berry"), Water("Ice", true), Water("Lime"), Water("Grape")};
  return c;
}

// Each call makes a separate object and the tests compare skins by pointer, so a test must keep
// the pointer it put into the config and catalogue. A second skin with the same id would not
// compare equal.
std::shared_ptr<ContentItemSkin> Skin(const std::string& id) {
  auto s = std::make_shared<ContentItemSkin>();
  s->contentID = id;
  s->preUnlocked = s->preBought = true;
  return s;
}

// A cheerleader whose doll has a hip, a foot and a hand, each a simulated body with a collider.
void RegisterCheerWithParts() {
  engine::Templates::Register("PoolCheer", [](engine::Transform* parent) {
    auto* go = engine::GameObject::Create("PoolCheer", parent, false);
    go->AddComponent<Cheerleader>();
    const std::pair<const char*, PartName> parts[] = {
        {"Hip", PartName::Hip}, {"LeftFoot", PartName::LeftFoot}, {"LeftHand", PartName::LeftHand}};
    // The increment runs before use, so hip, foot and hand sit at heights 1.5, 2 and 2.5. Their
    // 0.2 boxes therefore do not overlap and push each other apart.
    float y = 1;
    for (const auto& [name, partName] : parts) {
      auto* p = engine::GameObject::Create(name, &go->GetTransform());
      p->GetTransform().SetLocalPosition(Vector3(0, y += 0.5f, 0));
      p->AddComponent<engine::Rigidbody>()->SetUseGravity(false);
      p->AddComponent<engine::BoxCollider>()->SetSize(Vector3(0.2f, 0.2f, 0.2f));
      auto* part = p->AddComponent<Corvane::Bodypart>();
      part->Reset();
      // The name is assigned after Reset, so nothing that Reset writes can replace it. The ice
      // test looks parts up by this name.
      part->partName = partName;
    }
    // The doll is added once its three parts exist as children, and the object is activated last.
    // The ice test asserts that the doll found all three.
    go->AddComponent<Corvane::Doll>();
    go->SetActive(true);
    return go;
  });
}

class PoolTest : public LevelTest {
 protected:
  // A level whose map holds one pool with the given params; started at `index`.
  Pool* StartPoolLevel(int index, const std::string& params, const std::string& levelName = "PoolLevel") {
    WriteMap("PoolMap", R"({"theme": "Beach", "localStackNearest": [0, 0, 30], "objects": [
        {"type": "Ground", "position": [0, 0, 20], "params": {"size": [16, 1, 80]}},
        {"type": "Pool", "position": [0, 0, 31], "params": )" + params + "}]}");
    // Each call writes a different pool under the same map name. Without clearing the cache, a
    // second call within one test could load the params of the first.
    LevelMapLoader::ClearCache();
    auto level = MakeLevel("PoolMap", Pyramid6(), 3);
    // The name goes in before the level starts because it is part of the seed for the basin and
    // water picks.
    level->name = levelName;
    root = StartLevel(level, index);
    return root->GetGameObject().GetComponentInChildren<Pool>(true);
  }
  // This points at the level started last. Tests that start several levels destroy the current one
  // first, so that two levels never run side by side.
  LevelRoot* root = nullptr;
};

}  // namespace

TEST(PoolPicks, Sha256AndTheSmallestKeyPick) {
  // Digest of "0_9_Level09", from an independent SHA-256.
  EXPECT_EQ(Pool::Sha256Hex("0_9_Level09"), "a9e26965f07b020324e5572fdb4722f200fb32c2faf1ab9cca298d2554e5ab0c");
  // The digest input above is this seed with "0" in front: an element's key is the hash of its
  // index followed by the level seed, and the element with the smallest key wins.
  EXPECT_EQ(Pool::LevelSeed(9, "Level09"), "_9_Level09");
  struct Case {
    const char* seed;
    // Keys do not depend on the list's length, so adding an element either keeps the pick or moves
    // it to the new last one. In the second row index 0 holds for lists of one to four, then index
    // 4 takes over at five.
    int picks[5];  // for lists of 1..5 elements, worked out independently
  };
  const Case cases[] = {
      {"_9_Level09", {0, 1, 1, 1, 1}},
      {"_13_Level12", {0, 0, 0, 0, 4}},
      {"_40_PoolLevel35", {0, 0, 0, 0, 0}},
      {"", {0, 0, 0, 3, 4}},
  };
  for (const Case& c : cases)
    for (int n = 1; n <= 5; ++n) EXPECT_EQ(Pool::SeededPick(n, c.seed), c.picks[n - 1]) << c.seed << " of " << n;
  // An empty list has no element to pick, and -1 reports that. A caller must check for it before
  // indexing.
  EXPECT_EQ(Pool::SeededPick(0, "_1_x"), -1);
}

TEST(PoolPicks, RandomWaterIsTheSameForALevelNeverIceAndNothingSpecialBeforeIndexEight) {
  const PoolConfig config = FourSpecials();
  Pool::WaterSettings random;
  random.useRandomWater = true;
  std::set<std::string> seen;
  for (int index = 0; index < 120; ++index) {
    // The seed takes a running number that moves ahead of the level index by one every six levels,
    // so index 8 gives "_9_Level8". The index passed separately decides whether special water is
    // allowed at all.
    const std::string seed = Pool::LevelSeed(index + index / 6, "Level" + std::to_string(index));
    // The choice is made twice from the same inputs, so any hidden state or real randomness would
    // show up as a difference between the two.
    const Pool::WaterChoice a = Pool::ChooseWater(random, config, index, seed);
    const Pool::WaterChoice b = Pool::ChooseWater(random, config, index, seed);
    EXPECT_EQ(a.specialWater.has_value(), b.specialWater.has_value()) << index;
    if (a.specialWater && b.specialWater) {
      EXPECT_EQ(a.specialWater->name, b.specialWater->name) << index;
    }
    EXPECT_FALSE(a.frozen) << index;
    if (index < Pool::FirstSpecialWaterLevel) {
      EXPECT_FALSE(a.specialWater) << "no special water on index " << index;
    } else if (a.specialWater) {
      // Ordinary water is also a valid outcome from index 8 on, so only a special that was
      // actually chosen is checked and collected.
      EXPECT_FALSE(a.specialWater->ice) << index;
      seen.insert(a.specialWater->name);
    }
  }
  // Past index 8 the specials do come: every non-frozen one shows up somewhere.
  EXPECT_EQ(seen, (std::set<std::string>{"Berry", "Lime", "Grape"}));
}

TEST(PoolPicks, ManualAndDeveloperWatersDecideAndOnlyThoseCanBeIce) {
  PoolConfig config = FourSpecials();
  // These are copies, and the cases below hold pointers to them, so they must outlive the loop.
  // Changing the config inside the loop does not affect them.
  const PoolConfig::Water ice = config.specials[1];
  const PoolConfig::Water lime = config.specials[2];
  struct Case {
    const char* what;
    bool useManual;
    const PoolConfig::Water* manual;
    bool useRandom;
    std::optional<PoolConfig::Water> selected;
    int levelIndex;
    const char* special;  // "" for ordinary water
    bool frozen;
  };
  const Case cases[] = {
      {"manual ice on an early level", true, &ice, true, std::nullopt, 2, "Ice", true},
      {"manual lime", true, &lime, false, std::nullopt, 0, "Lime", false},
      {"manual wins over the developer's", true, &lime, true, ice, 9, "Lime", false},
      {"developer ice replaces random", false, nullptr, true, ice, 3, "Ice", true},
      {"neither manual nor random", false, nullptr, false, std::nullopt, 20, "", false},
  };
  for (const Case& c : cases) {
    // Assigned on each pass, also when empty, so one case's developer water does not carry over
    // into the next.
    config.SelectedWater = c.selected;
    // The braces fill the settings in declaration order: manual switch, manual water, random
    // switch. Reordering those fields would silently change what the cases test.
    Pool::WaterSettings s{c.useManual, c.manual, c.useRandom};
    const Pool::WaterChoice choice = Pool::ChooseWater(s, config, c.levelIndex, "_1_L");
    EXPECT_EQ(choice.specialWater ? choice.specialWater->name : std::string(), c.special) << c.what;
    EXPECT_EQ(choice.frozen, c.frozen) << c.what;
  }
}

TEST_F(PoolTest, SpecialWaterDressesHerWhiteAndTheSplashGivesHerOutfitBack) {
  auto config = std::make_unique<PoolConfig>(FourSpecials());
  auto red = Skin("red"), white = Skin("white"), plain = Skin("plain");
  config->whiteSkins = {{white, {plain, red}}};
  // Both singletons must be in place before the level starts, because the pool makes its water and
  // skin choices from them then.
  PoolConfig::SetInstance(std::move(config));
  auto catalogue = std::make_unique<ContentManager>();
  catalogue->defaultSkin = red;
  ContentManager::SetInstance(std::move(catalogue));

  Pool* pool = StartPoolLevel(3, R"({"useManualWater": true, "manualWater": "Berry"})");
  ASSERT_NE(pool, nullptr);
  ASSERT_NE(pool->SpecialWater(), nullptr);
  EXPECT_EQ(pool->SpecialWater()->name, "Berry");
  EXPECT_EQ(pool->PostJumpSkin(), red);
  EXPECT_EQ(pool->PreJumpSkin(), white);
  // The params do not force the edge jump. It follows from having a white skin to dye; the next
  // test shows the same kind of water without one and gets no edge jump.
  EXPECT_TRUE(pool->ShouldJumpOnEdge());
  EXPECT_FALSE(pool->iceRoot->ActiveSelf());
  EXPECT_FALSE(pool->waterFXRoot->ActiveSelf());

  root->StartPlaying();
  Cheerleader* cheer = root->currentCheerleader.Get();
  ASSERT_NE(cheer, nullptr);
  EXPECT_EQ(cheer->contentPack.skin, white) << "she starts her run white";
  // The collider is a child of the cheerleader, so the pool can get from the part that touched the
  // water to the girl it must dye.
  engine::Collider* part = engine::GameObject::Create("Part", &cheer->GetTransform())->AddComponent<engine::SphereCollider>();
  pool->OnWaterTrigger(*part);
  EXPECT_TRUE(pool->waterFXRoot->ActiveSelf());
  EXPECT_FALSE(pool->waterFXTrigger->Enabled()) << "one splash per cheerleader";
  // 18 frames and then 5 more bracket the delay: at 0.3 s she is still white, at about 0.38 s she
  // has been dyed.
  Frames(18);  // 0.3 s
  EXPECT_EQ(cheer->contentPack.skin, white);
  Frames(5);
  EXPECT_EQ(cheer->contentPack.skin, red) << "dyed 0.35 s after the splash";
  EXPECT_EQ(ContentManager::Instance()->SelectedSkin(), red) << "her stored choice is untouched";

  root->NextRound();
  EXPECT_TRUE(pool->waterFXTrigger->Enabled()) << "armed again for the next one";
  EXPECT_EQ(root->currentCheerleader->contentPack.skin, white);
}

TEST_F(PoolTest, WithoutAWhiteVersionOrOnIceThereIsNoDyeAndTheEdgeJumpIsTheForcedOne) {
  auto config = std::make_unique<PoolConfig>(FourSpecials());
  auto red = Skin("red");
  // This white skin replaces only "other", while she wears red, so the lookup finds no match and
  // she gets no white outfit.
  config->whiteSkins = {{Skin("white"), {Skin("other")}}};
  PoolConfig::SetInstance(std::move(config));
  auto catalogue = std::make_unique<ContentManager>();
  catalogue->defaultSkin = red;
  ContentManager::SetInstance(std::move(catalogue));
  struct Case {
    const char* params;
    bool frozen;
    // Special water that is not ice still names a skin for after the jump, even with no white one
    // for before it. So a post-jump skin alone does not mean that a dye will happen.
    bool post;
    bool edge;
  };
  const Case cases[] = {
      {R"({"useManualWater": true, "manualWater": "Lime"})", false, true, false},
      {R"({"useManualWater": true, "manualWater": "Lime", "forceJumpEdge": true})", false, true, true},
      {R"({"useManualWater": true, "manualWater": "Ice"})", true, false, false},
      {R"({"useManualWater": true, "manualWater": "Ice", "forceJumpEdge": true})", true, false, true},
      {R"({"useRandomWater": false})", false, false, false},
  };
  for (const Case& c : cases) {
    // Index 12 is past the limit for random specials, so the last case gets ordinary water because
    // random is switched off and not because the level is early.
    Pool* pool = StartPoolLevel(12, c.params);
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(pool->IsFrozen(), c.frozen) << c.params;
    EXPECT_EQ(pool->iceRoot->ActiveSelf(), c.frozen) << c.params;
    EXPECT_EQ(pool->PreJumpSkin(), nullptr) << c.params;
    EXPECT_EQ(pool->PostJumpSkin() != nullptr, c.post) << c.params;
    EXPECT_EQ(pool->ShouldJumpOnEdge(), c.edge) << c.params;
    engine::DestroyImmediate(&root->GetGameObject());
  }
}

TEST_F(PoolTest, EveryRandomPoolOfALevelGetsTheSameBasinAndWaterOnEveryPlay) {
  auto config = std::make_unique<PoolConfig>(FourSpecials());
  // Five greys with different red values, so comparing the red channel alone tells which basin
  // material was picked.
  for (const char* hex : {"#101010", "#202020", "#303030", "#404040", "#505050"}) {
    engine::Color c;
    engine::Color::FromHex(hex, c);
    config->poolMats.emplace_back(c);
  }
  PoolConfig::SetInstance(std::move(config));
  for (int index : {8, 9, 15, 22}) {
    std::vector<std::pair<engine::Color, std::string>> plays;
    // The level is torn down and built again between plays, so equal results must come from the
    // seed and not from an object that survived.
    for (int play = 0; play < 2; ++play) {
      Pool* pool = StartPoolLevel(index, "{}", "Level" + std::to_string(index));
      ASSERT_NE(pool, nullptr);
      plays.emplace_back(pool->poolMR->material.color, pool->AppliedWater()->name);
      // The seed uses the level's total index, which can differ from the index it was started at.
      // The 5 is the number of basin materials above and must change along with them.
      const int pick = Pool::SeededPick(5, Pool::LevelSeed(root->totalLevelIndex, "Level" + std::to_string(index)));
      EXPECT_FLOAT_EQ(pool->poolMR->material.color.r, PoolConfig::Instance()->poolMats[pick].color.r);
      engine::DestroyImmediate(&root->GetGameObject());
    }
    EXPECT_FLOAT_EQ(plays[0].first.r, plays[1].first.r) << index;
    EXPECT_EQ(plays[0].second, plays[1].second) << index;
  }
}

TEST_F(PoolTest, IceBreaksOnceFreezingTheFirstCheerleaderForHalfASecondOfRealTime) {
  RegisterCheerWithParts();
  // The template name must be set before the level starts, so that the cheerleaders it creates
  // have the three simulated parts.
  templates->cheerleaderTemplate = "PoolCheer";
  PoolConfig::SetInstance(std::make_unique<PoolConfig>(FourSpecials()));
  Pool* pool = StartPoolLevel(4, R"({"useManualWater": true, "manualWater": "Ice"})");
  ASSERT_NE(pool, nullptr);
  ASSERT_TRUE(pool->IsFrozen());
  EXPECT_TRUE(pool->iceCollider->Enabled());
  EXPECT_FALSE(pool->iceCrack->ActiveSelf());
  root->StartPlaying();
  Cheerleader* cheer = root->currentCheerleader.Get();
  auto* doll = cheer->GetGameObject().GetComponent<Corvane::Doll>();
  ASSERT_EQ(doll->bodyparts.size(), 3u);
  // The doll is captured by reference, so once it is reassigned further down, the same helper hits
  // with the second cheerleader's parts.
  auto hit = [&](PartName name, Vector3 at) {
    engine::Collision c;
    c.collider = doll->FindPart(name)->GetGameObject().GetComponent<engine::Collider>();
    engine::ContactPoint p1, p2;
    // The two contacts lie evenly around the given point, so their average is that point. The
    // crack is expected there, at x 0.5 and z 30, and not at either contact.
    p1.point = at + Vector3(-0.1f, 0, 0.2f);
    p2.point = at + Vector3(0.1f, 0, -0.2f);
    c.contacts = {p1, p2};
    pool->OnIceCollision(c);
  };
  // The parts get a real speed first, so the zero velocity checked after the hit proves that the
  // freeze stopped them.
  for (const auto& p : doll->bodyparts) p->rb->SetVelocity(Vector3(0, -3, 4));

  // The hand comes first, while the ice is whole. After the foot has broken it, a hand hit could
  // no longer show that arms are ignored.
  hit(PartName::LeftHand, Vector3(0.5f, 0.5f, 30));
  EXPECT_FALSE(pool->iceBroken) << "arms never break the ice";
  hit(PartName::LeftFoot, Vector3(0.5f, 0.5f, 30));
  EXPECT_TRUE(pool->iceBroken);
  EXPECT_TRUE(pool->iceCrack->ActiveSelf());
  EXPECT_NEAR(pool->iceCrack->GetTransform().Position().x, 0.5f, 1e-4f);
  EXPECT_NEAR(pool->iceCrack->GetTransform().Position().z, 30.0f, 1e-4f);
  // The whole doll freezes, not just the foot that hit. A part left simulated would go on moving
  // while the others hang still.
  for (const auto& p : doll->bodyparts) {
    EXPECT_TRUE(p->rb->IsKinematic());
    EXPECT_NEAR(p->rb->Velocity().Magnitude(), 0.0f, 1e-5f);
  }

  // Game time stops; the freeze counts real time and ends anyway.
  Corvane::TimeManager::Change(0, -1, false, true, "pause");
  // 27 frames and then 5 more bracket the half second: still frozen at 0.45 s, released by about
  // 0.53 s. A timer on game time would not end here, since that stands still.
  Frames(27);  // 0.45 s
  for (const auto& p : doll->bodyparts) EXPECT_TRUE(p->rb->IsKinematic());
  Frames(5);
  for (const auto& p : doll->bodyparts) EXPECT_FALSE(p->rb->IsKinematic()) << "she drops";
  EXPECT_FALSE(pool->iceCollider->Enabled()) << "through the cracked cover";
  Corvane::TimeManager::RemoveTimeEntries("pause");

  // The next cheerleader of the level finds it broken.
  root->NextRound();
  Cheerleader* second = root->currentCheerleader.Get();
  ASSERT_NE(second, cheer);
  doll = second->GetGameObject().GetComponent<Corvane::Doll>();
  // The point differs from the first hit on purpose: if the ice could break again, the crack would
  // move to x -1 and her parts would freeze.
  hit(PartName::LeftFoot, Vector3(-1, 0.5f, 29));
  for (const auto& p : doll->bodyparts) EXPECT_FALSE(p->rb->IsKinematic());
  EXPECT_NEAR(pool->iceCrack->GetTransform().Position().x, 0.5f, 1e-4f) << "the crack stays where it was";
}

// The shipped table: at least four special waters and a white stand-in for every catalogue skin.
TEST(ShippedPoolConfig, FourSpecialWatersAndAWhiteSkinForEverySkin) {
  const std::string saved = engine::Resources::Root();
  engine::Resources::SetRoot(TUMBLORA_SOURCE_DIR "/content");
  // The root changes first and the cached objects are dropped next, so that the following Instance
  // calls load from the content folder and not from what an earlier test left behind.
  PoolConfig::Reset();
  ContentManager::Reset();
  ContentItemBase::ClearLoaded();
  const PoolConfig* config = PoolConfig::Instance();
  ASSERT_NE(config, nullptr);
  int specials = 0;
  for (const auto& w : config->specials)
    if (!w.ice) ++specials;
  EXPECT_GE(specials, 4);
  EXPECT_FALSE(config->poolMats.empty());
  const ContentManager* catalogue = ContentManager::Instance();
  ASSERT_NE(catalogue, nullptr);
  ASSERT_NE(catalogue->skinGroup, nullptr);
  for (const auto& item : catalogue->skinGroup->items) {
    auto skin = std::dynamic_pointer_cast<ContentItemSkin>(item);
    ASSERT_NE(skin, nullptr);
    const PoolConfig::BlankSkin* blank = config->FindBlankSkin(skin);
    ASSERT_NE(blank, nullptr) << skin->contentID;
    ASSERT_NE(blank->white, nullptr) << skin->contentID;
    EXPECT_EQ(blank->white->skinMaterial.pattern, skin->skinMaterial.pattern) << skin->contentID;
    EXPECT_EQ(blank->white->Index(), -1) << "white skins are not sold";
  }
  // The shipped tables are dropped again before the old root comes back, so that later tests do
  // not see them.
  PoolConfig::Reset();
  ContentManager::Reset();
  ContentItemBase::ClearLoaded();
  engine::Resources::SetRoot(saved);
}
