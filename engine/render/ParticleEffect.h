#pragma once
// A particle effect: one or more emitters simulated on the CPU, deterministically (its own seeded
// random source), with the living particles readable by the renderer and by game code.
//
// Particles live in world space: they leave the emitter's object at its world position at birth and
// are not carried along when it moves afterwards. The simulation runs in Update with the scaled frame
// time, so it freezes with the game and follows the time scale.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Random.h"

namespace engine {

struct ParticleBurst {
  float time = 0;      // seconds into the emitter's cycle
  int count = 10;
  int cycles = 1;      // how many times it repeats in one cycle
  float interval = 0.1f;
};

// Colour keys over a particle's life (0 = birth, 1 = death); empty keeps the start colour. The start
// colour multiplies the gradient.
struct ParticleGradient {
  std::vector<std::pair<float, Color>> keys;
  Color Evaluate(float t) const;
};

struct ParticleEmitter {
  enum class Shape { Sphere, Cone };

  std::string name;
  Vector3 localOffset{};            // emission point, in the effect object's local frame
  float startDelay = 0;             // seconds before the first cycle begins
  float duration = 1;               // length of one cycle
  bool looping = false;
  float rateOverTime = 10;          // particles per second during a cycle
  std::vector<ParticleBurst> bursts;
  int maxParticles = 1000;

  float startLifetimeMin = 1, startLifetimeMax = 1;
  float startSpeedMin = 5, startSpeedMax = 5;
  float startSizeMin = 0.1f, startSizeMax = 0.1f;
  Color startColor = Color::White();
  ParticleGradient colorOverLifetime;
  float sizeAtDeath = 1;            // size multiplier reached at the end of life (linear from 1)
  float gravityModifier = 0;        // × (0, -9.81, 0)
  float drag = 0;                   // fraction of speed lost per second

  Shape shape = Shape::Cone;
  Vector3 coneAxis = Vector3::Up();  // local axis of the cone
  float coneAngle = 25;              // half angle in degrees
  float radius = 0;                  // start points spread over a ball of this radius
};

struct Particle {
  Vector3 position;
  Vector3 velocity;
  float size = 0;
  float startSize = 0;
  Color color;
  Color startColor;
  float remainingLifetime = 0;
  float startLifetime = 0;
  int emitter = 0;

  float Age() const { return startLifetime - remainingLifetime; }
};

class ParticleEffect : public Component {
 public:
  static constexpr float Gravity = 9.81f;

  std::vector<ParticleEmitter> emitters;
  bool playOnAwake = true;
  // 0: each Play draws a seed from the global random source; otherwise every Play repeats the run.
  uint64_t seed = 0;

  void Play();
  // Stops emitting; living particles play out unless `clear`.
  void Stop(bool clear = false);
  void Clear() { particles_.clear(); }

  // Playing: started and neither stopped nor finished (a non-looping effect finishes when its cycles
  // are over and its last particle has died).
  bool IsPlaying() const { return playing_; }
  bool IsEmitting() const;
  // Playing or still showing particles.
  bool IsAlive() const { return playing_ || !particles_.empty(); }
  // Start delay of the first emitter (the effect's own).
  float StartDelay() const { return emitters.empty() ? 0.0f : emitters.front().startDelay; }
  // Seconds since Play.
  float PlayTime() const { return static_cast<float>(time_); }

  const std::vector<Particle>& Particles() const { return particles_; }
  int ParticleCount() const { return static_cast<int>(particles_.size()); }
  // Particles born within the last `frameTime` seconds: remaining lifetime ≥ start lifetime − frameTime.
  int CountNewlyBorn(float frameTime) const;
  int TotalEmitted() const { return totalEmitted_; }

  // Advances the effect by `dt` seconds (Update does this with the frame time).
  void Simulate(float dt);

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  void Emit(int emitterIndex, int count, float age);
  int CountEmissions(const ParticleEmitter& e, double from, double to) const;

  std::vector<Particle> particles_;
  Random random_{1};
  double time_ = 0;
  bool playing_ = false;
  bool emitting_ = false;
  int totalEmitted_ = 0;
};

}  // namespace engine
