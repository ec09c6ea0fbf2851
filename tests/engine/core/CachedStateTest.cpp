// The engine core's caches give the same answers as deriving everything afresh: world transforms
// after changes anywhere up the chain, component lookups after adds and destroys, per-hook lists
// for components whose override sits anywhere in their class chain, and system slots per engine.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

using namespace engine;

namespace {

// World values the slow way: multiply the local values up the chain.
Matrix4x4 ChainMatrix(const Transform& t) {
  Matrix4x4 local = Matrix4x4::TRS(t.LocalPosition(), t.LocalRotation(), t.LocalScale());
  return t.Parent() ? ChainMatrix(*t.Parent()) * local : local;
}
Quaternion ChainRotation(const Transform& t) {
  return t.Parent() ? ChainRotation(*t.Parent()) * t.LocalRotation() : t.LocalRotation();
}

void ExpectSameWorld(const Transform& t) {
  Vector3 want = t.Parent() ? ChainMatrix(*t.Parent()).MultiplyPoint(t.LocalPosition()) : t.LocalPosition();
  Vector3 got = t.Position();
  EXPECT_EQ(got.x, want.x);
  EXPECT_EQ(got.y, want.y);
  EXPECT_EQ(got.z, want.z);
  Quaternion wr = ChainRotation(t), gr = t.Rotation();
  EXPECT_EQ(gr.x, wr.x);
  EXPECT_EQ(gr.w, wr.w);
  Matrix4x4 wm = ChainMatrix(t), gm = t.LocalToWorldMatrix();
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_EQ(gm(r, c), wm(r, c));
}

TEST(CachedTransformTest, ChangesAnywhereUpTheChainReachEveryDescendant) {
  Engine e;
  std::vector<GameObject*> chain;
  Transform* parent = nullptr;
  for (int i = 0; i < 6; ++i) {
    chain.push_back(GameObject::Create("n" + std::to_string(i), parent));
    chain.back()->GetTransform().SetLocalPosition({0.5f, 1.0f, 0.25f * static_cast<float>(i)});
    chain.back()->GetTransform().SetLocalRotation(Quaternion::Euler(10.0f * static_cast<float>(i), 5, 0));
    parent = &chain.back()->GetTransform();
  }
  Transform& leaf = chain.back()->GetTransform();
  ExpectSameWorld(leaf);  // read once, so the values are cached

  // A change at the root, then in the middle, then a scale: each must show at the leaf.
  chain[0]->GetTransform().SetLocalPosition({3, 0, -2});
  ExpectSameWorld(leaf);
  chain[2]->GetTransform().SetLocalRotation(Quaternion::Euler(0, 90, 0));
  chain[4]->GetTransform().SetLocalScale({2, 1, 1});
  ExpectSameWorld(leaf);
  ExpectSameWorld(chain[3]->GetTransform());

  // Two changes with nothing read between them (the second meets an already stale subtree).
  chain[1]->GetTransform().SetLocalPosition({1, 1, 1});
  chain[0]->GetTransform().SetLocalRotation(Quaternion::Euler(0, 0, 30));
  ExpectSameWorld(leaf);

  // Setting a world pose goes through the parent's inverse.
  leaf.SetPosition({7, 8, 9});
  EXPECT_NEAR(leaf.Position().x, 7, 1e-4);
  EXPECT_NEAR(leaf.Position().y, 8, 1e-4);
  EXPECT_NEAR(leaf.Position().z, 9, 1e-4);
  Vector3 back = chain[3]->GetTransform().InverseTransformPoint(chain[3]->GetTransform().TransformPoint({1, 2, 3}));
  EXPECT_NEAR(back.x, 1, 1e-4);
  EXPECT_NEAR(back.z, 3, 1e-4);
}

TEST(CachedTransformTest, NewParentMovesTheSubtree) {
  Engine e;
  auto* a = GameObject::Create("a");
  auto* b = GameObject::Create("b");
  auto* child = GameObject::Create("child", &a->GetTransform());
  auto* grandchild = GameObject::Create("grandchild", &child->GetTransform());
  a->GetTransform().SetPosition({10, 0, 0});
  b->GetTransform().SetPosition({0, 0, 50});
  grandchild->GetTransform().SetLocalPosition({0, 1, 0});
  EXPECT_NEAR(grandchild->GetTransform().Position().x, 10, 1e-5);

  child->GetTransform().SetParent(&b->GetTransform(), false);  // local values kept: the world pose moves
  EXPECT_NEAR(grandchild->GetTransform().Position().x, 0, 1e-5);
  EXPECT_NEAR(grandchild->GetTransform().Position().z, 50, 1e-5);
  ExpectSameWorld(grandchild->GetTransform());

  b->GetTransform().SetLocalScale({3, 3, 3});
  EXPECT_NEAR(grandchild->GetTransform().LossyScale().y, 3, 1e-6);
  EXPECT_NEAR(grandchild->GetTransform().Position().y, 3, 1e-5);
}

TEST(CachedTransformTest, WorldVersionChangesOnlyWithTheWorldPose) {
  Engine e;
  auto* root = GameObject::Create("root");
  auto* mid = GameObject::Create("mid", &root->GetTransform());
  auto* leaf = GameObject::Create("leaf", &mid->GetTransform());
  auto* other = GameObject::Create("other", &root->GetTransform());
  Transform& t = leaf->GetTransform();

  unsigned long long v = t.WorldVersion();
  EXPECT_EQ(t.WorldVersion(), v) << "reading changes nothing";
  other->GetTransform().SetLocalPosition({1, 0, 0});
  EXPECT_EQ(t.WorldVersion(), v) << "a sibling branch moved, not this one";

  root->GetTransform().SetLocalPosition({0, 2, 0});
  unsigned long long v2 = t.WorldVersion();
  EXPECT_NE(v2, v);
  // Two changes above with no read in between, then one more after a read: each is seen.
  mid->GetTransform().SetLocalPosition({0, 1, 0});
  root->GetTransform().SetLocalPosition({0, 3, 0});
  unsigned long long v3 = t.WorldVersion();
  EXPECT_NE(v3, v2);
  root->GetTransform().SetLocalRotation(Quaternion::Euler(0, 45, 0));
  EXPECT_NE(t.WorldVersion(), v3);

  unsigned long long v4 = t.WorldVersion();
  leaf->GetTransform().SetParent(&other->GetTransform(), true);
  EXPECT_NE(t.WorldVersion(), v4) << "a new parent";
}

class Marker : public Component {};
class SubMarker : public Marker {};

TEST(CachedLookupTest, AnswersFollowAddsAndDestroys) {
  Engine e;
  auto* go = GameObject::Create("go");
  EXPECT_EQ(go->GetComponent<Marker>(), nullptr);  // the empty answer is cached too
  EXPECT_TRUE(go->GetComponents<Marker>().empty());

  auto* sub = go->AddComponent<SubMarker>();
  EXPECT_EQ(go->GetComponent<Marker>(), sub) << "an add must drop the cached empty answer";
  auto* plain = go->AddComponent<Marker>();
  EXPECT_EQ(go->GetComponent<Marker>(), sub);
  EXPECT_EQ(go->GetComponent<SubMarker>(), sub);
  EXPECT_EQ(go->GetComponents<Marker>(), (std::vector<Marker*>{sub, plain}));

  DestroyImmediate(sub);
  EXPECT_EQ(go->GetComponent<Marker>(), plain);
  EXPECT_EQ(go->GetComponent<SubMarker>(), nullptr);

  auto* child = GameObject::Create("child", &go->GetTransform());
  auto* deep = child->AddComponent<SubMarker>();
  EXPECT_EQ(go->GetComponentsInChildren<Marker>(), (std::vector<Marker*>{plain, deep}));
  Destroy(plain);  // at the end of the frame: from the start of its destruction it is not found
  e.Step(1.0f / 60.0f);
  EXPECT_EQ(go->GetComponent<Marker>(), nullptr);
  EXPECT_EQ(go->GetComponentInChildren<Marker>(), deep);
}

std::vector<std::string> gCalls;

class UpdatesOnly : public Component {
 public:
  void Update() override { gCalls.push_back("UpdatesOnly.Update"); }
};
// Overrides come from a base class, and from a class further down that calls its base's hook.
class Base : public Component {
 public:
  void FixedUpdate() override { gCalls.push_back("Base.FixedUpdate"); }
};
class Derived : public Base {
 public:
  void LateUpdate() override { gCalls.push_back("Derived.LateUpdate"); }
  void FixedUpdate() override {
    Base::FixedUpdate();
    gCalls.push_back("Derived.FixedUpdate");
  }
};
class InheritsOnly : public Base {};
class Silent : public Component {};

TEST(HookListTest, EachOverriddenHookIsCalledWhereverItIsDeclared) {
  Engine e;
  gCalls.clear();
  auto* go = GameObject::Create("go");
  go->AddComponent<Silent>();
  go->AddComponent<UpdatesOnly>();
  go->AddComponent<Derived>();
  go->AddComponent<InheritsOnly>();
  e.Step(Engine::BaseFixedDeltaTime);  // exactly one fixed step
  EXPECT_EQ(gCalls, (std::vector<std::string>{"Base.FixedUpdate", "Derived.FixedUpdate", "Base.FixedUpdate",
                                              "UpdatesOnly.Update", "Derived.LateUpdate"}));

  // Destroyed components leave every list; the rest keep their order.
  gCalls.clear();
  DestroyImmediate(go->GetComponent<Derived>());
  auto* later = GameObject::Create("later");
  later->AddComponent<UpdatesOnly>();
  e.Step(Engine::BaseFixedDeltaTime);
  EXPECT_EQ(gCalls,
            (std::vector<std::string>{"Base.FixedUpdate", "UpdatesOnly.Update", "UpdatesOnly.Update"}));
}

class HearsTriggerStays : public Component {
 public:
  void OnTriggerStay(Collider&) override {}
};
class HearsCollisionExits : public Component {
 public:
  void OnCollisionExit(const Collision&) override {}
};
class InheritsHearing : public HearsTriggerStays {};

TEST(HookListTest, AComponentHearsContactsWhenItOrABaseOverridesAnyContactHook) {
  Engine e;
  auto* go = GameObject::Create("go");
  const std::vector<std::pair<const Component*, bool>> cases = {
      {go->AddComponent<Silent>(), false},
      {go->AddComponent<UpdatesOnly>(), false},
      {go->AddComponent<Derived>(), false},
      {go->AddComponent<HearsTriggerStays>(), true},
      {go->AddComponent<HearsCollisionExits>(), true},
      {go->AddComponent<InheritsHearing>(), true},
  };
  for (size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(cases[i].first->HearsContacts(), cases[i].second) << i;
}

struct CountingSystem : EngineSystem {
  int frames = 0;
  void FrameBegin() override { ++frames; }
};
struct OtherSystem : EngineSystem {};

TEST(SystemSlotTest, EachEngineHasItsOwnSystems) {
  {
    Engine e;
    EXPECT_EQ(e.FindSystem<CountingSystem>(), nullptr);
    CountingSystem& s = e.GetSystem<CountingSystem>();
    EXPECT_EQ(&e.GetSystem<CountingSystem>(), &s);
    EXPECT_EQ(e.FindSystem<CountingSystem>(), &s);
    EXPECT_EQ(e.FindSystem<OtherSystem>(), nullptr);
    e.Step(1.0f / 60.0f);
    EXPECT_EQ(s.frames, 1);
  }
  Engine fresh;
  EXPECT_EQ(fresh.FindSystem<CountingSystem>(), nullptr) << "a new engine starts without the old one's";
  EXPECT_EQ(fresh.GetSystem<CountingSystem>().frames, 0);
}

}  // namespace
