// The cheerleader's small body-side helpers: the contact cache track objects keep, the animator
// wrapper the rig drives, and the body part's search for its cheerleader.
#include <gtest/gtest.h>

#include <memory>

#include "cheer/AnimatorWrapper.h"
#include "cheer/CheerBodypart.h"
#include "cheer/Cheerleader.h"
#include "cheer/CollisionCacher.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Physics.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

struct Marker : Component {};
struct Unused : Component {};

struct BodyPartsTest : ::testing::Test {
  Engine engine;
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Step(kFrame);
  }
};

GameObject* Floor(CollisionCacher** cacher) {
  GameObject* floor = GameObject::Create("Floor", nullptr, false);
  floor->AddComponent<BoxCollider>()->SetSize({4, 0.2f, 4});
  *cacher = floor->AddComponent<CollisionCacher>();
  floor->SetActive(true);
  return floor;
}

// A ball under a parent that carries a Marker, dropped from `height` above the floor.
GameObject* Ball(float height) {
  GameObject* parent = GameObject::Create("BallHolder");
  parent->AddComponent<Marker>();
  GameObject* ball = GameObject::Create("Ball", &parent->GetTransform(), false);
  ball->GetTransform().SetPosition({0, height, 0});
  ball->AddComponent<SphereCollider>()->SetRadius(0.2f);
  ball->AddComponent<Rigidbody>()->SetMass(1);
  ball->SetActive(true);
  return ball;
}

}  // namespace

TEST_F(BodyPartsTest, CollisionCacherKnowsWhatTouchesItUntilTheContactEnds) {
  CollisionCacher* cache = nullptr;
  Floor(&cache);
  GameObject* ball = Ball(1.0f);
  auto isBall = [ball](Collider& c) { return &c.GetGameObject() == ball; };
  EXPECT_FALSE(cache->IsCollidingWith(isBall));
  EXPECT_TRUE(cache->IsCollidingWithAll(isBall));  // nothing touching: vacuously all
  Frames(60);
  EXPECT_EQ(cache->Count(), 1);
  EXPECT_TRUE(cache->IsCollidingWith(isBall));
  EXPECT_TRUE(cache->IsCollidingWith<Marker>());  // found on the collider's parent
  EXPECT_TRUE(cache->IsCollidingWith<Rigidbody>());  // on the collider's own object
  EXPECT_FALSE(cache->IsCollidingWith<Unused>());

  // A second ball lands: "all" now fails for a condition only the first meets.
  Ball(1.5f)->GetTransform().SetPosition({1, 1.5f, 0});
  Frames(60);
  EXPECT_EQ(cache->Count(), 2);
  EXPECT_FALSE(cache->IsCollidingWithAll(isBall));

  // Lifting the first ball away ends its contact; destroying the other drops it too.
  ball->GetComponent<Rigidbody>()->SetKinematic(true);
  ball->GetTransform().SetPosition({0, 5, 0});
  Frames(3);
  EXPECT_FALSE(cache->IsCollidingWith(isBall));
  EXPECT_EQ(cache->Count(), 1);
  Destroy(cache->Touching().front()->GetGameObject().Parent());
  Frames(1);
  EXPECT_EQ(cache->Count(), 0);
  EXPECT_FALSE(cache->IsCollidingWith<Marker>());
}

TEST_F(BodyPartsTest, AnimatorWrapperPlaysStatesAndAnimatesFloats) {
  GameObject* go = GameObject::Create("Body", nullptr, false);
  auto* animator = go->AddComponent<Animator>();
  auto clip = std::make_shared<AnimationClip>();
  clip->length = 1;
  clip->loop = true;
  animator->AddState("stand", clip);
  animator->AddState("win-a", clip);
  go->SetActive(true);
  AnimatorWrapper anim(animator);

  anim.Play("win-a");
  EXPECT_EQ(animator->CurrentStateName(), "win-a");
  anim.Play("win-a");  // cached hash, same result
  EXPECT_EQ(animator->CurrentStateName(), "win-a");

  anim.DoFloat("win-a", 0.0f, 1.0f, 1.0f);
  EXPECT_FLOAT_EQ(animator->GetFloat("win-a"), 0.0f);
  Frames(30);
  EXPECT_NEAR(animator->GetFloat("win-a"), 0.5f, 0.04f);  // linear
  Frames(31);
  EXPECT_FLOAT_EQ(animator->GetFloat("win-a"), 1.0f);

  // Without a start value it starts from the current one; a new call replaces the running one.
  anim.DoFloat("win-a", std::nullopt, 0.0f, 2.0f);
  Frames(30);
  EXPECT_NEAR(animator->GetFloat("win-a"), 0.75f, 0.04f);
  anim.DoFloat("win-a", std::nullopt, 1.0f, 0.5f);
  Frames(40);
  EXPECT_FLOAT_EQ(animator->GetFloat("win-a"), 1.0f);

  anim.SetEnabled(false);
  EXPECT_FALSE(anim.IsEnabled());
  EXPECT_FALSE(animator->Enabled());
  anim.SetEnabled(true);
  EXPECT_TRUE(anim.IsEnabled());

  // Once the animator is gone the wrapper does nothing.
  DestroyImmediate(go);
  anim.Play("stand");
  anim.DoFloat("win-a", 0.0f, 1.0f, 1.0f);
  EXPECT_FALSE(anim.IsEnabled());
  EXPECT_FLOAT_EQ(anim.GetCurrentStateNormalizedTime(), 0.0f);
}

TEST_F(BodyPartsTest, BodyPartFindsItsCheerleaderAmongItsParents) {
  GameObject* root = GameObject::Create("Cheer", nullptr, false);
  auto* cheer = root->AddComponent<Cheerleader>();
  GameObject* hip = GameObject::Create("mixamorig_Hip", &root->GetTransform());
  GameObject* spine = GameObject::Create("mixamorig_Spine", &hip->GetTransform());
  auto* part = spine->AddComponent<CheerBodypart>();
  EXPECT_EQ(part->GetCheerleader(), cheer);
  auto* loose = GameObject::Create("mixamorig_Head", nullptr, false)->AddComponent<CheerBodypart>();
  EXPECT_EQ(loose->GetCheerleader(), nullptr);
}
