#pragma once
// Every test starts from a fresh install: an empty in-memory store, empty setting caches and no
// listeners, and no coin configuration (the code defaults) unless the test installs one.
#include <gtest/gtest.h>

#include "corvane/GameSettings.h"
#include "economy/CoinConfig.h"
#include "engine/store/KeyValueStore.h"

class EconomyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Forget();
    CoinConfig::SetInstance(nullptr);
  }
  void TearDown() override {
    Forget();
    CoinConfig::Reset();  // the next Instance() loads the shipped asset again
  }

  static void Forget() {
    engine::PlayerPrefs::Use(engine::KeyValueStore::OpenInMemory());
    Corvane::GameSettings::ClearCaches();
    for (auto s : {Corvane::GameSettings::Setting::Sound, Corvane::GameSettings::Setting::Vibration,
                   Corvane::GameSettings::Setting::Notifications})
      Corvane::GameSettings::SetListener(s, nullptr);
  }

  static void UseCoinConfig(const CoinConfig& c) { CoinConfig::SetInstance(std::make_unique<CoinConfig>(c)); }
};
