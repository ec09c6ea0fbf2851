#pragma once
// A fresh install for every test: an empty in-memory store, a new engine, a local publisher SDK and
// notification service installed, the launch-time statics of the services reset and an empty log.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "corvane/GameSettings.h"
#include "corvane/SuperLog.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/LocalNotificationService.h"
#include "engine/platform/LocalPublisherSdk.h"
#include "engine/platform/NotificationService.h"
#include "engine/platform/PublisherSdk.h"
#include "engine/store/KeyValueStore.h"
#include "services/AppHelper.h"
#include "services/Clock.h"
#include "services/NotificationsCore.h"
#include "services/RemoteConfigHelper.h"

// A bare component to own the routines a test starts.
class Owner : public engine::Component {};

class FlowTest : public ::testing::Test {
 protected:
  static constexpr float kFrame = 1.0f / 60.0f;

  void SetUp() override {
    engine::PlayerPrefs::Use(engine::KeyValueStore::OpenInMemory());
    Corvane::GameSettings::ClearCaches();
    engine::Log::SetEcho(false);
    engine::Log::ClearRing();
    RemoteConfigHelper::ResetWaiterForTests();
    RemoteConfigHelper::remoteValueSource = nullptr;
    NotificationsCore::ResetForTests();
    AppHelper::OnBackKeyPressed.Clear();
    sdk = std::make_unique<engine::LocalPublisherSdk>();
    engine::PublisherSdk::SetInstance(sdk.get());
    notifications = std::make_unique<engine::LocalNotificationService>();
    engine::NotificationService::SetInstance(notifications.get());
    eng = std::make_unique<engine::Engine>();
  }

  void TearDown() override {
    eng.reset();
    engine::PublisherSdk::SetInstance(nullptr);
    engine::NotificationService::SetInstance(nullptr);
    RemoteConfigHelper::ResetWaiterForTests();
    NotificationsCore::ResetForTests();
    AppHelper::OnBackKeyPressed.Clear();
    Clock::SetSource(nullptr);
    engine::Log::SetEcho(true);
  }

  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) eng->Step(kFrame);
  }
  // Steps until the condition holds; returns the frames stepped, or -1 after `limit` frames.
  template <class F>
  int StepUntil(F&& condition, int limit = 2000) {
    for (int i = 0; i < limit; ++i) {
      if (condition()) return i;
      eng->Step(kFrame);
    }
    return condition() ? limit : -1;
  }

  static bool Logged(const std::string& text) {
    for (const auto& e : engine::Log::Entries())
      if (e.text == text) return true;
    return false;
  }
  static bool LoggedTag(const std::string& tag, const std::string& text) {
    return Logged(Corvane::SuperLog::Format(text, tag, Corvane::SuperLog::TagColor(tag)));
  }
  static size_t CountLogged(const std::string& text) {
    size_t n = 0;
    for (const auto& e : engine::Log::Entries())
      if (e.text == text) ++n;
    return n;
  }

  std::unique_ptr<engine::LocalPublisherSdk> sdk;
  std::unique_ptr<engine::LocalNotificationService> notifications;
  std::unique_ptr<engine::Engine> eng;
};
