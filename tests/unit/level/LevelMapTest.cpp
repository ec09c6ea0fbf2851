// Maps as data: loading, object order and caching, stack positions, the next track object, the
// level book's map queries, and a check of the shipped levels' geometry.
#include <array>
#include <algorithm>
#include <cmath>
#include <set>

#include "LevelFixture.h"
#include "track/Coin.h"
#include "engine/physics/Collider.h"
#include "track/Ground.h"
#include "track/IndicatorLine.h"
#include "track/SimpleDecoration.h"
#include "track/TrackObject.h"
#include "track/Trampoline.h"

using namespace leveltest;
using engine::Vector3;

namespace {

// Counts the hooks a map object receives.
class HookProbe : public LevelObject {
 public:
  int spawned = 0;
  int newCheer = 0;
  // Keeps levelRoot as it was when the spawn hook ran, so a test can prove that the root is
  // assigned before OnSpawned and not afterwards.
  engine::Ref<LevelRoot> rootAtSpawn;
  void OnNewCheer() override { ++newCheer; }

 protected:
  void OnSpawned() override {
    ++spawned;
    rootAtSpawn = levelRoot;
  }
};

// Loads a map by itself, without a LevelRoot around it. The result is null when the loader returns
// no object, so the tests assert on it before they go on.
LevelMap* LoadMap(const std::string& name) {
  engine::GameObject* go = LevelMapLoader::Instantiate(name, nullptr);
  return go ? go->GetComponent<LevelMap>() : nullptr;
}

// An empty reference becomes "?" and keeps its place in the list, so a comparison fails with a
// readable difference instead of a crash.
std::vector<std::string> Names(const std::vector<engine::Ref<LevelObject>>& objects) {
  std::vector<std::string> out;
  for (const auto& o : objects) out.push_back(o ? o->GetGameObject().Name() : "?");
  return out;
}

}  // namespace

TEST_F(LevelTest, MapFileBuildsItsObjectsWithTheirParameters) {
  WriteMap("Params", R"({"theme": "Snow", "localStart": [0, 0, 0.5], "localStackNearest": [0, 0, 33],
    "comments": "test", "groundDustThumpFX": "DustThumpFX", "objects": [
      {"type": "Ground", "position": [0, 0, 20], "params": {"size": [12, 2, 60], "color": "#102030"}},
      {"type": "Trampoline", "name": "T1", "position": [0.5, 0, 12], "rotation": [0, 90, 0], "params": {"jumpIn": [0, 0.6, 0]}},
      {"type": "Coin", "position": [0, 2, 8], "params": {"spinSpeed": 90}},
      {"type": "Tree", "position": [-5, 0, 4], "params": {"variation": "snow"}},
      {"type": "IndicatorLine", "position": [0, 0, 3], "params": {"indicating": "FlipStart"}},
      {"type": "NoSuchThing", "position": [0, 0, 1]}]})");
  LevelMap* map = LoadMap("Params");
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(map->theme, LevelMap::Theme::Snow);
  ExpectNear(map->localStart, Vector3(0, 0, 0.5f));
  ExpectNear(map->localStackNearest, Vector3(0, 0, 33));
  EXPECT_EQ(map->comments, "test");
  EXPECT_EQ(map->groundDustThumpFX, "DustThumpFX");
  // An unknown type costs a log entry, not the map: the pointer above is not null, and the objects
  // checked below were still built.
  EXPECT_TRUE(Logged(engine::LogLevel::Error, "unknown object template 'NoSuchThing'"));

  auto* ground = map->GetGameObject().GetComponentInChildren<Ground>();
  ASSERT_NE(ground, nullptr);
  auto* box = ground->GetGameObject().GetComponent<engine::BoxCollider>();
  ExpectNear(box->Size(), Vector3(12, 2, 60));
  ExpectNear(box->Center(), Vector3(0, -1, 0));  // the top stays at y = 0
  EXPECT_EQ(ground->GetGameObject().GetComponent<engine::MeshRenderer>()->material.color.ToHexRGB(), "102030");

  // Ground, coin, tree and indicator line stay out of this list; the trampoline is the one entry
  // that counts as a track object.
  ASSERT_EQ(map->trackObjects.size(), 1u);
  TrackObject* t = map->trackObjects[0].Get();
  EXPECT_EQ(t->GetGameObject().Name(), "T1");
  // Position plus local point: (0.5, 0, 12) + (0, 0.6, 0). The quarter turn about Y changes
  // nothing, because the point lies on that axis.
  ExpectNear(t->JumpIn(), Vector3(0.5f, 0.6f, 12));
  // Objects go under different holders by kind: the trampoline under trackParent, the tree checked
  // further down under envParent.
  EXPECT_EQ(&t->GetTransform().Parent()->GetGameObject(), &map->trackParent->GetGameObject());

  auto* coin = map->GetGameObject().GetComponentInChildren<Coin>();
  ASSERT_NE(coin, nullptr);
  EXPECT_FLOAT_EQ(coin->spinSpeed, 90);

  auto* tree = map->GetGameObject().GetComponentInChildren<SimpleDecoration>();
  ASSERT_NE(tree, nullptr);
  EXPECT_TRUE(tree->GetTransform().IsChildOf(map->envParent));
  ASSERT_NE(tree->GetCurrentVariation(), nullptr);
  EXPECT_EQ(tree->GetCurrentVariation()->name, "snow");

  // The flip-start line sits at the end of the run-up (6.4 with the default rig).
  auto* line = map->GetGameObject().GetComponentInChildren<IndicatorLine>();
  ASSERT_NE(line, nullptr);
  // The z of 3 written in the map does not count: a line that indicates FlipStart is placed from
  // localStart and the run distance.
  ExpectNear(line->GetTransform().Position(), Vector3(0, 0, 0.5f + LevelMap::DefaultRunDistance));
  EXPECT_FALSE(map->FindProblem());
}

