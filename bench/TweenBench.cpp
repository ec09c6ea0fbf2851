// Frame cost of a scene of 1,000 components each doing a little math in Update, alone and with
// 200 running tweens: long ones (moves, turns, scales, colours, counters, punches and shakes that
// restart when they end) and the camera-follow pattern (killed and re-made by id every frame).
// One iteration = one Engine::Step(1/60).
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/anim/Tweens.h"
#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace {

using namespace engine;

constexpr float Frame = 1.0f / 60.0f;

class Bobber : public Component {
 public:
  float phase = 0;
  float sum = 0;
  void Update() override {
    phase += Time::DeltaTime() * 2.0f;
    Vector3 p = GetTransform().LocalPosition();
    p.y = std::sin(phase) * 0.5f;
    sum += p.Magnitude();
    GetTransform().SetLocalPosition(p);
  }
};

class Follower : public Component {
 public:
  Transform* target = nullptr;
  void Update() override {
    Tweens::Kill(this);
    Vector3 goal{0, 2, Time::GameTime()};
    Tweens::Move(*target, goal, 0.3f).SetId(this);
  }
};

void BuildComponents(int n) {
  for (int i = 0; i < n; ++i) {
    auto* b = GameObject::Create("Bobber")->AddComponent<Bobber>();
    b->phase = static_cast<float>(i) * 0.01f;
  }
}

// One of a handful of kinds, re-made when it ends so the count stays constant.
void StartLooping(Transform& t, int kind, std::shared_ptr<Color> colour, std::shared_ptr<float> counter) {
  float d = 0.5f + 0.25f * static_cast<float>(kind % 4);
  auto again = [&t, kind, colour, counter] { StartLooping(t, kind, colour, counter); };
  TweenHandle h;
  switch (kind % 8) {
    case 0: h = Tweens::Move(t, {1, 2, 3}, d).SetEase(Ease::OutBack); break;
    case 1: h = Tweens::LocalRotate(t, {0, 170, 0}, d).SetEase(Ease::OutCubic); break;
    case 2: h = Tweens::Scale(t, 1.5f, d).SetEase(Ease::InBack); break;
    case 3:
      h = Tweens::To([colour] { return *colour; }, [colour](const Color& c) { *colour = c; }, Color::Clear(), d);
      break;
    case 4: h = Tweens::Float(0, 100, d, [counter](float v) { *counter = v; }); break;
    case 5: h = Tweens::PunchScale(t, {0.4f, 0.4f, 0.4f}, d, 10, 1); break;
    case 6: h = Tweens::ShakePosition(t, d, 0.35f, 12); break;
    default: h = Tweens::LocalMoveZ(t, 1.0f, d).SetRelative().SetEase(Ease::Linear); break;
  }
  h.OnComplete(again);
}

void BuildLoopingTweens(int n) {
  for (int i = 0; i < n; ++i) {
    Transform& t = GameObject::Create("Tweened")->GetTransform();
    // One tween per object, so none fights another over a value.
    StartLooping(t, i, std::make_shared<Color>(Color::White()), std::make_shared<float>(0.0f));
  }
}

void BuildFollowers(int n) {
  for (int i = 0; i < n; ++i) {
    auto* f = GameObject::Create("Follower")->AddComponent<Follower>();
    f->target = &GameObject::Create("Cam")->GetTransform();
  }
}

void RunFrames(benchmark::State& state, Engine& e) {
  for (int i = 0; i < 120; ++i) e.Step(Frame);  // past Start and the first restarts
  for (auto _ : state) e.Step(Frame);
  state.counters["tweens"] = static_cast<double>(Tweens::ActiveCount());
}

void BM_Frame_1000Components(benchmark::State& state) {
  Log::SetEcho(false);
  Engine e;
  BuildComponents(1000);
  RunFrames(state, e);
}
BENCHMARK(BM_Frame_1000Components)->Unit(benchmark::kMicrosecond);

void BM_Frame_1000Components_200Tweens(benchmark::State& state) {
  Log::SetEcho(false);
  Engine e;
  BuildComponents(1000);
  BuildLoopingTweens(200);
  RunFrames(state, e);
}
BENCHMARK(BM_Frame_1000Components_200Tweens)->Unit(benchmark::kMicrosecond);

void BM_Frame_1000Components_200FollowTweens(benchmark::State& state) {
  Log::SetEcho(false);
  Engine e;
  BuildComponents(1000);
  BuildFollowers(200);
  RunFrames(state, e);
}
BENCHMARK(BM_Frame_1000Components_200FollowTweens)->Unit(benchmark::kMicrosecond);

}  // namespace
