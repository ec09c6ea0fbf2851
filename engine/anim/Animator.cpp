/*
 * Keeps a playhead over a list of named states and moves it on with each Advance, which fires the
 * clip events passed and then writes the pose. Play and the default state both go through Enter,
 * which sets the playhead and marks the state as freshly entered. The current state is remembered
 * by hash and looked up when needed, because adding states can move the list in memory. Event
 * handlers may call Play in the middle of an Advance; the entry counter is how the event loop
 * notices.
 */
#include "engine/anim/Animator.h"

#include <cmath>
#include <cstdint>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {

int Animator::StringToHash(const std::string& name) {
  // FNV-1a: stable across runs and platforms.
  uint32_t h = 2166136261u;
  for (unsigned char c : name) {
    h ^= c;
    h *= 16777619u;
  }
  return static_cast<int>(h);
}

void Animator::AddState(const std::string& name, std::shared_ptr<const AnimationClip> clip, float stateSpeed) {
  int hash = StringToHash(name);
  for (State& s : states_)
    if (s.hash == hash) {
      // Replacing in place leaves the playhead alone, so a state that is playing carries on at the
      // same time in seconds with the new clip.
      s.clip = std::move(clip);
      s.speed = stateSpeed;
      return;
    }
  states_.push_back(State{name, hash, std::move(clip), stateSpeed});
  if (defaultState_.empty()) defaultState_ = name;
}

void Animator::SetDefaultState(const std::string& name) {
  if (!HasState(name)) {
    Log::Warning("Animator: no state '" + name + "' to make the default");
    return;
  }
  defaultState_ = name;
}

const Animator::State* Animator::FindState(int hash) const {
  for (const State& s : states_)
    if (s.hash == hash) return &s;
  return nullptr;
}

void Animator::Play(const std::string& state, float normalizedTime) {
  const State* s = FindState(StringToHash(state));
  if (!s) {
    Log::Warning("Animator: no state '" + state + "' on " + Name());
    return;
  }
  Enter(s, normalizedTime);
}

void Animator::Play(int stateHash, float normalizedTime) {
  const State* s = FindState(stateHash);
  if (!s) {
    Log::Warning("Animator: no state with hash " + std::to_string(stateHash) + " on " + Name());
    return;
  }
  Enter(s, normalizedTime);
}

void Animator::Enter(const State* s, float normalizedTime) {
  hasCurrent_ = true;
  currentHash_ = s->hash;
  float len = s->clip ? s->clip->length : 0.0f;
  // Entering a 2 second clip at 0.5 puts the playhead at 1 second; without a clip or a positive
  // length it starts at 0.
  time_ = len > 0.0f ? normalizedTime * len : 0.0f;
  fresh_ = true;
  // Counting entries, not comparing states, also reveals a handler that restarts the same state.
  ++entries_;
}

const std::string& Animator::CurrentStateName() const {
  static const std::string none;
  const State* s = CurrentState();
  return s ? s->name : none;
}

float Animator::GetCurrentStateLength() const {
  const State* s = CurrentState();
  return s && s->clip ? s->clip->length : 0.0f;
}

bool Animator::IsCurrentStateLooping() const {
  const State* s = CurrentState();
  return s && s->clip && s->clip->loop;
}

float Animator::GetCurrentStateNormalizedTime() const {
  float len = GetCurrentStateLength();
  return len > 0.0f ? time_ / len : 0.0f;
}

float Animator::GetFloat(const std::string& name) const {
  auto it = params_.find(name);
  return it == params_.end() ? 0.0f : it->second;
}

void Animator::FireEvents(float fromNorm, float toNorm, bool includeFrom) {
  const State* s = CurrentState();
  if (!s || !s->clip || s->clip->events.empty() || toNorm < fromNorm) return;
  const AnimationClip& clip = *s->clip;
  unsigned long long entry = entries_;
  const double span = static_cast<double>(toNorm) - static_cast<double>(fromNorm);
  // The negated test also catches a NaN span, which infinite times would produce, and keeps it
  // away from the casts to long below.
  if (clip.loop && !(span < 1.0)) {
    // A step of a whole cycle or more (a huge speed) fires each event once, not once per cycle crossed:
    // the frame's cost stays that of one cycle whatever the speed.
    for (const AnimationEvent& e : clip.events) {
      events_.Invoke(e);
      if (entries_ != entry) return;
    }
    return;
  }
  // Walk the cycles the playhead crossed; a clip that does not loop has only the first.
  long firstCycle = clip.loop ? static_cast<long>(std::floor(fromNorm)) : 0;
  // A looping step from 0.9 to 1.2 covers cycles 0 and 1, so an event at 0.1 is tried at 0.1,
  // which is already past, and at 1.1, where it fires.
  long lastCycle = clip.loop ? static_cast<long>(std::floor(toNorm)) : 0;
  for (long k = firstCycle; k <= lastCycle; ++k) {
    for (const AnimationEvent& e : clip.events) {
      float at = static_cast<float>(k) + e.normalizedTime;
      // The start is normally excluded because the previous step included it as its end; otherwise
      // an event exactly there would fire twice. On the first step after entry nothing has covered
      // it yet, so an event at 0 still fires.
      bool after = includeFrom ? at >= fromNorm : at > fromNorm;
      if (after && at <= toNorm) {
        events_.Invoke(e);
        if (entries_ != entry) return;  // a handler switched state: the old clip's events stop here
      }
    }
  }
}

void Animator::Advance(float dt) {
  // With nothing playing, the default state is entered here and advanced in the same call; without
  // a default there is nothing to do.
  if (!hasCurrent_ || !CurrentState()) {
    const State* def = FindState(StringToHash(defaultState_));
    if (!def) return;
    Enter(def, 0.0f);
  }
  const State* s = CurrentState();
  float len = s->clip ? s->clip->length : 0.0f;
  float step = dt * speed * s->speed;
  // A negative speed holds the playhead still instead of running it backwards.
  if (step < 0.0f) step = 0.0f;
  float fromNorm = len > 0.0f ? time_ / len : 0.0f;
  time_ += step;
  float toNorm = len > 0.0f ? time_ / len : 0.0f;
  bool includeFrom = fresh_;
  // Cleared before the events fire, so that a Play inside a handler can set it again for the new
  // state's first step.
  fresh_ = false;
  FireEvents(fromNorm, toNorm, includeFrom);
  // Comes after the events, so if a handler switched state, the new state's pose at its entry time
  // is written in this call.
  WriteCurrent();
}

void Animator::WriteCurrent() {
  const State* s = CurrentState();
  if (!s || !s->clip) return;
  // SetRoot empties the name cache, so it is called only when the root differs.
  if (bindings_.Root() != &GetTransform()) bindings_.SetRoot(&GetTransform());
  s->clip->Sample(bindings_, time_, &params_);
}

void Animator::OnEnable() {
  // Only an animator that has not entered a state starts the default; one enabled again resumes
  // where it stood.
  if (!hasCurrent_) {
    if (const State* def = FindState(StringToHash(defaultState_))) Enter(def, 0.0f);
  }
  enabledChanged_.Invoke(true);
}

void Animator::OnDisable() { enabledChanged_.Invoke(false); }

void Animator::Update() { Advance(Time::DeltaTime()); }

}  // namespace engine
