/*
 * Provides the scene building, time stepping and contact recording that physics tests share. The
 * fixture owns an engine, its helpers create objects and step that engine, and a log component can
 * be added to an object to turn its contact callbacks into a list to query afterwards. Dynamic
 * objects are created inactive, given their collider and mass, and activated last, so the
 * simulation first sees them complete. Helpers return plain pointers, which tests use while the
 * engine is alive.
 */
#pragma once
// A fresh engine per test, with helpers that build bodies and step whole frames.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Physics.h"

namespace physics_test {

using namespace engine;

// Records every contact hook its object receives, in order.
class ContactLog : public Component {
 public:
  // Holds copies of the values, so an entry can be read after the callback has ended. Only
  // otherBody still points at a live object and must not be followed once that body is destroyed.
  // Trigger entries have zero vectors, no contacts and a null body.
  struct Entry {
    std::string kind;   // "CollisionEnter", "TriggerExit", ...
    std::string other;  // name of the other collider's object
    Vector3 impulse;
    Vector3 relativeVelocity;
    size_t contacts = 0;
    Vector3 normal;     // first contact's normal
    Rigidbody* otherBody = nullptr;
  };
  std::vector<Entry> entries;

  // Kinds are compared as exact text, so a misspelt kind gives 0 and not an error.
  int Count(const std::string& kind) const {
    int n = 0;
    for (auto& e : entries)
      if (e.kind == kind) ++n;
    return n;
  }
  // Matches by object name, so objects sharing a name are counted together.
  int Count(const std::string& kind, const std::string& other) const {
    int n = 0;
    for (auto& e : entries)
      if (e.kind == kind && e.other == other) ++n;
    return n;
  }
  // Walks backwards to find the newest match, or returns null if there is none. The pointer leads
  // into entries, so it may dangle once another contact is recorded.
  const Entry* Last(const std::string& kind) const {
    for (auto it = entries.rbegin(); it != entries.rend(); ++it)
      if (it->kind == kind) return &*it;
    return nullptr;
  }

  void OnCollisionEnter(const Collision& c) override { Add("CollisionEnter", c); }
  void OnCollisionStay(const Collision& c) override { Add("CollisionStay", c); }
  void OnCollisionExit(const Collision& c) override { Add("CollisionExit", c); }
  void OnTriggerEnter(Collider& o) override { entries.push_back({"TriggerEnter", o.Name(), {}, {}, 0, {}, nullptr}); }
  void OnTriggerStay(Collider& o) override { entries.push_back({"TriggerStay", o.Name(), {}, {}, 0, {}, nullptr}); }
  void OnTriggerExit(Collider& o) override { entries.push_back({"TriggerExit", o.Name(), {}, {}, 0, {}, nullptr}); }

 private:
  void Add(const char* kind, const Collision& c) {
    // The values follow the field order of Entry, so reordering its fields breaks this line and
    // the trigger hooks. The normal starts empty because a collision can arrive without contacts,
    // and reading the first one would then be invalid.
    Entry e{kind, c.collider->Name(), c.impulse, c.relativeVelocity, c.contacts.size(), {}, c.rigidbody};
    if (!c.contacts.empty()) e.normal = c.contacts[0].normal;
    entries.push_back(e);
  }
};

class PhysicsTest : public ::testing::Test {
 protected:
  std::unique_ptr<Engine> engine = std::make_unique<Engine>();

  PhysicsWorld& World() { return engine->GetSystem<PhysicsWorld>(); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine->Step(1.0f / 60.0f);
  }
  // Adding 0.5 rounds to the nearest frame, so a product like 11.9999 gives 12 frames and not 11.
  void Seconds(float s) { Frames(static_cast<int>(s * 60.0f + 0.5f)); }
  // Exactly one physics step.
  void OneFixedStep() { engine->Step(Engine::BaseFixedDeltaTime); }

  // Static ground: top face at y = top.
  GameObject* Ground(float top = 0, const std::string& name = "Ground") {
    auto* g = GameObject::Create(name);
    // The box is 1 high, so its centre lies half a unit below the wanted surface: top = 2 puts it
    // at 1.5.
    g->GetTransform().SetPosition({0, top - 0.5f, 0});
    g->AddComponent<BoxCollider>()->SetSize({40, 1, 40});
    return g;
  }

  GameObject* Box(const std::string& name, Vector3 pos, Vector3 size = {1, 1, 1}, float mass = 1,
                  Transform* parent = nullptr) {
    auto* g = GameObject::Create(name, parent, false);
    // Sets the world position, so pos is not relative to parent even when one is given.
    g->GetTransform().SetPosition(pos);
    g->AddComponent<BoxCollider>()->SetSize(size);
    g->AddComponent<Rigidbody>()->SetMass(mass);
    g->SetActive(true);
    return g;
  }

  GameObject* Sphere(const std::string& name, Vector3 pos, float radius = 0.5f, float mass = 1) {
    auto* g = GameObject::Create(name, nullptr, false);
    g->GetTransform().SetPosition(pos);
    g->AddComponent<SphereCollider>()->SetRadius(radius);
    g->AddComponent<Rigidbody>()->SetMass(mass);
    g->SetActive(true);
    return g;
  }

  // Tests use the result without a null check, so pass only objects that have a Rigidbody.
  static Rigidbody* Body(GameObject* g) { return g->GetComponent<Rigidbody>(); }
};

// A chain of capsules hanging down from `top`, each joined to the one above with a ball joint
// (linear locked) and a slerp drive; the first part has no joint.
inline std::vector<GameObject*> MakeChain(int parts, Vector3 top, float partMass = 1, float partLength = 0.3f,
                                          JointDrive drive = {100, 5, 1e9f}) {
  std::vector<GameObject*> out;
  Transform* parent = nullptr;
  for (int i = 0; i < parts; ++i) {
    auto* g = GameObject::Create("Part" + std::to_string(i), parent, false);
    if (i == 0) {
      g->GetTransform().SetPosition(top);
    } else {
      // Each part is a child of the one above, so the offsets add up: three parts of 0.3 from y =
      // 5 put the last at 4.4.
      g->GetTransform().SetLocalPosition({0, -partLength, 0});
    }
    auto* cap = g->AddComponent<CapsuleCollider>();
    cap->SetRadius(0.06f);
    // Slightly shorter than the spacing: a 0.3 part gets a 0.28 capsule, leaving a gap of 0.02
    // between neighbours when the chain hangs straight.
    cap->SetHeight(partLength - 0.02f);
    cap->SetCenter({0, -partLength * 0.5f, 0});
    g->AddComponent<Rigidbody>()->SetMass(partMass);
    if (i > 0) {
      auto* j = g->AddComponent<ConfigurableJoint>();
      // This part is added to the list only at the end of the pass, so the last entry is still the
      // part above.
      j->SetConnectedBody(out.back()->GetComponent<Rigidbody>());
      j->SetXMotion(ConfigurableJointMotion::Locked);
      j->SetYMotion(ConfigurableJointMotion::Locked);
      j->SetZMotion(ConfigurableJointMotion::Locked);
      j->SetRotationDriveMode(RotationDriveMode::Slerp);
      j->SetSlerpDrive(drive);
    }
    out.push_back(g);
    parent = &g->GetTransform();
  }
  // Built inactive so every part is complete when it joins the world.
  for (auto* g : out) g->SetActive(true);
  return out;
}

}  // namespace physics_test
