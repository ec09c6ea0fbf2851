/*
 * Runs particle effects in steps: each Simulate call ages the living particles, removes the dead,
 * then works out which births fall inside the step and passes them to Emit. Emit moves a newborn
 * ahead by the part of the step it has already lived, so the spread of births doesn't hang on the
 * frame rate. playing_ and emitting_ are separate, because a one-shot effect goes on playing after
 * its last birth until its particles are gone.
 */
#include "engine/render/ParticleEffect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace engine {

// Keys must be in ascending order. With keys at 0.2 and 0.6, t = 0.3 blends a quarter of the way.
// Two keys at the same time make a hard step.
Color ParticleGradient::Evaluate(float t) const {
  if (keys.empty()) return Color::White();
  if (t <= keys.front().first) return keys.front().second;
  for (size_t i = 1; i < keys.size(); ++i)
    if (t <= keys[i].first) {
      float span = keys[i].first - keys[i - 1].first;
      float u = span > 0.0f ? (t - keys[i - 1].first) / span : 1.0f;
      return Color::Lerp(keys[i - 1].second, keys[i].second, u);
    }
  return keys.back().second;
}

// Does nothing while already playing. Particles left by a Stop without clear stay alive, and
// totalEmitted_ goes on counting across runs.
void ParticleEffect::Play() {
  if (playing_) return;
  random_.Seed(seed != 0 ? seed : (static_cast<uint64_t>(Random::Global().NextUInt()) << 32) | Random::Global().NextUInt());
  time_ = 0;
  playing_ = true;
  emitting_ = true;
}

void ParticleEffect::Stop(bool clear) {
  playing_ = false;
  emitting_ = false;
  if (clear) Clear();
}

bool ParticleEffect::IsEmitting() const {
  if (!playing_ || !emitting_) return false;
  // The time is negative during a start delay, so a waiting emitter counts as emitting too.
  for (const ParticleEmitter& e : emitters)
    if (e.looping || time_ - e.startDelay < e.duration) return true;
  return false;
}

int ParticleEffect::CountNewlyBorn(float frameTime) const {
  int n = 0;
  for (const Particle& p : particles_)
    if (p.remainingLifetime >= p.startLifetime - frameTime) ++n;
  return n;
}

void ParticleEffect::Emit(int emitterIndex, int count, float age) {
  const ParticleEmitter& e = emitters[static_cast<size_t>(emitterIndex)];
  // maxParticles limits each emitter by itself, so only its own particles are counted.
  int living = 0;
  for (const Particle& p : particles_)
    if (p.emitter == emitterIndex) ++living;
  Transform& tr = GetTransform();
  Vector3 origin = tr.TransformPoint(e.localOffset);
  // Directions and the start ball are only rotated, so the object's scale changes neither speed
  // nor radius.
  Quaternion rot = tr.Rotation();
  for (int i = 0; i < count && living < e.maxParticles; ++i, ++living) {
    Vector3 dir;
    if (e.shape == ParticleEmitter::Shape::Sphere) {
      dir = random_.OnUnitSphere();
    } else {
      // Uniform over the cone's cap: cos of the polar angle uniform in [cos(half angle), 1].
      Vector3 axis = e.coneAxis.Normalized();
      if (axis.SqrMagnitude() == 0.0f) axis = Vector3::Up();
      // A half angle of 60 gives cosines from 0.5 to 1; 180 covers the whole sphere and 0 leaves
      // just the axis.
      float cosMax = std::cos(Mathf::Clamp(e.coneAngle, 0.0f, 180.0f) * Mathf::Deg2Rad);
      float c = 1.0f - random_.Value() * (1.0f - cosMax);
      float s = std::sqrt(std::fmax(0.0f, 1.0f - c * c));
      float phi = random_.Value() * 2.0f * Mathf::PI;
      Vector3 local{s * std::cos(phi), c, s * std::sin(phi)};  // about +Y
      dir = Quaternion::FromToRotation(Vector3::Up(), axis) * local;
    }
    Vector3 start = origin;
    if (e.radius > 0.0f) start += rot * (random_.InsideUnitSphere() * e.radius);
    Particle p;
    p.emitter = emitterIndex;
    p.startLifetime = random_.Range(e.startLifetimeMin, e.startLifetimeMax);
    p.startSize = random_.Range(e.startSizeMin, e.startSizeMax);
    p.startColor = e.startColor;
    p.velocity = rot * dir * random_.Range(e.startSpeedMin, e.startSpeedMax);
    p.position = start;
    p.remainingLifetime = p.startLifetime;
    ++totalEmitted_;
    // It still counts as emitted, and its random draws are already made, so the sequence goes on
    // as if it had been kept.
    if (p.startLifetime <= age) continue;  // born and dead within this step
    // Born part-way through the step: live the rest of it.
    p.velocity += Vector3(0, -Gravity * e.gravityModifier, 0) * age;
    p.position += p.velocity * age;
    p.remainingLifetime = p.startLifetime - age;
    float life = 1.0f - p.remainingLifetime / p.startLifetime;
    p.color = p.startColor * e.colorOverLifetime.Evaluate(life);
    p.size = p.startSize * Mathf::LerpUnclamped(1.0f, e.sizeAtDeath, life);
    particles_.push_back(p);
  }
}