TEST_F(LevelTest, AllObjectsAreOrderedByLocalZAndCachedAtFirstUse) {
  // The extra text begins with a comma because it continues the object list of the basic map.
  // Hidden is inactive and must be absent from the result; Tie must come out after C1.
  WriteBasicMap("Order", "Farm", R"(,
      {"type": "Coin", "name": "Hidden", "position": [0, 2, 11], "params": {"active": false}},
      {"type": "Coin", "name": "Tie", "position": [0, 4, 9]})");
  LevelMap* map = LoadMap("Order");
  ASSERT_NE(map, nullptr);
  // Sorted by Z; the scenery holder comes first in the hierarchy and equal Z keeps hierarchy order.
  EXPECT_EQ(Names(map->allObjects()), (std::vector<std::string>{"Tree", "C1", "Tie", "T1", "C2", "T2"}));

  // The call above has already fixed the list. At z = -5 this object would sort to the front, so a
  // rebuild would show both in the count (7 instead of 6) and in the order.
  auto* late = engine::GameObject::Create("Late", map->trackParent);
  late->AddComponent<HookProbe>();
  late->GetTransform().SetLocalPosition(Vector3(0, 0, -5));
  EXPECT_EQ(map->allObjects().size(), 6u) << "the list is never rebuilt";
  EXPECT_EQ(map->trackObjects.size(), 2u);
  EXPECT_EQ(map->trackObjects[0]->GetGameObject().Name(), "T1");
}

TEST_F(LevelTest, InactiveObjectsAtFirstUseNeverReceiveHooks) {
  // Registered before the level starts, because the loader finds the type "Probe" through the
  // templates. The object becomes active only after the probe is attached to it.
  engine::Templates::Register("Probe", [](engine::Transform* parent) {
    auto* go = engine::GameObject::Create("Probe", parent, false);
    go->AddComponent<HookProbe>();
    go->SetActive(true);
    return go;
  });
  WriteMap("Probes", R"({"objects": [
      {"type": "Probe", "name": "On", "position": [0, 0, 5]},
      {"type": "Probe", "name": "Off", "position": [0, 0, 6], "params": {"active": false}},
      {"type": "Coin", "name": "OffCoin", "position": [0, 1, 7], "params": {"active": false}}]})");
  // Starting the level is the first use of the object list. What is inactive at this moment stays
  // outside it for good.
  LevelRoot* root = StartLevel(MakeLevel("Probes", Pyramid6(), 3));
  ASSERT_TRUE(root->map);
  // The true includes inactive objects; without it the search would miss Off and the count would
  // not be 2.
  std::vector<HookProbe*> probes = root->map->GetGameObject().GetComponentsInChildren<HookProbe>(true);
  ASSERT_EQ(probes.size(), 2u);
  // The two are told apart by name, so the test does not depend on the order in which the search
  // returns them.
  HookProbe* on = probes[0]->GetGameObject().Name() == "On" ? probes[0] : probes[1];
  HookProbe* off = on == probes[0] ? probes[1] : probes[0];
  EXPECT_EQ(on->spawned, 1);
  EXPECT_EQ(on->rootAtSpawn.Get(), root);
  EXPECT_TRUE(root->cachedCoins.empty()) << "the inactive coin is not cached";

  // Activating the object now comes too late: the hooks go to the cached objects, so the two
  // rounds below reach On twice and Off not at all.
  off->GetGameObject().SetActive(true);
  root->NextRound();
  root->NextRound();
  EXPECT_EQ(on->newCheer, 2);
  EXPECT_EQ(off->spawned, 0);
  EXPECT_EQ(off->newCheer, 0);
}

