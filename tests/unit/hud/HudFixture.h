#pragma once
// Two fixtures for the screens:
//  - HudTest: a fresh engine with an in-memory store and a UI canvas, for the framework and the
//    widgets built by the real layout code without a game around them;
//  - HudGame: the real application booted headless on the game scene, for the faces and buttons as
//    the game drives them.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/Application.h"
#include "cheer/Cheerleader.h"
#include "corvane/GameSettings.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "game/GameController.h"
#include "game/LevelRoot.h"
#include "services/AppHelper.h"
#include "services/Clock.h"
#include "services/NotificationsCore.h"
#include "services/RemoteConfigHelper.h"

class HudTest : public ::testing::Test {
 protected:
  static constexpr float kFrame = 1.0f / 60.0f;

  void SetUp() override {
    engine::PlayerPrefs::Use(engine::KeyValueStore::OpenInMemory());
    Corvane::GameSettings::ClearCaches();
    engine::Log::SetEcho(false);
    engine::Log::ClearRing();
    AppHelper::OnBackKeyPressed.Clear();
    eng = std::make_unique<engine::Engine>();
    canvas = engine::Canvas::Create("Canvas");
  }
  void TearDown() override {
    eng.reset();
    AppHelper::OnBackKeyPressed.Clear();
    Clock::SetSource(nullptr);
    engine::Log::SetEcho(true);
  }

  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) eng->Step(kFrame);
  }
  engine::Transform* Root() { return &canvas->GetTransform(); }

  std::unique_ptr<engine::Engine> eng;
  engine::Canvas* canvas = nullptr;
};

class HudGame : public ::testing::Test {
 protected:
  static constexpr float kFrame = 1.0f / 60.0f;

  void SetUp() override {
    engine::Log::SetEcho(false);
    engine::Log::ClearRing();
    RemoteConfigHelper::ResetWaiterForTests();
    NotificationsCore::ResetForTests();
    Clock::SetFixed({2024, 5, 1, 20, 0, 0.0});
  }
  void TearDown() override {
    eng.reset();
    app.reset();
    RemoteConfigHelper::ResetWaiterForTests();
    NotificationsCore::ResetForTests();
    Clock::SetSource(nullptr);
    engine::Log::SetEcho(true);
  }

  // Boots with the remote fetch done at once and steps until a cheerleader waits at the start.
  void BootToLevel() {
    Application::Options o;
    o.sdk.fetchDelaySeconds = 0.0f;
    app = std::make_unique<Application>();
    eng = std::make_unique<engine::Engine>();
    std::string error;
    ASSERT_TRUE(app->Start(o, &error)) << error;
    ASSERT_GE(StepUntil([this] { return Root() && gc()->gameState == GameController::State::Playing && Cheer(); }, 600),
              0);
  }
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) eng->Step(kFrame);
  }
  template <class F>
  int StepUntil(F&& condition, int limit = 3000) {
    for (int i = 0; i < limit; ++i) {
      if (condition()) return i;
      eng->Step(kFrame);
    }
    return condition() ? limit : -1;
  }
  // A finger down and up on the centre of a button, as a player's tap.
  void Touch(engine::Button* b) {
    ASSERT_NE(b, nullptr);
    engine::RectTransform* rt = b->GetGameObject().GetComponent<engine::RectTransform>();
    ASSERT_NE(rt, nullptr);
    const engine::Vector2 at = rt->ScreenCenter();
    engine::InputSystem& input = eng->GetSystem<engine::InputSystem>();
    input.InjectFingerDown(0, at);
    Step();
    input.InjectFingerUp(0, at);
    Step();
  }

  GameController* gc() { return GameController::Current(); }
  LevelRoot* Root() { return gc() ? gc()->activeRoot.Get() : nullptr; }
  Cheerleader* Cheer() { return Root() ? Root()->currentCheerleader.Get() : nullptr; }

  std::unique_ptr<engine::Engine> eng;
  std::unique_ptr<Application> app;
};

// The first component T under `root` whose object has the name (inactive ones too).
template <class T>
T* FindNamed(engine::GameObject& root, const std::string& name) {
  for (T* c : root.GetComponentsInChildren<T>(true))
    if (c->GetGameObject().Name() == name) return c;
  return nullptr;
}
