#pragma once
// A fresh engine with the cheerleader's templates, a level root with an empty map, and helpers that
// put a real cheerleader (template body) into a given rig state and hand her fabricated contacts,
// so the contact rules run exactly as the body parts call them, without flying.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "cheer/CheerBodypart.h"
#include "cheer/CheerRig.h"
#include "cheer/CheerTemplates.h"
#include "cheer/Cheerleader.h"
#include "corvane/Doll.h"
#include "corvane/GameSettings.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Physics.h"
#include "engine/store/KeyValueStore.h"
#include "game/LevelRoot.h"
#include "track/LevelMap.h"

class CheerTest : public ::testing::Test {
 protected:
  static constexpr float kFrame = 1.0f / 60.0f;

  void SetUp() override {
    engine::PlayerPrefs::Use(engine::KeyValueStore::OpenInMemory());
    Corvane::GameSettings::ClearCaches();
    engine::Log::SetEcho(false);
    engine::Log::ClearRing();
    eng = std::make_unique<engine::Engine>();
    RegisterCheerTemplates();

    engine::GameObject* rootGo = engine::GameObject::Create("LevelRoot", nullptr, false);
    root = rootGo->AddComponent<LevelRoot>();
    root->cheerleaderParent = &engine::GameObject::Create("Cheerleaders", &rootGo->GetTransform())->GetTransform();
    root->fxParent = &engine::GameObject::Create("FX", &rootGo->GetTransform())->GetTransform();
    engine::GameObject* mapGo = engine::GameObject::Create("Map", &rootGo->GetTransform());
    map = mapGo->AddComponent<LevelMap>();
    map->localStackNearest = {0, 0, 30};
    root->map.Reset(map);
    root->isReady = true;
    rootGo->SetActive(true);
  }

  void TearDown() override {
    eng.reset();
    engine::Log::SetEcho(true);
  }

  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) eng->Step(kFrame);
  }

  Cheerleader* Spawn() {
    engine::GameObject* go = CheerTemplates::BuildCheerleader(root->cheerleaderParent);
    Cheerleader* c = go->GetComponent<Cheerleader>();
    c->OnSpawnedInRoot(root);
    return c;
  }
  // A cheerleader in the air with the flip secured, the level root's current one.
  Cheerleader* SpawnFlying() {
    Cheerleader* c = Spawn();
    c->hasBegun = true;
    c->rig->currentState = CheerRig::State::Flipping;
    c->rig->flipSecured = true;
    c->rig->flips = 0.5f;
    root->currentCheerleader.Reset(c);
    return c;
  }
  static CheerBodypart* Part(Cheerleader* c, PartName name) {
    return dynamic_cast<CheerBodypart*>(c->rig->doll->FindPart(name));
  }

  // A static box collider on a new object; T is a marker or object component added beside it.
  template <class T>
  T* Thing(const std::string& name, engine::Collider** collider = nullptr, bool trigger = false) {
    engine::GameObject* go = engine::GameObject::Create(name, nullptr, false);
    T* t = go->AddComponent<T>();
    auto* box = go->AddComponent<engine::BoxCollider>();
    box->SetTrigger(trigger);
    go->SetActive(true);
    if (collider) *collider = box;
    return t;
  }

  static engine::Collision Touch(engine::Collider* other, float impulseSqr = 1.0f) {
    engine::Collision col;
    col.collider = other;
    col.impulse = engine::Vector3(0, std::sqrt(impulseSqr), 0);
    engine::ContactPoint p;
    p.point = engine::Vector3(0, 0.1f, 3);
    p.otherCollider = other;
    col.contacts.push_back(p);
    return col;
  }

  std::unique_ptr<engine::Engine> eng;
  LevelRoot* root = nullptr;
  LevelMap* map = nullptr;
};