TEST_F(LevelTest, StackPositionsFollowAMovedAndTurnedMap) {
  WriteMap("Stack", R"({"localStackNearest": [0, 0, 35], "objects": []})");
  LevelMap* map = LoadMap("Stack");
  ASSERT_NE(map, nullptr);
  // Each pair is a slot's place along the row and its row. With the nearest place at z = 35 the
  // expected values follow z = 35 + (1 - x) * 1.07 and y = row * 1.9, so slot 2 at (0.5, 1) gives
  // y = 1.9 and z = 35.535.
  auto formation = Formation({{0, 0}, {1, 0}, {0.5f, 1}});
  ExpectNear(map->GetStackPosition(*formation, 0), Vector3(0, 0, 36.07f));
  ExpectNear(map->GetStackPosition(*formation, 1), Vector3(0, 0, 35));
  ExpectNear(map->GetStackPosition(*formation, 2), Vector3(0, 1.9f, 35.535f));
  ExpectNear(map->GetStackPosition(*formation, 3), map->GetStackPosition(*formation, 2));  // clamped
  EXPECT_EQ(map->GetMaxStackCount(*formation), 3);

  // The map is moved only after the first queries, so positions remembered from before the move
  // would fail below.
  engine::Transform& t = map->GetTransform();
  t.SetPosition(Vector3(10, 2, -4));
  t.SetRotation(engine::Quaternion::Euler(0, 90, 0));
  for (int i = 0; i < 3; ++i) {
    // The expected value is built by hand: first the slot in map space, with steps of 1.9 up and
    // 1.07 along, then the turn, then the shift. Swapping the last two would turn the shift as
    // well.
    const Vector3 local = formation->GetLocalStackPosition(i, map->localStackNearest, Vector3(0, 1.9f, 1.07f));
    const Vector3 expected = Vector3(10, 2, -4) + engine::Quaternion::Euler(0, 90, 0) * local;
    ExpectNear(map->GetStackPosition(*formation, i), expected, 1e-3f);
  }
  // Turned a quarter to the right, the stack now lies along +X.
  ExpectNear(map->GetStackPosition(*formation, 1), Vector3(45, 2, -4), 1e-3f);
}

TEST_F(LevelTest, FlipStartIsTheRunUpLengthAheadOfTheStart) {
  WriteMap("Empty", R"({"localStart": [0, 0, 0], "objects": []})");
  LevelMap* map = LoadMap("Empty");
  ASSERT_NE(map, nullptr);
  auto rig = std::make_unique<CheerRigConfig>();
  // Speed is chosen as distance over time, so the run-up is 3 units long whatever run time the rig
  // reports.
  rig->runSpeed = 3.0f / rig->RunActualTime();
  // The rig is exchanged after the map was loaded. The flip start must therefore be worked out at
  // the call and not stored while loading.
  CheerRigConfig::SetInstance(std::move(rig));
  ExpectNear(map->localFlipStart(), Vector3(0, 0, 3), 1e-5f);
  // Changing the start moves the flip start with it: z becomes 2 + 3 = 5, and x is carried over
  // unchanged.
  map->localStart = Vector3(1, 0, 2);
  ExpectNear(map->localFlipStart(), Vector3(1, 0, 5), 1e-5f);
}

TEST_F(LevelTest, NextTrackObjectFollowsTheListAndEndsWithNothing) {
  WriteBasicMap();
  LevelMap* map = LoadMap("Basic");
  ASSERT_NE(map, nullptr);
  ASSERT_EQ(map->trackObjects.size(), 2u);
  TrackObject* first = map->trackObjects[0].Get();
  TrackObject* last = map->trackObjects[1].Get();
  EXPECT_EQ(map->GetNextTrackObject(first), last);
  EXPECT_EQ(map->GetNextTrackObject(last), nullptr);
  EXPECT_EQ(map->GetNextTrackObject(nullptr), nullptr);
  // This one has the right type but was never part of the map. The lookup goes by membership in
  // the list, so it has no successor.
  auto* stranger = engine::GameObject::Create("Stranger")->AddComponent<Trampoline>();
  EXPECT_EQ(map->GetNextTrackObject(stranger), nullptr);
}

