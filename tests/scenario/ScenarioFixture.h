/*
 * Gives a scenario test a started application and an engine that it steps by hand. SetUp fixes the
 * clock and resets state that outlives a single test; Boot then creates the application and the
 * engine and starts the game without stepping it. Boot has to come before the step helpers, which
 * use the engine unchecked.
 */
#pragma once
// The real application on a fresh engine and an in-memory data folder, stepped at the runner's
// fixed 1/60 s frame.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/Application.h"
#include "corvane/SuperLog.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "services/Clock.h"
#include "services/NotificationsCore.h"
#include "services/RemoteConfigHelper.h"

class Scenario : public ::testing::Test {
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
    // The engine goes first, because its shut-down can still report to the application's SDK.
    // Plain member destruction would run in the opposite order.
    eng.reset();
    app.reset();
    RemoteConfigHelper::ResetWaiterForTests();
    NotificationsCore::ResetForTests();
    Clock::SetSource(nullptr);
    engine::Log::SetEcho(true);
  }

  void Boot(Application::Options options) {
    app = std::make_unique<Application>();
    eng = std::make_unique<engine::Engine>();
    std::string error;
    ASSERT_TRUE(app->Start(options, &error)) << error;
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
    // Checked once more after the last step, so a condition met on the final frame still counts.
    return condition() ? limit : -1;
  }
  bool InScene(const std::string& name) const { return eng->ActiveScene().Name() == name; }
  static bool LoggedTag(const std::string& tag, const std::string& text) {
    const std::string line = Corvane::SuperLog::Format(text, tag, Corvane::SuperLog::TagColor(tag));
    for (const auto& e : engine::Log::Entries())
      if (e.text == line) return true;
    return false;
  }

  std::unique_ptr<engine::Engine> eng;
  std::unique_ptr<Application> app;
};
