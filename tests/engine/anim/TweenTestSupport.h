#pragma once
// A fresh engine per test, stepped at the headless runner's frame time.
#include <gtest/gtest.h>

#include "engine/anim/Tweens.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace tweentest {

constexpr float Frame = 1.0f / 60.0f;

class TweenTest : public ::testing::Test {
 protected:
  engine::Engine e;

  void Frames(int n) {
    for (int i = 0; i < n; ++i) e.Step(Frame);
  }
  engine::GameObject* Make(const char* name = "Target") { return engine::GameObject::Create(name); }
};

inline void ExpectNear(const engine::Vector3& a, const engine::Vector3& b, float tol = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

}  // namespace tweentest
