#pragma once
// Shared set-up for the rules tests: a fresh in-memory store, an empty log ring, and no cached
// configuration assets (each test installs the ones it needs).
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "cheer/ActionRewardConfig.h"
#include "cheer/StringResources.h"
#include "corvane/SuperLog.h"
#include "economy/ContentItemBase.h"
#include "economy/ContentManager.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/store/KeyValueStore.h"
#include "game/GameBook.h"
#include "game/GameConfig.h"
#include "game/Level.h"
#include "services/ABTestConfig.h"
#include "services/RemoteConfigHelper.h"
#include "track/StackResources.h"

class RulesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::PlayerPrefs::Use(engine::KeyValueStore::OpenInMemory());
    engine::Log::SetEcho(false);
    engine::Log::ClearRing();
    savedRoot = engine::Resources::Root();
    ResetAll();
  }
  void TearDown() override {
    engine::Resources::SetRoot(savedRoot);
    ResetAll();
    engine::Log::SetEcho(true);
  }

  static void ResetAll() {
    GameBook::ResetBooks();
    GameBook::mapHasPool = nullptr;
    GameBook::mapTheme = nullptr;
    Level::ClearCache();
    ContentItemBase::ClearLoaded();
    RemoteConfigHelper::remoteValueSource = nullptr;
    ABTestConfig::Reset();
    GameConfig::Reset();
    StackResources::Reset();
    ContentManager::Reset();
    ActionRewardConfig::Reset();
    StringResources::Reset();
  }

  // Whether a log entry of that level reads exactly `text`.
  static bool Logged(engine::LogLevel level, const std::string& text) {
    for (const auto& e : engine::Log::Entries())
      if (e.level == level && e.text == text) return true;
    return false;
  }
  // The same for a message logged under a tag of the game log.
  static bool LoggedTag(const std::string& tag, const std::string& text) {
    return Logged(engine::LogLevel::Message, Corvane::SuperLog::Format(text, tag, Corvane::SuperLog::TagColor(tag)));
  }
  static int ErrorCount() {
    int n = 0;
    for (const auto& e : engine::Log::Entries())
      if (e.level == engine::LogLevel::Error) ++n;
    return n;
  }

  // Points the content root at the shipped content of the source tree.
  static void UseShippedContent() { engine::Resources::SetRoot(std::string(TUMBLORA_SOURCE_DIR) + "/content"); }

  std::string savedRoot;
};

// Hands out the given values in turn and counts the draws; 0.999 once they run out.
struct ScriptedRandom {
  std::vector<float> values;
  size_t next = 0;
  std::function<float()> Fn() {
    return [this] { return next < values.size() ? values[next++] : 0.999f; };
  }
};
