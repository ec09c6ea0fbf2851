// Tearing down a level while its bodies touch: destroying the level root in the middle of a
// frame, with uneven frame times, and destroying the whole engine with contacts still cached.
// Run under the sanitizer build: a dangling Bullet pair or shape shows up as a use-after-free.
#include "PhysicsFixture.h"

#include <cmath>
#include <functional>

namespace physics_test {
namespace {

// Runs a callback from Update, the way game code tears a level down.
class UpdateHook : public Component {
 public:
  std::function<void()> onUpdate;
  void Update() override {
    if (onUpdate) {
      auto f = std::move(onUpdate);
      onUpdate = nullptr;
      f();
    }
  }
};

// Frame times of a client with a wobbly frame rate: some frames run no fixed step, some two.
const float kUneven[] = {1.0f / 30, 1.0f / 144, 1.0f / 60, 1.0f / 144, 1.0f / 30, 1.0f / 144,
                         1.0f / 144, 1.0f / 60, 1.0f / 25, 1.0f / 144};

struct Level {
  GameObject* root = nullptr;
  GameObject* platform = nullptr;            // kinematic compound, moving
  std::vector<GameObject*> dolls;            // the first part of each ragdoll
  std::vector<std::vector<GameObject*>> parts;
};

// A ragdoll part: a body with two box children, so its Bullet shape is a compound of several.
GameObject* Part(const std::string& name, Transform* parent, Vector3 localPos) {
  auto* g = GameObject::Create(name, parent, false);
  g->GetTransform().SetLocalPosition(localPos);
  auto* rb = g->AddComponent<Rigidbody>();
  rb->SetMass(1);
  for (int i = 0; i < 2; ++i) {
    auto* child = GameObject::Create(name + "Shape" + std::to_string(i), &g->GetTransform());
    child->GetTransform().SetLocalPosition({i == 0 ? -0.12f : 0.12f, -0.15f, 0});
    child->AddComponent<BoxCollider>()->SetSize({0.2f, 0.3f, 0.2f});
  }
  return g;
}

// A map under one root: static ground pieces, a kinematic platform with several colliders, and
// ragdolls (jointed compound bodies) dropped onto both.
Level BuildLevel(int dolls) {
  Level lv;
  lv.root = GameObject::Create("LevelRoot");
  Transform* root = &lv.root->GetTransform();
  auto* map = GameObject::Create("Map", root);
  for (int i = 0; i < 3; ++i) {
    auto* tile = GameObject::Create("Tile" + std::to_string(i), &map->GetTransform());
    tile->GetTransform().SetPosition({(i - 1) * 4.0f, -0.5f, 0});
    tile->AddComponent<BoxCollider>()->SetSize({4, 1, 6});
  }
  lv.platform = GameObject::Create("Platform", &map->GetTransform(), false);
  lv.platform->GetTransform().SetPosition({4, 0.25f, 0});
  lv.platform->AddComponent<Rigidbody>()->SetKinematic(true);
  for (int i = 0; i < 3; ++i) {
    auto* slab = GameObject::Create("Slab" + std::to_string(i), &lv.platform->GetTransform());
    slab->GetTransform().SetLocalPosition({(i - 1) * 0.8f, 0, 0});
    slab->AddComponent<BoxCollider>()->SetSize({0.8f, 0.5f, 2});
  }
  lv.platform->SetActive(true);

  for (int d = 0; d < dolls; ++d) {
    auto* doll = GameObject::Create("Doll" + std::to_string(d), root, false);
    // Half of them over the platform, the rest over the ground, low enough to land in a second.
    doll->GetTransform().SetPosition({d % 2 ? 4.0f : -1.0f + d * 0.3f, 1.6f, d * 0.2f - 0.5f});
    std::vector<GameObject*> chain;
    Transform* parent = &doll->GetTransform();
    for (int p = 0; p < 4; ++p) {
      auto* part = Part(doll->Name() + "Part" + std::to_string(p), parent, p == 0 ? Vector3() : Vector3(0, -0.32f, 0));
      if (p > 0) {
        auto* j = part->AddComponent<ConfigurableJoint>();
        j->SetConnectedBody(chain.back()->GetComponent<Rigidbody>());
        j->SetXMotion(ConfigurableJointMotion::Locked);
        j->SetYMotion(ConfigurableJointMotion::Locked);
        j->SetZMotion(ConfigurableJointMotion::Locked);
        j->SetRotationDriveMode(RotationDriveMode::Slerp);
        j->SetSlerpDrive({20, 2, 1e9f});
      }
      chain.push_back(part);
      parent = &part->GetTransform();
    }
    for (auto* part : chain) part->SetActive(true);
    doll->SetActive(true);
    lv.dolls.push_back(doll);
    lv.parts.push_back(chain);
  }
  return lv;
}

class TeardownTest : public PhysicsTest {
 protected:
  int frame = 0;
  // Uneven frames; the platform slides back and forth like a moving track piece.
  void UnevenFrames(int n, GameObject* platform = nullptr) {
    for (int i = 0; i < n; ++i, ++frame) {
      if (platform && platform->IsAlive())
        platform->GetTransform().SetPosition({4 + 0.3f * std::sin(frame * 0.05f), 0.25f, 0});
      engine->Step(kUneven[frame % (sizeof(kUneven) / sizeof(kUneven[0]))]);
    }
  }
};

TEST_F(TeardownTest, DestroyingTheLevelRootFromUpdateWhileDollsTouchTheMapLeavesAnEmptyWorld) {
  Level lv = BuildLevel(4);
  UnevenFrames(120, lv.platform);
  ASSERT_GT(World().TouchingPairCount(), 3) << "the dolls rest on the ground and the platform";
  // Shape changes and kinematic switches just before the teardown, like a doll going limp.
  lv.parts[0][1]->GetComponentInChildren<BoxCollider>()->SetSize({0.25f, 0.3f, 0.25f});
  lv.parts[1][0]->GetComponent<Rigidbody>()->SetKinematic(true);
  UnevenFrames(1, lv.platform);
  lv.parts[1][0]->GetComponent<Rigidbody>()->SetKinematic(false);

  auto* controller = GameObject::Create("GameController");
  auto* hook = controller->AddComponent<UpdateHook>();
  Ref<GameObject> rootRef(lv.root);
  hook->onUpdate = [&] {
    engine::DestroyImmediate(lv.root);
    // Rebuilt in the same frame, as a restart does.
    Level again = BuildLevel(4);
    lv = again;
  };
  UnevenFrames(1, nullptr);
  EXPECT_FALSE(rootRef) << "the old root is gone";
  UnevenFrames(3, lv.platform);
  EXPECT_EQ(World().BodyCount(), 1 + 4 * 4) << "only the new level's bodies";

  UnevenFrames(120, lv.platform);
  EXPECT_GT(World().TouchingPairCount(), 3) << "the new dolls landed";
  for (auto& chain : lv.parts)
    EXPECT_GT(chain[0]->GetTransform().Position().y, -0.5f) << "no doll fell through the map";

  engine::DestroyImmediate(lv.root);
  UnevenFrames(10);
  EXPECT_EQ(World().BodyCount(), 0);
  EXPECT_EQ(World().StaticColliderCount(), 0);
  EXPECT_EQ(World().JointCount(), 0);
  EXPECT_EQ(World().TouchingPairCount(), 0);
}

TEST_F(TeardownTest, DestroyingADollFromItsOwnCollisionHookWhileOthersStillTouch) {
  Level lv = BuildLevel(3);
  // The first doll's part kills the whole doll when it first touches anything, mid-dispatch.
  struct Killer : Component {
    GameObject* target = nullptr;
    void OnCollisionEnter(const Collision&) override {
      if (target && target->IsAlive()) engine::DestroyImmediate(target);
      target = nullptr;
    }
  };
  auto* killer = lv.parts[0][3]->GetTransform().GetChild(0)->GetGameObject().AddComponent<Killer>();
  killer->target = lv.dolls[0];
  Ref<GameObject> doll0(lv.dolls[0]);
  UnevenFrames(150, lv.platform);
  EXPECT_FALSE(doll0) << "the doll was destroyed by its own contact";
  EXPECT_EQ(World().BodyCount(), 1 + 2 * 4);
  EXPECT_GT(World().TouchingPairCount(), 1) << "the other dolls still rest on the map";
}

TEST_F(TeardownTest, EngineTeardownWithBodiesInContactFreesEverythingCleanly) {
  for (int round = 0; round < 3; ++round) {
    Level lv = BuildLevel(4);
    UnevenFrames(90 + round * 7, lv.platform);
    ASSERT_GT(World().TouchingPairCount(), 3) << "round " << round;
    // Mid-frame state: contacts cached, a compound just changed, a body just switched.
    lv.parts[2][2]->GetComponentInChildren<BoxCollider>()->SetSize({0.3f, 0.3f, 0.3f});
    lv.parts[3][0]->GetComponent<Rigidbody>()->SetKinematic(true);
    engine.reset();  // objects, then systems, with every pair still in Bullet's cache
    engine = std::make_unique<Engine>();
    frame = 0;
  }
}

}  // namespace
}  // namespace physics_test
