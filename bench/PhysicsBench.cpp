// Cost of one physics step (0.02 s of game time, Bullet with its substeps and contact dispatch) for
// a falling 20-part doll and for a level-like scene with 0, 6 or 24 stacked dolls, and resident memory
// per doll. The doll is a
// chain of 20 capsules on configurable joints (locked linear motion, limited angles, slerp drives),
// its top part joined to the world by a damper-only spin drive, like the cheerleader's hip.
// The step benchmarks' time per iteration is the time of one physics step; kb_per_doll is the resident
// memory added per active doll (bodies, shapes, joints, Bullet's share).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Physics.h"

namespace {

using namespace engine;

constexpr int DollParts = 20;
constexpr float PartLength = 0.09f;

struct Doll {
  std::vector<GameObject*> parts;
  ConfigurableJoint* spin = nullptr;
};

Doll MakeDoll(Vector3 top, bool kinematic) {
  Doll d;
  Transform* parent = nullptr;
  for (int i = 0; i < DollParts; ++i) {
    auto* g = GameObject::Create("Part" + std::to_string(i), parent, false);
    if (i == 0) {
      g->GetTransform().SetPosition(top);
    } else {
      g->GetTransform().SetLocalPosition({0, -PartLength, 0});
    }
    auto* cap = g->AddComponent<CapsuleCollider>();
    cap->SetRadius(0.035f);
    cap->SetHeight(PartLength);
    cap->SetCenter({0, -PartLength * 0.5f, 0});
    auto* rb = g->AddComponent<Rigidbody>();
    rb->SetMass(2.5f);
    rb->SetKinematic(kinematic);
    if (i > 0) {
      auto* j = g->AddComponent<ConfigurableJoint>();
      j->SetConnectedBody(d.parts.back()->GetComponent<Rigidbody>());
      j->SetXMotion(ConfigurableJointMotion::Locked);
      j->SetYMotion(ConfigurableJointMotion::Locked);
      j->SetZMotion(ConfigurableJointMotion::Locked);
      j->SetAngularXMotion(ConfigurableJointMotion::Limited);
      j->SetLowAngularXLimit(-40);
      j->SetHighAngularXLimit(40);
      j->SetAngularYMotion(ConfigurableJointMotion::Limited);
      j->SetAngularYLimit(30);
      j->SetAngularZMotion(ConfigurableJointMotion::Limited);
      j->SetAngularZLimit(30);
      j->SetRotationDriveMode(RotationDriveMode::Slerp);
      j->SetSlerpDrive({100, 5, 9999});
      j->SetTargetRotation(Quaternion::Euler(10, 0, 0));
    } else {
      rb->SetSleepingAllowed(false);
      d.spin = g->AddComponent<ConfigurableJoint>();
      d.spin->SetAxis({0, 1, 0});
      d.spin->SetSecondaryAxis({0, 0, 1});
      d.spin->SetAngularYZDrive({0, 10, 3.4028235e38f});
      d.spin->SetTargetAngularVelocity({0, 0, -5});
    }
    d.parts.push_back(g);
    parent = &g->GetTransform();
  }
  for (auto* g : d.parts) g->SetActive(true);
  return d;
}

// Puts the doll back up in the air, at rest.
void Relaunch(Doll& d, Vector3 top) {
  d.parts[0]->GetComponent<Rigidbody>()->SetPosition(top);
  for (auto* g : d.parts) {
    auto* rb = g->GetComponent<Rigidbody>();
    rb->SetVelocity({0, 4, 2});
    rb->SetAngularVelocity({0, 0, 0});
  }
}

void StepLoop(benchmark::State& state, PhysicsWorld& world, Doll& doll, Vector3 top, int relaunchEvery,
              const std::vector<GameObject*>& movers) {
  int n = 0;
  for (auto _ : state) {
    if (++n % relaunchEvery == 0) Relaunch(doll, top);
    for (size_t i = 0; i < movers.size(); ++i) {
      // Track objects moved by code every step: one slides, one turns.
      Transform& t = movers[i]->GetTransform();
      if (i % 2 == 0) {
        t.SetPosition({4.0f + 0.5f * static_cast<float>((n % 100) - 50) / 50.0f, 1, 6});
      } else {
        t.SetRotation(Quaternion::Euler(0, static_cast<float>(n % 360), 0));
      }
    }
    world.FixedStep(Engine::BaseFixedDeltaTime);
  }
}

void BM_PhysicsStep_FallingDoll(benchmark::State& state) {
  Engine e;
  PhysicsWorld& world = e.GetSystem<PhysicsWorld>();
  Vector3 top{0, 50, 0};
  Doll doll = MakeDoll(top, false);
  world.FixedStep(Engine::BaseFixedDeltaTime);
  StepLoop(state, world, doll, top, 100, {});
}
BENCHMARK(BM_PhysicsStep_FallingDoll)->Unit(benchmark::kMicrosecond);

void BM_PhysicsStep_LevelScene(benchmark::State& state) {
  Engine e;
  PhysicsWorld& world = e.GetSystem<PhysicsWorld>();
  auto* ground = GameObject::Create("Ground");
  ground->GetTransform().SetPosition({0, -0.5f, 20});
  ground->AddComponent<BoxCollider>()->SetSize({20, 1, 60});
  // The stack: dolls placed by code and standing still, as many as the argument says.
  std::vector<Doll> stack;
  for (int i = 0; i < static_cast<int>(state.range(0)); ++i) stack.push_back(MakeDoll({0, 1.9f + 1.9f * static_cast<float>(i), 30}, true));
  // Track triggers (pickups, jump-in zones) along the run.
  for (int i = 0; i < 10; ++i) {
    auto* t = GameObject::Create("Trigger" + std::to_string(i));
    t->GetTransform().SetPosition({0, 1.5f, 2.5f * static_cast<float>(i)});
    auto* b = t->AddComponent<BoxCollider>();
    b->SetSize({1, 1, 1});
    b->SetTrigger(true);
  }
  // Two kinematic track objects, each a body with a trigger child.
  std::vector<GameObject*> movers;
  for (int i = 0; i < 2; ++i) {
    auto* m = GameObject::Create("Track" + std::to_string(i), nullptr, false);
    m->GetTransform().SetPosition({4, 1, 6});
    m->AddComponent<BoxCollider>()->SetSize({2, 0.2f, 2});
    m->AddComponent<Rigidbody>()->SetKinematic(true);
    auto* zone = GameObject::Create("Zone", &m->GetTransform());
    auto* zb = zone->AddComponent<SphereCollider>();
    zb->SetRadius(0.8f);
    zb->SetTrigger(true);
    m->SetActive(true);
    movers.push_back(m);
  }
  // The player: thrown along the track, through the triggers, landing and thrown again.
  Vector3 top{0, 4, 0};
  Doll doll = MakeDoll(top, false);
  world.FixedStep(Engine::BaseFixedDeltaTime);
  StepLoop(state, world, doll, top, 120, movers);
}
BENCHMARK(BM_PhysicsStep_LevelScene)->Arg(0)->Arg(6)->Arg(24)->Unit(benchmark::kMicrosecond);

long ResidentBytes() {
  long pages = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return resident * sysconf(_SC_PAGESIZE);
}

void BM_PhysicsMemory_PerDoll(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  double perDoll = 0;
  for (auto _ : state) {
    Engine e;
    PhysicsWorld& world = e.GetSystem<PhysicsWorld>();
    world.FixedStep(Engine::BaseFixedDeltaTime);
    long before = ResidentBytes();
    std::vector<Doll> dolls;
    for (int i = 0; i < count; ++i)
      dolls.push_back(MakeDoll({static_cast<float>(i % 10) * 3, 5, static_cast<float>(i / 10) * 3}, false));
    world.FixedStep(Engine::BaseFixedDeltaTime);  // every body, shape and joint built in Bullet
    long after = ResidentBytes();
    perDoll = static_cast<double>(after - before) / count;
    benchmark::DoNotOptimize(dolls.data());
  }
  state.counters["kb_per_doll"] = perDoll / 1024.0;
}
BENCHMARK(BM_PhysicsMemory_PerDoll)->Arg(100)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
