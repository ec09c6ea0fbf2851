/*
 * Puts an in-memory preference store in place and silences the log before building the engine, so
 * neither is missing while it starts. A test calls MakeRig first, then moves time on through Step.
 * The free helpers compare vectors axis by axis and angles across the 360-degree wrap.
 */
#pragma once
// A fresh engine with the camera rig per test, stepped at the headless runner's frame time.
#include <gtest/gtest.h>

#include "cheer/CameraController.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/store/KeyValueStore.h"

class CameraTest : public ::testing::Test {
 protected:
  static constexpr float kFrame = 1.0f / 60.0f;

  void SetUp() override {
    engine::PlayerPrefs::Use(engine::KeyValueStore::OpenInMemory());
    engine::Log::SetEcho(false);
    eng = std::make_unique<engine::Engine>();
  }
  void TearDown() override {
    // The engine goes first, while the echo is still off, so its shutdown stays quiet too.
    eng.reset();
    engine::Log::SetEcho(true);
  }

  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) eng->Step(kFrame);
  }
  CameraController* MakeRig() {
    CameraController* c = CameraController::CreateRig(nullptr);
    // EXPECT, because ASSERT returns without a value and would not compile here.
    EXPECT_EQ(CameraController::Current(), c);
    return c;
  }

  std::unique_ptr<engine::Engine> eng;
};

inline void ExpectNear(const engine::Vector3& a, const engine::Vector3& b, float tol = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, tol) << "x";
  EXPECT_NEAR(a.y, b.y, tol) << "y";
  EXPECT_NEAR(a.z, b.z, tol) << "z";
}

// Angle difference in (-180, 180].
inline float AngleDiff(float a, float b) { return engine::Mathf::DeltaAngle(b, a); }
