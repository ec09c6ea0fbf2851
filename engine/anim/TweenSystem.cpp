#include "engine/anim/TweenSystem.h"

#include <algorithm>

namespace engine {

void TweenSystem::FixedStep(float dt) { Run(UpdateType::Fixed, dt, Engine::BaseFixedDeltaTime); }

void TweenSystem::Update() {
  Engine& e = Engine::Current();
  Run(UpdateType::Normal, e.DeltaTime(), e.UnscaledDeltaTime());
}

void TweenSystem::LateUpdate() {
  Engine& e = Engine::Current();
  Run(UpdateType::Late, e.DeltaTime(), e.UnscaledDeltaTime());
}

void TweenSystem::ManualUpdate(float dt) { Run(UpdateType::Manual, dt, dt); }

void TweenSystem::Add(std::shared_ptr<Tween> t) {
  if (t) tweens_.push_back(std::move(t));
}

void TweenSystem::Run(UpdateType type, float dt, float unscaledDt) {
  ++depth_;
  // Tweens added by callbacks during this pass wait for the next one. Raw pointers are safe:
  // nothing leaves the list while depth_ > 0, and growing it only moves the owning pointers.
  size_t n = tweens_.size();
  for (size_t i = 0; i < n; ++i) {
    Tween* t = tweens_[i].get();
    if (!t->IsActive() || t->IsNested() || t->GetUpdateType() != type) continue;
    float step = t->IsRealtime() ? unscaledDt : dt;
    if (step > 0.0f) {
      t->Advance(step);
    } else if (t->LostLink()) {
      t->Kill(false);
    }
  }
  --depth_;
  Compact();
}

void TweenSystem::Compact() {
  if (depth_ > 0) return;  // a pass further up the stack is walking the list
  tweens_.erase(std::remove_if(tweens_.begin(), tweens_.end(),
                               [](const std::shared_ptr<Tween>& t) { return !t->IsActive() || t->IsNested(); }),
                tweens_.end());
}

// Killed tweens leave the list at the end of the next pass, so a Kill per frame stays cheap.
int TweenSystem::Kill(const TweenId& id, bool complete) {
  if (id.IsEmpty()) return 0;
  ++depth_;
  int count = 0;
  // Completing runs callbacks, which may add tweens: walk by index over the list as it was.
  size_t n = tweens_.size();
  for (size_t i = 0; i < n; ++i) {
    Tween* t = tweens_[i].get();
    if (!t->IsActive() || t->IsNested() || !t->Matches(id)) continue;
    t->Kill(complete);
    ++count;
  }
  --depth_;
  return count;
}

int TweenSystem::KillAll(bool complete) {
  ++depth_;
  int count = 0;
  size_t n = tweens_.size();
  for (size_t i = 0; i < n; ++i) {
    Tween* t = tweens_[i].get();
    if (!t->IsActive() || t->IsNested()) continue;
    t->Kill(complete);
    ++count;
  }
  --depth_;
  Compact();
  return count;
}

bool TweenSystem::IsTweening(const TweenId& id) const {
  if (id.IsEmpty()) return false;
  for (const auto& t : tweens_)
    if (t->IsActive() && !t->IsNested() && !t->LostLink() && t->Matches(id)) return true;
  return false;
}

int TweenSystem::ActiveCount() const {
  int n = 0;
  for (const auto& t : tweens_)
    if (t->IsActive() && !t->IsNested() && !t->LostLink()) ++n;
  return n;
}

}  // namespace engine
