#pragma once
// A small headless scene to fly the real cheerleader in: a ground with the Ground marker, a level
// root with an empty map whose stack stands at (0, 0, 30), the stack-spot trigger there, the input
// controller, and a game controller that is never activated (it only answers the hold and routes
// the tap, the way the game's input path runs). Holds are the Space key through the input system.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "cheer/CheerBodypart.h"
#include "cheer/CheerRig.h"
#include "cheer/CheerTemplates.h"
#include "cheer/Cheerleader.h"
#include "cheer/InputController.h"
#include "corvane/Doll.h"
#include "corvane/GameSettings.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/store/KeyValueStore.h"
#include "game/GameController.h"
#include "game/LevelRoot.h"
#include "track/Ground.h"
#include "track/LevelMap.h"
#include "track/StackLocator.h"

class FlightScene : public ::testing::Test {
 protected:
  static constexpr float kFrame = 1.0f / 60.0f;
  static constexpr float kGravity = -5.75f;

  void SetUp() override {
    engine::PlayerPrefs::Use(engine::KeyValueStore::OpenInMemory());
    Corvane::GameSettings::ClearCaches();
    engine::Log::SetEcho(false);
    engine::Random::SeedGlobal(7);
    eng = std::make_unique<engine::Engine>();
    RegisterCheerTemplates();
    engine::Physics::SetGravity({0, kGravity, 0});

    engine::GameObject* ground = engine::GameObject::Create("Ground", nullptr, false);
    auto* box = ground->AddComponent<engine::BoxCollider>();
    box->SetSize({20, 1, 120});
    box->SetCenter({0, -0.5f, 20});
    ground->AddComponent<Ground>();
    ground->SetActive(true);

    engine::GameObject* rootGo = engine::GameObject::Create("LevelRoot", nullptr, false);
    root = rootGo->AddComponent<LevelRoot>();
    root->cheerleaderParent = &engine::GameObject::Create("Cheerleaders", &rootGo->GetTransform())->GetTransform();
    root->fxParent = &engine::GameObject::Create("FX", &rootGo->GetTransform())->GetTransform();
    engine::GameObject* mapGo = engine::GameObject::Create("Map", &rootGo->GetTransform());
    map = mapGo->AddComponent<LevelMap>();
    map->localStackNearest = {0, 0, 30};
    root->map.Reset(map);
    root->levelIndex = 3;
    root->isReady = true;
    rootGo->SetActive(true);

    engine::GameObject* spot = engine::GameObject::Create("StackLocator", nullptr, false);
    spot->GetTransform().SetPosition({0, 0, 30});
    locator = spot->AddComponent<StackLocator>();
    auto* trigger = spot->AddComponent<engine::BoxCollider>();
    trigger->SetSize({1.3f, 1.7f, 1.0f});
    trigger->SetCenter({0, 0.45f, 0});
    trigger->SetTrigger(true);
    spot->SetActive(true);
    root->stackLocator.Reset(locator);

    engine::GameObject* inputGo = engine::GameObject::Create("Input");
    inputGo->AddComponent<InputController>();
    // Never activated: it only answers IsHolding and passes taps to the level root.
    engine::GameObject* gcGo = engine::GameObject::Create("GameController", nullptr, false);
    gc = gcGo->AddComponent<GameController>();
    gc->activeRoot.Reset(root);
  }

  void TearDown() override {
    eng.reset();
    engine::Log::SetEcho(true);
  }

  // Spawns the runner at the start of the track, as the level root does.
  Cheerleader* SpawnRunner() {
    engine::GameObject* go = CheerTemplates::BuildCheerleader(root->cheerleaderParent);
    Cheerleader* c = go->GetComponent<Cheerleader>();
    c->OnSpawnedInRoot(root);
    root->currentCheerleader.Reset(c);
    return c;
  }

  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) eng->Step(kFrame);
  }
  template <class F>
  int StepUntil(F&& condition, int limit = 2000) {
    for (int i = 0; i < limit; ++i) {
      if (condition()) return i;
      eng->Step(kFrame);
    }
    return condition() ? limit : -1;
  }

  static engine::InputSystem& Input() { return engine::Input::System(); }
  void Space(bool down) { Input().InjectKey(engine::Key::Space, down); }
  // Presses and releases Space within one frame: a tap.
  void TapSpace() {
    Space(true);
    Step();
    Space(false);
    Step();
  }

  // Taps once she is ready and steps until the flip has started (the frame the rig takes off).
  void RunUpAndTakeOff(Cheerleader* c) {
    ASSERT_GE(StepUntil([c] { return c->isReadyToBegin; }, 300), 0);
    TapSpace();
    ASSERT_TRUE(c->hasBegun);
    ASSERT_GE(StepUntil([c] { return c->rig->currentState == CheerRig::State::Flipping; }, 400), 0);
  }

  static engine::Rigidbody* HipBody(Cheerleader* c) { return c->rig->HipBody(); }

  std::unique_ptr<engine::Engine> eng;
  LevelRoot* root = nullptr;
  LevelMap* map = nullptr;
  StackLocator* locator = nullptr;
  GameController* gc = nullptr;
};