void ParticleEffect::Simulate(float dt) {
  if (!(dt > 0.0f)) return;
  // Age the living.
  for (Particle& p : particles_) {
    // The emitter list may have shrunk since the birth; such a particle flies on straight, without
    // gravity, drag or gradient.
    const ParticleEmitter* e =
        p.emitter < static_cast<int>(emitters.size()) ? &emitters[static_cast<size_t>(p.emitter)] : nullptr;
    p.remainingLifetime -= dt;
    if (e) {
      p.velocity += Vector3(0, -Gravity * e->gravityModifier, 0) * dt;
      if (e->drag > 0.0f) p.velocity *= std::fmax(0.0f, 1.0f - e->drag * dt);
    }
    p.position += p.velocity * dt;
    float life = p.startLifetime > 0.0f ? Mathf::Clamp01(1.0f - p.remainingLifetime / p.startLifetime) : 1.0f;
    p.color = p.startColor * (e ? e->colorOverLifetime.Evaluate(life) : Color::White());
    p.size = p.startSize * (e ? Mathf::LerpUnclamped(1.0f, e->sizeAtDeath, life) : 1.0f);
  }
  // Clearing the dead before emitting frees their places under maxParticles for this step's
  // births.
  particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                  [](const Particle& p) { return p.remainingLifetime <= 0.0f; }),
                   particles_.end());

  // A stopped effect gets this far, so its remaining particles play out.
  if (!playing_) return;
  double t0 = time_, t1 = time_ + dt;
  if (emitting_) {
    for (size_t i = 0; i < emitters.size(); ++i) {
      const ParticleEmitter& e = emitters[i];
      if (!(e.duration > 0.0f)) continue;
      // Emission instants te in [t0, t1), each a cycle start plus a rate tick or a burst time.
      double a = t0 - e.startDelay, b = t1 - e.startDelay;
      if (b <= 0.0) continue;
      // A step can touch several cycles. With duration 1, rate 10 and a step from 0.95 to 1.05,
      // cycles 0 and 1 are visited: tick 10 of cycle 0 is cut off at its end, and tick 0 of cycle
      // 1 is born at 1.0 with age 0.05.
      long firstCycle = static_cast<long>(std::floor(std::max(0.0, a) / e.duration));
      long lastCycle = static_cast<long>(std::floor(b / e.duration));
      if (!e.looping) lastCycle = std::min(lastCycle, 0L);
      for (long c = firstCycle; c <= lastCycle; ++c) {
        double cs = static_cast<double>(c) * e.duration;
        auto emitAt = [&](double local, int count) {
          double te = cs + local;
          // The half-open window gives an instant on a step's border to the later step alone, so
          // it isn't emitted twice.
          if (te < a || te >= b) return;
          // Keep the birth age off zero so a particle reads as newborn in exactly one frame.
          float age = std::fmin(dt, std::fmax(static_cast<float>(b - te), 0.01f * dt));
          Emit(static_cast<int>(i), count, age);
        };
        if (e.rateOverTime > 0.0f) {
          double lo = std::max(0.0, (a - cs) * e.rateOverTime);
          double hi = (b - cs) * e.rateOverTime;
          for (long k = static_cast<long>(std::ceil(lo)); static_cast<double>(k) < hi; ++k) {
            double local = static_cast<double>(k) / e.rateOverTime;
            if (local >= e.duration) break;
            emitAt(local, 1);
          }
        }
        for (const ParticleBurst& burst : e.bursts)
          for (int r = 0; r < std::max(1, burst.cycles); ++r) {
            double local = burst.time + static_cast<double>(r) * burst.interval;
            // In a loop, a burst at exactly the duration belongs to the next cycle's start and is
            // left out.
            if (local > e.duration || (e.looping && local >= e.duration)) break;
            emitAt(local, burst.count);
          }
      }
    }
  }
  time_ = t1;
  // A one-shot effect ends once its cycles are over and its last particle has gone.
  bool anyLooping = false, anyPending = false;
  for (const ParticleEmitter& e : emitters) {
    if (e.looping) anyLooping = true;
    if (time_ - e.startDelay < e.duration) anyPending = true;
  }
  // Emission ends first; this test runs again each step until the last particle is gone and
  // playing_ can drop.
  if (!anyLooping && !anyPending) {
    emitting_ = false;
    if (particles_.empty()) playing_ = false;
  }
}

void ParticleEffect::OnEnable() {
  if (playOnAwake) Play();
}

// Also resets playing_, without which the Play in a later OnEnable would return at once.
void ParticleEffect::OnDisable() { Stop(true); }

void ParticleEffect::Update() { Simulate(Time::DeltaTime()); }

}  // namespace engine
