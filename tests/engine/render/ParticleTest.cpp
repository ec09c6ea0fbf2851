/*
 * Steps an engine through fixed frames of a sixtieth of a second and checks how many particles an
 * effect emits, how they age and move, and when playback ends. Bursts supplies emitter settings
 * that tests adjust, and MakeEffect turns them into a live effect. Tests then alternate engine
 * steps with reads of the effect's counters. The effect pointers are borrowed from objects living
 * in the engine, so each test declares its engine first and uses the pointers only while it
 * exists.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/ParticleEffect.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Fireworks-like: two bursts one second apart, no continuous emission.
ParticleEmitter Bursts(float delay = 0.0f) {
  // Equal lifetime limits leave no random spread, which lets tests predict the exact frame in
  // which particles die. In each burst the first number is its time and the second its particle
  // count.
  ParticleEmitter em;
  em.startDelay = delay;
  em.duration = 2.0f;
  em.rateOverTime = 0;
  em.bursts = {{0.0f, 30, 1, 0.0f}, {1.0f, 30, 1, 0.0f}};
  em.startLifetimeMin = em.startLifetimeMax = 0.5f;
  em.shape = ParticleEmitter::Shape::Sphere;
  return em;
}

// The object is created inactive so that emitters, playOnAwake and seed are all set before
// activation starts playback. Adding the component to an active object could start it with default
// settings.
ParticleEffect* MakeEffect(const std::vector<ParticleEmitter>& emitters, bool playOnAwake = true, uint64_t seed = 7) {
  GameObject* go = GameObject::Create("FX", nullptr, false);
  auto* fx = go->AddComponent<ParticleEffect>();
  fx->emitters = emitters;
  fx->playOnAwake = playOnAwake;
  fx->seed = seed;
  go->SetActive(true);
  return fx;
}

}  // namespace

TEST(ParticleEffect, NewlyBornParticlesShowInExactlyTheFrameOfEachBurst) {
  Engine e;
  ParticleEffect* fx = MakeEffect({Bursts(0.26f)});
  EXPECT_TRUE(fx->IsPlaying());
  std::vector<int> burstFrames;
  for (int frame = 1; frame <= 150; ++frame) {
    e.Step(kFrame);
    // The window equals the step length, so each particle is counted in one frame only; a longer
    // window would count it again in the next.
    int born = fx->CountNewlyBorn(kFrame);
    if (born > 0) {
      EXPECT_EQ(born, 30) << "frame " << frame;
      burstFrames.push_back(frame);
    }
  }
  // Bursts at 0.26 s and 1.26 s of game time: frames 16 (0.25..0.2667 s) and 76 (1.25..1.2667 s).
  EXPECT_EQ(burstFrames, (std::vector<int>{16, 76}));
  EXPECT_EQ(fx->TotalEmitted(), 60);
}

TEST(ParticleEffect, ParticlesDieAfterTheirLifetimeAndAOneShotEffectThenStopsPlaying) {
  Engine e;
  ParticleEmitter em = Bursts();
  em.bursts = {{0.0f, 5, 1, 0.0f}};
  // Shorter than the 0.5 s lifetime, so emission ends well before the particles do.
  em.duration = 0.2f;
  ParticleEffect* fx = MakeEffect({em});
  e.Step(kFrame);
  ASSERT_EQ(fx->ParticleCount(), 5);
  for (const Particle& p : fx->Particles()) {
    EXPECT_FLOAT_EQ(p.startLifetime, 0.5f);
    // Born at time 0, the particles have already aged one whole frame after the first step.
    EXPECT_NEAR(p.remainingLifetime, 0.5f - kFrame, 1e-6f);
  }
  // 0.5 s of life: gone within the 30th frame.
  for (int i = 0; i < 28; ++i) e.Step(kFrame);
  // 29 frames have passed, or 0.483 s.
  EXPECT_EQ(fx->ParticleCount(), 5);
  EXPECT_TRUE(fx->IsPlaying());
  // Two steps reach 0.517 s, so the check does not hang on rounding at exactly 0.5 s in frame 30.
  e.Step(kFrame);
  e.Step(kFrame);
  EXPECT_EQ(fx->ParticleCount(), 0);
  EXPECT_FALSE(fx->IsPlaying());
  EXPECT_FALSE(fx->IsAlive());
}

TEST(ParticleEffect, RateEmissionCountsAndEachParticleIsNewbornOnce) {
  Engine e;
  ParticleEmitter em;
  em.duration = 1.0f;
  em.rateOverTime = 45;  // not a multiple of the frame rate: births fall between frames
  // Longer than the 1.5 s the test runs, so no particle dies and the live count must equal the
  // total emitted.
  em.startLifetimeMin = em.startLifetimeMax = 3.0f;
  ParticleEffect* fx = MakeEffect({em});
  int newbornSum = 0;
  // 90 frames last 1.5 s, going past the 1 s duration to show that emission stops at 45.
  for (int i = 0; i < 90; ++i) {
    e.Step(kFrame);
    newbornSum += fx->CountNewlyBorn(kFrame);
  }
  EXPECT_EQ(fx->TotalEmitted(), 45);
  EXPECT_EQ(fx->ParticleCount(), 45);
  EXPECT_EQ(newbornSum, 45);
  EXPECT_FALSE(fx->IsEmitting());
}

TEST(ParticleEffect, LoopingEffectRepeatsBurstsUntilStopped) {
  Engine e;
  ParticleEmitter em = Bursts();
  em.duration = 0.43f;
  em.looping = true;
  em.bursts = {{0.0f, 4, 1, 0.0f}};
  em.startLifetimeMin = em.startLifetimeMax = 0.1f;
  ParticleEffect* fx = MakeEffect({em});
  for (int i = 0; i < 60; ++i) e.Step(kFrame);  // cycles start at 0, 0.43 and 0.86 s
  EXPECT_EQ(fx->TotalEmitted(), 12);
  // Frame 77 ends at 1.283 s and frame 78 at 1.3 s, so only the last of these steps reaches the
  // fourth cycle.
  for (int i = 0; i < 18; ++i) e.Step(kFrame);  // and at 1.29 s, in frame 78
  EXPECT_EQ(fx->TotalEmitted(), 16);
  fx->Stop();
  EXPECT_FALSE(fx->IsPlaying());
  EXPECT_TRUE(fx->IsAlive());  // the last burst plays out
  // Without the stop, a further cycle would start at 1.72 s, inside this extra second.
  for (int i = 0; i < 60; ++i) e.Step(kFrame);
  EXPECT_EQ(fx->TotalEmitted(), 16);
  EXPECT_FALSE(fx->IsAlive());
}

TEST(ParticleEffect, PlaysWithItsObjectAndClearsWhenDeactivated) {
  Engine e;
  ParticleEmitter em = Bursts();
  em.looping = true;
  ParticleEffect* idle = MakeEffect({em}, /*playOnAwake=*/false);
  ParticleEffect* fx = MakeEffect({em});
  e.Step(kFrame);
  EXPECT_FALSE(idle->IsPlaying());
  EXPECT_EQ(idle->ParticleCount(), 0);
  EXPECT_EQ(fx->ParticleCount(), 30);
  fx->GetGameObject().SetActive(false);
  // Read without a step in between: deactivation itself clears the particles.
  EXPECT_EQ(fx->ParticleCount(), 0);
  EXPECT_FALSE(fx->IsPlaying());
  // playOnAwake applies on every activation, and playback restarts from time 0, so the burst at 0
  // s fires again.
  fx->GetGameObject().SetActive(true);
  EXPECT_TRUE(fx->IsPlaying());
  e.Step(kFrame);
  EXPECT_EQ(fx->ParticleCount(), 30);
}

