// A looping state played at an absurd speed (a content typo such as a run multiplier of 2^31) costs
// one cycle's events per update, whatever the number of cycles the playhead crosses.
#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <memory>
#include <string>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

using namespace engine;

namespace {

struct SpeedCase {
  const char* name;
  float stateSpeed;
  int frames;
  int maxPerEventAndFrame;  // how often one event may fire in one update
  int minTotal;             // each event fired at least this often over all frames
};

class AnimatorSpeed : public ::testing::TestWithParam<SpeedCase> {};

TEST_P(AnimatorSpeed, FiresAtMostOneCycleOfEventsPerUpdate) {
  const SpeedCase& c = GetParam();
  Engine e;
  GameObject* root = GameObject::Create("Body", nullptr, false);
  auto* animator = root->AddComponent<Animator>();
  auto clip = std::make_shared<AnimationClip>();
  clip->name = "run";
  clip->length = 0.5f;
  clip->loop = true;
  clip->events = {{0.25f, "StepLeft"}, {0.75f, "StepRight"}};
  clip->write = [](ClipContext&) {};
  animator->AddState("run", clip, c.stateSpeed);
  std::map<std::string, int> thisFrame, total;
  animator->Events().Add([&](const AnimationEvent& ev) {
    ++thisFrame[ev.name];
    ++total[ev.name];
  });
  root->SetActive(true);
  for (int f = 0; f < c.frames; ++f) {
    thisFrame.clear();
    e.Step(1.0f / 60.0f);
    for (const auto& [name, n] : thisFrame) EXPECT_LE(n, c.maxPerEventAndFrame) << name << " in frame " << f;
  }
  EXPECT_GE(total["StepLeft"], c.minTotal);
  EXPECT_GE(total["StepRight"], c.minTotal);
}

INSTANTIATE_TEST_SUITE_P(
    Speeds, AnimatorSpeed,
    ::testing::Values(
        // 1.25x: 2.5 cycles a second, each step fires once per cycle it reaches.
        SpeedCase{"Normal", 1.25f, 120, 1, 4},
        // 100x: 3.3 cycles a frame, one of each per frame.
        SpeedCase{"Fast", 100.0f, 30, 1, 30},
        SpeedCase{"TwoToThe31", 2147483648.0f, 30, 1, 30},
        SpeedCase{"Infinite", std::numeric_limits<float>::infinity(), 5, 1, 1}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