TEST_F(LevelTest, ExplicitTrackOrderIsKept) {
  // The list names Far (z = 20) before Near (z = 10), the reverse of the Z order, so a sorted list
  // could not pass for the explicit one.
  WriteMap("Explicit", R"({"trackObjects": ["Far", "Near"], "objects": [
      {"type": "Trampoline", "name": "Near", "position": [0, 0, 10]},
      {"type": "Trampoline", "name": "Far", "position": [0, 0, 20]}]})");
  LevelMap* map = LoadMap("Explicit");
  ASSERT_NE(map, nullptr);
  ASSERT_EQ(map->trackObjects.size(), 2u);
  EXPECT_EQ(map->trackObjects[0]->GetGameObject().Name(), "Far");
  // An explicit list in the file sets this flag, and the flag is what makes RefreshObjects leave
  // the order alone.
  EXPECT_TRUE(map->retainTrackObjects);
  map->RefreshObjects();
  EXPECT_EQ(map->trackObjects[0]->GetGameObject().Name(), "Far");
  // With the flag cleared the next refresh collects the track objects anew by Z, which puts Near
  // first.
  map->retainTrackObjects = false;
  map->RefreshObjects();
  EXPECT_EQ(map->trackObjects[0]->GetGameObject().Name(), "Near");
}

TEST_F(LevelTest, LevelBookAsksTheMapFilesForThemeAndPool) {
  WriteBasicMap("CityMap", "City");
  WriteMap("PoolMap", R"({"theme": "Beach", "objects": [{"type": "Pool", "position": [0, 0, 30]}]})");
  auto book = std::make_unique<GameBook>();
  // No map file is written for "Missing", so the third level covers the case where the book asks
  // about a map that cannot be read.
  book->levels = {MakeLevel("CityMap", Pyramid6(), 3), MakeLevel("PoolMap", Pyramid6(), 3),
                  MakeLevel("Missing", Pyramid6(), 3)};
  GameBook::SetBooks(std::move(book), nullptr);
  // mapTheme is a callable that can be unset, so the test stops here rather than call an empty
  // one.
  ASSERT_TRUE(GameBook::mapTheme);
  EXPECT_EQ(GameBook::mapTheme(*GameBook::Book()->levels[0]), static_cast<int>(LevelMap::Theme::City));
  EXPECT_EQ(GameBook::mapTheme(*GameBook::Book()->levels[1]), static_cast<int>(LevelMap::Theme::Beach));
  // An unreadable map gives no value at all, which callers can tell apart from a real theme.
  EXPECT_FALSE(GameBook::mapTheme(*GameBook::Book()->levels[2]).has_value());
  EXPECT_FALSE(GameBook::mapHasPool(*GameBook::Book()->levels[0]));
  EXPECT_TRUE(GameBook::mapHasPool(*GameBook::Book()->levels[1]));
  EXPECT_EQ(GameBook::Book()->PoolLevelCount(), 1);
  EXPECT_EQ(GameBook::Book()->GetZoneNumber(2), 3);
}

