/*
 * Drives an animator through small made-up clips and checks the pose, the playback time and the
 * events that come out. Most tests build an inactive body, add states, then activate it, which
 * starts the first state added. Time moves either by whole engine frames or by a direct Advance on
 * the animator, which suits large exact steps. Clips write to parts by name, so the arm's
 * transform shows what was played. The last test samples a clip straight onto a hierarchy with no
 * animator.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// A clip that turns "Arm" about X by `degPerSecond` × its local time and reads parameter "lift" into
// the arm's Y position.
std::shared_ptr<AnimationClip> TurnClip(const std::string& name, float length, bool loop, float degPerSecond = 90) {
  // The angle gives away the local time at which the clip was sampled: at 100 degrees per second,
  // 10 degrees means 0.1 s. The rate is captured by value because the function outlives this call.
  auto c = std::make_shared<AnimationClip>();
  c->name = name;
  c->length = length;
  c->loop = loop;
  c->write = [degPerSecond](ClipContext& ctx) {
    ctx.SetLocalEuler("Arm", {ctx.time * degPerSecond, 0, 0});
    ctx.SetLocalPosition("Arm", {0, ctx.Float("lift"), 0});
  };
  return c;
}

// Plain pointers that own nothing; each test makes its Engine before the rig.
struct Rig {
  GameObject* root = nullptr;
  GameObject* arm = nullptr;
  Animator* animator = nullptr;
};

// The body is created inactive so that a test can add states and handlers before anything plays.
// The arm sits two levels down under a prefixed name, so the clip's "Arm" must be found through
// the hierarchy and past the prefix.
Rig MakeRig() {
  Rig r;
  r.root = GameObject::Create("Body", nullptr, false);
  GameObject* hip = GameObject::Create("rig_Hip", &r.root->GetTransform());
  r.arm = GameObject::Create("rig_Arm", &hip->GetTransform());
  r.animator = r.root->AddComponent<Animator>();
  return r;
}

float ArmAngleX(const Rig& r) { return r.arm->GetTransform().LocalEulerAngles().x; }

}  // namespace

TEST(Animator, DefaultStateStartsOnActivationAndNormalizedTimeGrowsPastOneWithoutLooping) {
  Engine e;
  Rig r = MakeRig();
  // Added first, which makes it the default state.
  r.animator->AddState("standup", TurnClip("standup", 1.2f, false, 50));
  r.animator->AddState("run", TurnClip("run", 0.5f, true));
  r.root->SetActive(true);
  EXPECT_EQ(r.animator->CurrentStateName(), "standup");
  EXPECT_FLOAT_EQ(r.animator->GetCurrentStateNormalizedTime(), 0.0f);

  int framesToNinety = 0;
  // The limit of 1000 ends the loop if time stands still, and the count check then fails instead
  // of the test hanging.
  while (r.animator->GetCurrentStateNormalizedTime() < 0.9f && framesToNinety < 1000) {
    e.Step(kFrame);
    ++framesToNinety;
  }
  // 0.9 × 1.2 s = 1.08 s = 64.8 frames.
  EXPECT_EQ(framesToNinety, 65);

  // With the 65 frames before, this makes 125 frames or 2.08 s, and 2.08 / 1.2 is about 1.74.
  for (int i = 0; i < 60; ++i) e.Step(kFrame);
  EXPECT_GT(r.animator->GetCurrentStateNormalizedTime(), 1.5f);
  // Held at its last frame: 1.2 s × 50°/s.
  EXPECT_NEAR(ArmAngleX(r), 60.0f, 1e-3f);
}

TEST(Animator, LoopingClipWrapsItsPoseAndPlayRestarts) {
  Engine e;
  Rig r = MakeRig();
  r.animator->AddState("run", TurnClip("run", 0.5f, true, 100));
  r.root->SetActive(true);
  r.animator->Advance(0.6f);  // one lap and 0.1 s
  // The normalized time keeps counting laps, 0.6 / 0.5 = 1.2, while the pose uses only the 0.1 s
  // into the second lap.
  EXPECT_NEAR(r.animator->GetCurrentStateNormalizedTime(), 1.2f, 1e-5f);
  EXPECT_NEAR(ArmAngleX(r), 10.0f, 1e-3f);

  r.animator->Play("run");
  EXPECT_FLOAT_EQ(r.animator->GetCurrentStateNormalizedTime(), 0.0f);
  // The second argument is a fraction of the clip, not seconds: half of 0.5 s is 0.25 s.
  r.animator->Play("run", 0.5f);
  EXPECT_NEAR(r.animator->GetCurrentStateTime(), 0.25f, 1e-6f);
}

TEST(Animator, UnknownStateWarnsAndKeepsTheCurrentOne) {
  Engine e;
  Rig r = MakeRig();
  r.animator->AddState("stand", TurnClip("stand", 1, true));
  r.root->SetActive(true);
  r.animator->Advance(0.25f);
  // Emptied so that the warning found below can only come from this Play.
  Log::ClearRing();
  r.animator->Play("fly");
  EXPECT_TRUE(Log::Contains(LogLevel::Warning, "fly"));
  EXPECT_EQ(r.animator->CurrentStateName(), "stand");
  EXPECT_NEAR(r.animator->GetCurrentStateTime(), 0.25f, 1e-6f);
}

TEST(Animator, FloatParametersReachTheClip) {
  Engine e;
  Rig r = MakeRig();
  r.animator->AddState("stand", TurnClip("stand", 1, true));
  r.root->SetActive(true);
  // A parameter that was never set reads as zero.
  EXPECT_FLOAT_EQ(r.animator->GetFloat("lift"), 0.0f);
  r.animator->SetFloat("lift", 0.75f);
  e.Step(kFrame);
  EXPECT_FLOAT_EQ(r.arm->GetTransform().LocalPosition().y, 0.75f);
  EXPECT_FLOAT_EQ(r.animator->GetFloat("lift"), 0.75f);
}

TEST(Animator, DisabledAnimatorNeitherWritesNorAdvances) {
  std::vector<bool> switches;  // outlives the engine, whose shutdown still reports the switch-off
  Engine e;
  Rig r = MakeRig();
  r.animator->AddState("stand", TurnClip("stand", 10, false));
  r.animator->EnabledChanged().Add([&](bool on) { switches.push_back(on); });
  r.root->SetActive(true);
  e.Step(kFrame);
  float t = r.animator->GetCurrentStateTime();
  r.animator->SetEnabled(false);
  // The clip writes zero for Z, so a single write while disabled would wipe out this turn. The
  // same write, once enabled again, brings Z back to zero.
  r.arm->GetTransform().SetLocalEulerAngles({0, 0, 33});
  for (int i = 0; i < 10; ++i) e.Step(kFrame);
  EXPECT_NEAR(r.arm->GetTransform().LocalEulerAngles().z, 33.0f, 1e-3f);
  EXPECT_FLOAT_EQ(r.animator->GetCurrentStateTime(), t);
  r.animator->SetEnabled(true);
  e.Step(kFrame);
  EXPECT_NEAR(r.arm->GetTransform().LocalEulerAngles().z, 0.0f, 1e-3f);
  // The first true comes from activating the body, as the handler was added before that.
  EXPECT_EQ(switches, (std::vector<bool>{true, false, true}));
  switches.clear();
}

TEST(Animator, EventsFireOncePerPassInOrderAcrossLoops) {
  Engine e;
  Rig r = MakeRig();
  auto run = TurnClip("run", 0.5f, true);
  // Event times are fractions of the clip, so 0.25 falls 0.125 s into each lap. An event at 0
  // fires on the first pass too.
  run->events = {{0.0f, "Start"}, {0.25f, "StepL"}, {0.75f, "StepR"}};
  r.animator->AddState("run", run);
  std::vector<std::string> fired;
  r.animator->Events().Add([&](const AnimationEvent& ev) { fired.push_back(ev.name); });
  r.root->SetActive(true);
  // 88 frames = 1.467 s: three laps, short of the fourth lap's start at 1.5 s.
  for (int i = 0; i < 88; ++i) e.Step(kFrame);
  std::vector<std::string> expected;
  for (int lap = 0; lap < 3; ++lap) expected.insert(expected.end(), {"Start", "StepL", "StepR"});
  EXPECT_EQ(fired, expected);

  // One big step crossing several laps fires each event once: one lap's worth, not one per lap.
  fired.clear();
  // Play goes back to time 0, so "Start" is due again; 1.0 s then spans two laps.
  r.animator->Play("run");
  r.animator->Advance(1.0f);
  EXPECT_EQ(fired, (std::vector<std::string>{"Start", "StepL", "StepR"}));
}

TEST(Animator, NonLoopingEventsFireOnlyOnceAndAStateSwitchInAHandlerStopsTheRest) {
  Engine e;
  Rig r = MakeRig();
  auto once = TurnClip("once", 1.0f, false);
  once->events = {{0.5f, "Half"}, {0.6f, "Later"}, {1.0f, "End"}};
  auto other = TurnClip("other", 1.0f, false);
  r.animator->AddState("once", once);
  r.animator->AddState("other", other);
  std::vector<std::string> fired;
  r.animator->Events().Add([&](const AnimationEvent& ev) { fired.push_back(ev.name); });
  r.root->SetActive(true);
  // The step overshoots the 1 s clip, yet the event placed exactly at its end must still fire. The
  // second step starts past the end and adds nothing.
  r.animator->Advance(3.0f);
  EXPECT_EQ(fired, (std::vector<std::string>{"Half", "Later", "End"}));
  r.animator->Advance(3.0f);
  EXPECT_EQ(fired.size(), 3u);

  fired.clear();
  // Without this the earlier handler would stay and record each name twice.
  r.animator->Events().Clear();
  r.animator->Events().Add([&](const AnimationEvent& ev) {
    fired.push_back(ev.name);
    if (ev.name == "Half") r.animator->Play("other");
  });
  r.animator->Play("once");
  // The step covers all three events, but the switch made at "Half" must drop "Later" and "End",
  // which belong to the state just left.
  r.animator->Advance(2.0f);
  EXPECT_EQ(fired, (std::vector<std::string>{"Half"}));
  EXPECT_EQ(r.animator->CurrentStateName(), "other");
}

TEST(AnimationClip, BindsPartsByNameOrPrefixedNameAndSamplesWithoutAnAnimator) {
  Engine e;
  GameObject* root = GameObject::Create("Body");
  // Created ahead of "mixamorig_Spine" so that a search for "Spine" accepting a partial match
  // would hit this one first. The zero Z angle checked at the end rules that out.
  GameObject* spine1 = GameObject::Create("mixamorig_Spine1", &root->GetTransform());
  GameObject* spine = GameObject::Create("mixamorig_Spine", &root->GetTransform());
  GameObject* head = GameObject::Create("Head", &spine->GetTransform());
  AnimationClip clip;
  clip.length = 2;
  clip.write = [](ClipContext& ctx) {
    ctx.SetLocalEuler("Spine", {0, 0, 10 * ctx.time});
    ctx.SetLocalEuler("Head", {20, 0, 0});
    ctx.SetLocalEuler("Tail", {5, 5, 5});  // absent: skipped
    // With no animator to supply it the parameter reads as 0, so Y becomes 1.
    ctx.SetLocalPosition("Spine1", {0, ctx.Float("anything") + 1, 0});
  };
  clip.SampleAnimation(root->GetTransform(), 5.0f);  // held at the end: 2 s
  EXPECT_NEAR(spine->GetTransform().LocalEulerAngles().z, 20.0f, 1e-3f);
  EXPECT_NEAR(head->GetTransform().LocalEulerAngles().x, 20.0f, 1e-3f);
  EXPECT_FLOAT_EQ(spine1->GetTransform().LocalPosition().y, 1.0f);
  EXPECT_FLOAT_EQ(spine1->GetTransform().LocalEulerAngles().z, 0.0f);
}
