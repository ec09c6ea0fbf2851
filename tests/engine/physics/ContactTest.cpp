// Collision and trigger callbacks: when they fire, what they carry, and who gets them.
#include "PhysicsFixture.h"

namespace physics_test {
namespace {

using ContactTest = PhysicsTest;

// A static trigger box that logs what it is told.
ContactLog* TriggerZone(Vector3 position, Vector3 size) {
  auto* zone = GameObject::Create("Zone");
  zone->GetTransform().SetPosition(position);
  auto* box = zone->AddComponent<BoxCollider>();
  box->SetSize(size);
  box->SetTrigger(true);
  return zone->AddComponent<ContactLog>();
}

TEST_F(ContactTest, BoxLandingFiresOneEnterWithImpulseThenStaysAndExitsWhenLifted) {
  auto* ground = Ground();
  auto* groundLog = ground->AddComponent<ContactLog>();
  auto* box = Box("Box", {0, 2, 0});
  auto* boxLog = box->AddComponent<ContactLog>();

  Seconds(2);  // lands and comes to rest
  ASSERT_EQ(boxLog->Count("CollisionEnter"), 1);
  ASSERT_EQ(groundLog->Count("CollisionEnter"), 1);
  const auto* enter = boxLog->Last("CollisionEnter");
  EXPECT_EQ(enter->other, "Ground");
  EXPECT_GT(enter->impulse.y, 0.01f) << "the ground pushes the box up";
  EXPECT_GT(enter->contacts, 0u);
  EXPECT_NEAR(enter->normal.y, 1.0f, 1e-3f) << "normal points from the ground to the box";
  EXPECT_LT(enter->relativeVelocity.y, 6.5f);
  EXPECT_GT(enter->relativeVelocity.y, 4.0f) << "ground relative to a box falling from 1.5 m";
  EXPECT_EQ(enter->otherBody, nullptr);
  EXPECT_EQ(groundLog->Last("CollisionEnter")->otherBody, Body(box));
  EXPECT_LT(groundLog->Last("CollisionEnter")->impulse.y, -0.01f) << "equal and opposite";
  EXPECT_NEAR(box->GetTransform().Position().y, 0.5f, 0.02f);

  int staysBefore = boxLog->Count("CollisionStay");
  Seconds(1);  // resting: stays only
  EXPECT_EQ(boxLog->Count("CollisionEnter"), 1);
  EXPECT_GT(boxLog->Count("CollisionStay"), staysBefore + 40);
  EXPECT_EQ(boxLog->Count("CollisionExit"), 0);
  // Resting impulse per step is about m * g * dt.
  EXPECT_NEAR(boxLog->Last("CollisionStay")->impulse.y, 9.81f * 0.02f, 0.05f);

  Body(box)->SetPosition({0, 5, 0});
  OneFixedStep();
  EXPECT_EQ(boxLog->Count("CollisionExit"), 1);
  EXPECT_EQ(groundLog->Count("CollisionExit"), 1);
  Seconds(3);  // falls again: a second landing
  EXPECT_EQ(boxLog->Count("CollisionEnter"), 2);
}

TEST_F(ContactTest, SpherePassingThroughTriggerEntersAndExitsOnce) {
  auto* zoneLog = TriggerZone({0, 5, 0}, {2, 1, 2});
  auto* ball = Sphere("Ball", {0, 8, 0}, 0.25f);
  auto* ballLog = ball->AddComponent<ContactLog>();

  Seconds(2.5f);  // falls through and well past the zone
  ASSERT_LT(ball->GetTransform().Position().y, 3.0f) << "a trigger does not stop the ball";
  EXPECT_EQ(zoneLog->Count("TriggerEnter", "Ball"), 1);
  EXPECT_EQ(zoneLog->Count("TriggerExit", "Ball"), 1);
  EXPECT_GT(zoneLog->Count("TriggerStay", "Ball"), 0);
  EXPECT_EQ(ballLog->Count("TriggerEnter", "Zone"), 1);
  EXPECT_EQ(ballLog->Count("TriggerExit", "Zone"), 1);
  EXPECT_EQ(zoneLog->Count("CollisionEnter"), 0);
  // Enter, stays, exit: in that order.
  ASSERT_FALSE(zoneLog->entries.empty());
  EXPECT_EQ(zoneLog->entries.front().kind, "TriggerEnter");
  EXPECT_EQ(zoneLog->entries.back().kind, "TriggerExit");
}

TEST_F(ContactTest, EveryColliderOfABodyThatFallsIntoATriggerEntersItOnce) {
  auto* zoneLog = TriggerZone({0, 1, 0}, {3, 2, 3});
  Ground();
  // More colliders than one Bullet manifold holds points: each of them still counts.
  auto* body = GameObject::Create("Body", nullptr, false);
  body->GetTransform().SetPosition({0, 4, 0});
  body->AddComponent<Rigidbody>();
  for (int i = 0; i < 6; ++i) {
    auto* part = GameObject::Create("Part" + std::to_string(i), &body->GetTransform());
    part->GetTransform().SetLocalPosition({0.4f * static_cast<float>(i % 3) - 0.4f, 0, 0.4f * static_cast<float>(i / 3) - 0.2f});
    part->AddComponent<SphereCollider>()->SetRadius(0.15f);
  }
  body->SetActive(true);

  Seconds(2);  // falls into the zone and comes to rest on the ground inside it
  ASSERT_LT(body->GetTransform().Position().y, 0.5f);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(zoneLog->Count("TriggerEnter", "Part" + std::to_string(i)), 1) << i;
  EXPECT_EQ(zoneLog->Count("TriggerExit"), 0) << "resting inside, every part stays";
  EXPECT_GT(zoneLog->Count("TriggerStay", "Part5"), 30);
}

TEST_F(ContactTest, StaticTriggerIgnoresStaticColliders) {
  auto* zone = GameObject::Create("Zone");
  auto* t = zone->AddComponent<BoxCollider>();
  t->SetTrigger(true);
  auto* log = zone->AddComponent<ContactLog>();
  Ground(0.2f);  // overlaps the zone, but neither side has a body
  Seconds(0.5f);
  EXPECT_TRUE(log->entries.empty());
}

TEST_F(ContactTest, ContactsGoToTheColliderObjectNotTheBodyObject) {
  Ground();
  auto* body = GameObject::Create("Body", nullptr, false);
  body->GetTransform().SetPosition({0, 2, 0});
  body->AddComponent<Rigidbody>();
  auto* bodyLog = body->AddComponent<ContactLog>();
  auto* foot = GameObject::Create("Foot", &body->GetTransform());
  foot->GetTransform().SetLocalPosition({0, -0.5f, 0});
  foot->AddComponent<SphereCollider>()->SetRadius(0.2f);
  auto* footLog = foot->AddComponent<ContactLog>();
  body->SetActive(true);

  Seconds(2);
  EXPECT_EQ(footLog->Count("CollisionEnter", "Ground"), 1);
  EXPECT_EQ(bodyLog->Count("CollisionEnter"), 0);
}

// Destroys the other side's object from inside a contact callback (only the one named "Box").
class Destroyer : public Component {
 public:
  int calls = 0;
  void OnCollisionEnter(const Collision& c) override {
    ++calls;
    if (c.GetGameObject().Name() == "Box") DestroyImmediate(&c.GetGameObject());
  }
};

TEST_F(ContactTest, ContactWithBodyDestroyedInEarlierCallbackIsNeverDelivered) {
  auto* ground = Ground();  // lowest serial: its pair is delivered first
  auto* destroyer = ground->AddComponent<Destroyer>();
  // A box already resting on the ground and inside a trigger: both pairs start in the same step.
  auto* box = Box("Box", {0, 0.49f, 0});
  Ref<GameObject> boxRef(box);
  auto* zone = GameObject::Create("Zone");
  zone->GetTransform().SetPosition({0, 0.5f, 0});
  auto* zb = zone->AddComponent<BoxCollider>();
  zb->SetTrigger(true);
  zb->SetSize({3, 3, 3});
  auto* zoneLog = zone->AddComponent<ContactLog>();
  // A second box on top of the first, touching it.
  auto* top = Box("Top", {0, 1.49f, 0}, {0.8f, 1, 0.8f});
  auto* topLog = top->AddComponent<ContactLog>();

  OneFixedStep();
  EXPECT_EQ(destroyer->calls, 1) << "only the pair with the first box reached the ground";
  EXPECT_FALSE(boxRef);
  EXPECT_EQ(zoneLog->Count("TriggerEnter", "Box"), 0) << "the trigger never hears of the destroyed box";
  EXPECT_EQ(topLog->Count("CollisionEnter", "Box"), 0);
  EXPECT_EQ(zoneLog->Count("TriggerEnter", "Top"), 1);

  Seconds(1);  // no exit either, and the top box falls onto the ground
  EXPECT_EQ(zoneLog->Count("TriggerExit", "Box"), 0);
  EXPECT_EQ(topLog->Count("CollisionExit", "Box"), 0);
  EXPECT_EQ(topLog->Count("CollisionEnter", "Ground"), 1);
  EXPECT_EQ(destroyer->calls, 2);
}

TEST_F(ContactTest, DisablingAColliderEndsItsContacts) {
  auto* ground = Ground();
  auto* groundLog = ground->AddComponent<ContactLog>();
  auto* box = Box("Box", {0, 0.5f, 0});
  Seconds(0.5f);
  ASSERT_EQ(groundLog->Count("CollisionEnter", "Box"), 1);

  auto* col = box->GetComponent<BoxCollider>();
  col->SetEnabled(false);
  OneFixedStep();
  EXPECT_EQ(groundLog->Count("CollisionExit", "Box"), 1);
  Seconds(0.5f);
  EXPECT_LT(box->GetTransform().Position().y, -0.5f) << "without its collider the box falls through";
  EXPECT_EQ(groundLog->Count("CollisionEnter", "Box"), 1);
}

TEST_F(ContactTest, RaycastHitsSolidsAndSkipsTriggersUnlessAsked) {
  Ground();
  auto* zone = GameObject::Create("Zone");
  zone->GetTransform().SetPosition({0, 2, 0});
  zone->AddComponent<BoxCollider>()->SetTrigger(true);
  auto* box = Box("Box", {3, 0.5f, 0});

  RaycastHit hit;
  ASSERT_TRUE(World().Raycast({0, 10, 0}, {0, -1, 0}, 100, hit));
  EXPECT_EQ(hit.collider->Name(), "Ground");
  EXPECT_NEAR(hit.point.y, 0, 1e-3f);
  EXPECT_NEAR(hit.distance, 10, 1e-3f);
  EXPECT_NEAR(hit.normal.y, 1, 1e-4f);
  EXPECT_EQ(hit.rigidbody, nullptr);

  ASSERT_TRUE(World().Raycast({0, 10, 0}, {0, -1, 0}, 100, hit, true));
  EXPECT_EQ(hit.collider->Name(), "Zone");

  ASSERT_TRUE(Physics::Raycast({3, 10, 0}, {0, -1, 0}, 100, hit));
  EXPECT_EQ(hit.rigidbody, Body(box));
  EXPECT_NEAR(hit.point.y, 1, 1e-3f);
  EXPECT_FALSE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, 5));
}

}  // namespace
}  // namespace physics_test