TEST(ParticleEffect, SameSeedSameParticlesAndGravityPullsThemDown) {
  Engine e;
  ParticleEmitter em = Bursts();
  em.gravityModifier = 1.0f;
  em.startSpeedMin = 2;
  em.startSpeedMax = 6;
  // Outlasts the run of about 0.52 s, so both velocity sums cover the same 30 particles.
  em.startLifetimeMin = em.startLifetimeMax = 2.0f;
  em.colorOverLifetime.keys = {{0.0f, Color(1, 1, 1, 1)}, {1.0f, Color(1, 1, 1, 0)}};
  ParticleEffect* a = MakeEffect({em}, true, 42);
  ParticleEffect* b = MakeEffect({em}, true, 42);
  a->GetTransform().SetPosition({0, 10, 0});
  b->GetTransform().SetPosition({0, 10, 0});
  e.Step(kFrame);
  ASSERT_EQ(a->ParticleCount(), b->ParticleCount());
  float vy0 = 0;
  for (int i = 0; i < a->ParticleCount(); ++i) {
    // Exact equality is intended: the same seed must give the same random draws, not merely
    // similar ones.
    EXPECT_EQ(a->Particles()[static_cast<size_t>(i)].velocity, b->Particles()[static_cast<size_t>(i)].velocity);
    vy0 += a->Particles()[static_cast<size_t>(i)].velocity.y;
  }
  for (int i = 0; i < 30; ++i) e.Step(kFrame);
  float vy1 = 0;
  for (const Particle& p : a->Particles()) {
    vy1 += p.velocity.y;
    // Alpha falls in a straight line from 1 to 0 over the lifetime: at age 0.5 s of 2 s it is
    // 0.75.
    EXPECT_NEAR(p.color.a, 1.0f - p.Age() / p.startLifetime, 1e-4f);
  }
  // 0.5 s of gravity on 30 particles: −9.81 × 0.5 × 30 on the summed vertical speed.
  EXPECT_NEAR(vy1 - vy0, -9.81f * 0.5f * 30, 0.5f);
}
