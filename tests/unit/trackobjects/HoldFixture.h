#pragma once
// A real cheerleader in the air (flip secured) next to a real track object built from its template,
// with the default tuning; she is handed to the object by a fabricated contact of one of her body
// parts, exactly as her parts report contacts, and the object's routines then run frame by frame.
#include <gtest/gtest.h>

#include <memory>

#include "cheer/CheerRigConfig.h"
#include "unit/cheer/CheerFixture.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "game/GameConfig.h"
#include "track/LevelTemplates.h"
#include "track/TrackObject.h"

class HoldTest : public CheerTest {
 protected:
  void SetUp() override {
    CheerTest::SetUp();
    RegisterLevelTemplates();
    CheerRigConfig::SetInstance(std::make_unique<CheerRigConfig>());
    GameConfig::SetInstance(std::make_unique<GameConfig>());
    engine::Physics::SetGravity({0, -5.75f, 0});
  }
  void TearDown() override {
    CheerTest::TearDown();
    CheerRigConfig::Reset();
    GameConfig::Reset();
  }

  // The object `type` built from its template at `at`, spawned in the level root.
  template <class T>
  T* Make(const char* type, const engine::Vector3& at = {}) {
    engine::GameObject* go = engine::Templates::Instantiate(type, &map->GetTransform());
    go->GetTransform().SetPosition(at);
    T* obj = go->GetComponent<T>();
    obj->OnSpawnedInRoot(root);
    return obj;
  }

  // A flying cheerleader whose hip is at `hip` (her whole body moved with it).
  Cheerleader* FlyerAt(const engine::Vector3& hip) {
    Cheerleader* c = SpawnFlying();
    c->rig->EnableAnimator(false);  // as from the take-off on
    engine::Transform& h = c->rig->HipBody()->GetTransform();
    h.SetPosition(hip);
    return c;
  }

  // One of her parts touches the object's collider (the first one below it).
  static void Touch(Cheerleader* c, PartName part, TrackObject* obj) {
    engine::Collider* col = obj->GetGameObject().GetComponentInChildren<engine::Collider>();
    ASSERT_NE(col, nullptr);
    c->OnBodypartCollision(Part(c, part), CheerTest::Touch(col));
  }

  // Frames of 1/60 s until `condition` holds (at most `limit`); the count, or -1.
  template <class F>
  int FramesUntil(F&& condition, int limit = 600) {
    for (int i = 0; i < limit; ++i) {
      if (condition()) return i;
      Step();
    }
    return condition() ? limit : -1;
  }
};