// The shipped book: every level loads with its formation and map, every map builds without an
// error, and the track keeps the distances the rig's flip jumps are made for.
TEST_F(LevelTest, ShippedLevelsRespectTheTrackGeometry) {
  // The root has to point at the shipped content before the books are reset and fetched, so that
  // BookA() reads from there.
  engine::Resources::SetRoot(std::string(TUMBLORA_SOURCE_DIR) + "/content");
  GameBook::ResetBooks();
  GameBook* book = GameBook::BookA();
  ASSERT_NE(book, nullptr);
  ASSERT_GE(book->levels.size(), 12u);
  ASSERT_GE(book->bonusLevels.size(), 3u);
  ASSERT_TRUE(book->ValidateLevels());
  ASSERT_NE(GameBook::BookPool(), nullptr);

  std::set<int> themes;
  std::array<int, 4> goldPerQuarter{}, placesPerQuarter{}, levelsPerQuarter{};
  // An ASSERT inside this lambda leaves only the lambda, so a broken level ends its own check and
  // the loops below go on to the next one. The trace adds the level's name to each failure.
  auto check = [&](const std::shared_ptr<const Level>& level, bool bonus, int index) {
    ASSERT_NE(level, nullptr);
    SCOPED_TRACE(level->name);
    ASSERT_NE(level->stackConfigItem, nullptr);
    EXPECT_EQ(level->stackConfigItem->stackName.empty(), false);
    // Errors are compared with the count just before loading, so each map answers only for its
    // own.
    const int errorsBefore = ErrorCount();
    LevelMap* map = LoadMap(level->map);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(ErrorCount(), errorsBefore);
    themes.insert(static_cast<int>(map->theme));
    EXPECT_EQ(ThemeEnumStatic::IsBonus(map->theme), bonus);
    EXPECT_GE(map->localStackNearest.z, 26.0f);
    EXPECT_LE(map->localStackNearest.z, 64.0f);
    // The ground reaches well past the stack: a body that topples off it still lands on ground.
    bool groundPastStack = false;
    // One collider has to cover the whole stretch from z = 0 or before to 8 past the nearest stack
    // place. For a stack at 30 it must reach 38; two pieces that meet halfway do not count.
    for (Ground* g : map->GetGameObject().GetComponentsInChildren<Ground>())
      for (engine::Collider* c : g->GetGameObject().GetComponents<engine::Collider>())
        if (c->Bounds().Max().z >= map->localStackNearest.z + 8.0f && c->Bounds().Min().z <= 0.0f) groundPastStack = true;
    EXPECT_TRUE(groundPastStack);
    if (bonus) {
      EXPECT_EQ(level->GetFreeStackCount(0), 0) << "bonus levels pre-place nothing";
    }

    // Flights: from the flip start or the point an object lets her go, to the next object's jump-in
    // point, then to the first stack place. A trampoline bounces her on within 14; a swing bar, a
    // cannon, a zipline or a slide throws her farther.
    struct Flight {
      // Both values are world z; height and sideways offset play no part in the distance.
      float from, to;
      bool fromTrampoline;
    };
    std::vector<Flight> flights;
    float from = map->localFlipStart().z;
    // The jump at the end of the run-up counts as a trampoline bounce, so the first flight has the
    // limit of 14 too.
    bool fromTrampoline = true;
    for (const auto& t : map->trackObjects) {
      ASSERT_TRUE(t);
      EXPECT_NEAR(t->GetTransform().Position().y, 0.0f, 1e-4f) << "on the ground line";
      // The flight is stored before the flag is updated, because the flag describes the object she
      // leaves and not the one she reaches.
      flights.push_back({from, t->JumpIn().z, fromTrampoline});
      from = t->JumpOut().z;
      fromTrampoline = dynamic_cast<Trampoline*>(t.Get()) != nullptr;
    }
    // Pre-placed bodies fill the first places, so the free count is also the index of the first
    // place she can land on: with 3 free bodies that is place 3.
    flights.push_back({from, map->GetStackPosition(*level->stackConfigItem, level->GetFreeStackCount(0)).z, fromTrampoline});
    for (size_t i = 0; i < flights.size(); ++i) {
      EXPECT_GE(flights[i].to - flights[i].from, 5.5f) << "flight " << i;
      // A flight of 16 passes from a swing bar but fails from a trampoline.
      EXPECT_LE(flights[i].to - flights[i].from, flights[i].fromTrampoline ? 14.0f : 18.0f) << "flight " << i;
    }
    if (!bonus) {
      // Each quarter of the book asks more than the one before (a new theme may start gently).
      const size_t quarter = std::min<size_t>(3, static_cast<size_t>(index) * 4 / book->levels.size());
      goldPerQuarter[quarter] += level->quest.goldenFlips;
      placesPerQuarter[quarter] += level->GetRequireStackCount(0);
      ++levelsPerQuarter[quarter];
    }
    // The map goes at once, so the maps of a whole book do not pile up while the loop runs.
    engine::DestroyImmediate(&map->GetGameObject());
  };
  for (size_t i = 0; i < book->levels.size(); ++i) check(book->levels[i], false, static_cast<int>(i));
  for (size_t i = 0; i < book->bonusLevels.size(); ++i) check(book->bonusLevels[i], true, static_cast<int>(i));
  EXPECT_GE(themes.size(), 10u) << "eight play themes and both bonus themes";
  // Means are compared because quarters can differ in size: 13 levels split into 4, 3, 3 and 3. An
  // empty quarter yields 0 instead of a division by zero.
  auto mean = [&](const std::array<int, 4>& sum, size_t q) {
    return levelsPerQuarter[q] ? static_cast<float>(sum[q]) / static_cast<float>(levelsPerQuarter[q]) : 0.0f;
  };
  for (size_t q = 1; q < 4; ++q) {
    SCOPED_TRACE(q);
    // Golden flips must rise from quarter to quarter, while the required places may also stay
    // level.
    EXPECT_GT(mean(goldPerQuarter, q), mean(goldPerQuarter, q - 1));
    EXPECT_GE(mean(placesPerQuarter, q), mean(placesPerQuarter, q - 1));
  }
}
