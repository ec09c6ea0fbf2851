// The same scene built the same way gives the same numbers, bit for bit.
#include <cstring>

#include "PhysicsFixture.h"

namespace physics_test {
namespace {

// Builds a jointed chain and six crates in a fresh engine, runs 300 frames and flattens the final
// state into floats. Each object adds position then rotation, seven values, so index 1 is the
// first chain part's height. The engine is local, so the next run inherits nothing.
std::vector<float> RunScene() {
  Engine e;
  auto* ground = GameObject::Create("Ground");
  ground->GetTransform().SetPosition({0, -0.5f, 0});
  ground->AddComponent<BoxCollider>()->SetSize({40, 1, 40});
  auto* zone = GameObject::Create("Zone");
  zone->GetTransform().SetPosition({0, 1, 0});
  auto* zb = zone->AddComponent<BoxCollider>();
  zb->SetTrigger(true);
  zb->SetSize({4, 2, 4});
  zone->AddComponent<ContactLog>();

  std::vector<GameObject*> all = MakeChain(8, {0, 4, 0});
  auto* flip = all[0]->AddComponent<ConfigurableJoint>();
  flip->SetAxis({0, 1, 0});
  flip->SetSecondaryAxis({0, 0, 1});
  flip->SetAngularYZDrive({0, 10, 1e30f});
  flip->SetTargetAngularVelocity({0, 0, -5});
  Rigidbody* hip = all[0]->GetComponent<Rigidbody>();
  hip->SetVelocity({0, 3, 2});
  for (int i = 0; i < 6; ++i) {
    // Positions, angles and masses all vary with i, and each crate is activated only when fully
    // configured.
    auto* b = GameObject::Create("Crate" + std::to_string(i), nullptr, false);
    b->GetTransform().SetPosition({-1.5f + 0.6f * i, 0.5f + 1.1f * i, 0.3f * i});
    b->GetTransform().SetEulerAngles({10.0f * i, 20.0f * i, 5.0f * i});
    b->AddComponent<BoxCollider>()->SetSize({0.5f, 0.5f, 0.5f});
    b->AddComponent<Rigidbody>()->SetMass(1 + i);
    b->AddComponent<ContactLog>();
    b->SetActive(true);
    all.push_back(b);
  }
  // The drive stops after one second and the kick follows half a second later, keyed to frame
  // numbers so that both runs match.
  for (int f = 0; f < 300; ++f) {
    if (f == 60) flip->SetTargetAngularVelocity({0, 0, 0});
    if (f == 90) hip->AddForce({0, 0, 50}, ForceMode::Impulse);
    e.Step(1.0f / 60.0f);
  }
  std::vector<float> out;
  for (auto* g : all) {
    Vector3 p = g->GetTransform().Position();
    Quaternion q = g->GetTransform().Rotation();
    for (float v : {p.x, p.y, p.z, q.x, q.y, q.z, q.w}) out.push_back(v);
  }
  Vector3 w = hip->AngularVelocity();
  out.push_back(w.x);
  return out;
}

TEST(DeterminismTest, SameSceneTwiceGivesIdenticalPositions) {
  std::vector<float> a = RunScene();
  std::vector<float> b = RunScene();
  ASSERT_EQ(a.size(), b.size());
  // Comparing bytes is stricter than ==, which treats 0.0 and -0.0 as equal. The size check must
  // come first, since memcmp reads a.size() floats from both.
  EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(float)), 0);
  // And something actually happened.
  EXPECT_NE(a[1], 4.0f);
}

}  // namespace
}  // namespace physics_test
