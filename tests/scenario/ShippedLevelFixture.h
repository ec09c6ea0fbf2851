#pragma once
// One shipped level on a fresh engine, without the boot or the screens: the level root set up from
// the book with its map, stack and first cheerleader, for tests that fly the real body over the
// real content.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "cheer/CheerTemplates.h"
#include "cheer/InputController.h"
#include "corvane/GameSettings.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/Templates.h"
#include "engine/store/KeyValueStore.h"
#include "game/GameBook.h"
#include "game/GameController.h"
#include "game/LevelRoot.h"
#include "game/TemplateResources.h"
#include "track/EnvironmentController.h"
#include "track/LevelTemplates.h"

class ShippedLevelTest : public ::testing::Test {
 protected:
  static constexpr float kFrame = 1.0f / 60.0f;

  void SetUp() override {
    engine::Log::SetEcho(false);
    savedRoot = engine::Resources::Root();
    std::string content = TUMBLORA_SOURCE_DIR;
    content.append("/content");
    engine::Resources::SetRoot(content);
  }
  void TearDown() override {
    eng.reset();
    engine::Resources::SetRoot(savedRoot);
    engine::Log::SetEcho(true);
  }

  // A fresh store and engine with the level's root playing; null when the book has no such level.
  LevelRoot* StartLevel(int levelIndex, LevelType type, unsigned long long seed) {
    eng.reset();
    engine::PlayerPrefs::Use(engine::KeyValueStore::OpenInMemory());
    Corvane::GameSettings::ClearCaches();
    engine::Random::SeedGlobal(seed);
    eng = std::make_unique<engine::Engine>();
    RegisterLevelTemplates();
    RegisterCheerTemplates();
    engine::GameObject::Create("Input")->AddComponent<InputController>();
    engine::GameObject::Create("Environment")->AddComponent<EnvironmentController>();
    GameController* gc = engine::GameObject::Create("GameController", nullptr, false)->AddComponent<GameController>();

    GameBook* book = GameBook::BookA();
    auto level = type == LevelType::Bonus ? book->GetBonusLevel(levelIndex) : book->GetLevel(levelIndex);
    engine::GameObject* go = engine::Templates::Instantiate(TemplateResources::Instance()->levelRootTemplate);
    if (!go) return nullptr;
    LevelRoot* root = go->GetComponent<LevelRoot>();
    gc->activeRoot.Reset(root);
    root->SetupLevel(levelIndex, level, type);
    root->SetupDynamics();
    root->StartPlaying();
    EnvironmentController::Current()->ApplyLevel(root);
    return root;
  }

  std::unique_ptr<engine::Engine> eng;
  std::string savedRoot;
};
