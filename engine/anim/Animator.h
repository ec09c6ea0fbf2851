#pragma once
// Plays procedural clips on the body below its object: named states on one layer, float parameters
// the clips read, and named events the clips fire at normalized times.
//
//   auto* a = go->AddComponent<engine::Animator>();
//   a->AddState("run", runClip);                  // the first state added is the default one
//   a->Events().Add([](const engine::AnimationEvent& e) { if (e.name == "Step") Footstep(); });
//   a->Play("run");
//
// Each frame (in Update) the current state's time advances by the frame time × speed and its clip is
// written onto the parts. A disabled animator writes nothing and its time stands still. The
// normalized time is not wrapped: its integer part counts completed cycles, and a clip that does
// not loop holds its last frame while the normalized time keeps growing past 1.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace engine {

class Animator : public Component {
 public:
  struct State {
    std::string name;
    int hash = 0;
    std::shared_ptr<const AnimationClip> clip;
    float speed = 1.0f;
  };

  static int StringToHash(const std::string& name);

  // Adds (or replaces) a state; the first state added becomes the default one.
  void AddState(const std::string& name, std::shared_ptr<const AnimationClip> clip, float speed = 1.0f);
  void SetDefaultState(const std::string& name);
  const std::string& DefaultState() const { return defaultState_; }
  bool HasState(const std::string& name) const { return FindState(StringToHash(name)) != nullptr; }
  bool HasState(int hash) const { return FindState(hash) != nullptr; }
  const std::vector<State>& States() const { return states_; }

  // Switches to the state and restarts it at `normalizedTime`; an unknown state logs a warning and
  // leaves the current one playing. Takes effect on the parts at the next update.
  void Play(const std::string& state, float normalizedTime = 0.0f);
  void Play(int stateHash, float normalizedTime = 0.0f);

  // Current state on layer 0 ("" before any state has been entered).
  const std::string& CurrentStateName() const;
  bool IsInState(const std::string& name) const { return CurrentState() && CurrentState()->name == name; }
  float GetCurrentStateNormalizedTime() const;
  // Seconds into the current state (unwrapped) and the current clip's length.
  float GetCurrentStateTime() const { return time_; }
  float GetCurrentStateLength() const;
  bool IsCurrentStateLooping() const;

  void SetFloat(const std::string& name, float value) { params_[name] = value; }
  float GetFloat(const std::string& name) const;
  bool HasFloat(const std::string& name) const { return params_.count(name) > 0; }
  const std::map<std::string, float>& Floats() const { return params_; }

  // Global playback speed.
  float speed = 1.0f;

  // Fired for every clip event the playhead passes, in time order.
  Event<const AnimationEvent&>& Events() { return events_; }
  // Fired with true when the animator starts working (enabled and active) and false when it stops.
  Event<bool>& EnabledChanged() { return enabledChanged_; }

  // Advances the current state by `dt` seconds, fires the events passed and writes the clip.
  // Update calls it with the frame time; tests and tools may call it directly.
  void Advance(float dt);
  // Writes the current state's clip at its current time without advancing.
  void WriteCurrent();

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  const State* FindState(int hash) const;
  const State* CurrentState() const { return hasCurrent_ ? FindState(currentHash_) : nullptr; }
  void Enter(const State* s, float normalizedTime);
  void FireEvents(float fromNorm, float toNorm, bool includeFrom);

  std::vector<State> states_;
  std::string defaultState_;
  bool hasCurrent_ = false;
  int currentHash_ = 0;
  float time_ = 0;
  bool fresh_ = false;  // entered and not yet advanced: events at the entry time still fire
  unsigned long long entries_ = 0;
  std::map<std::string, float> params_;
  ClipBindings bindings_;
  Event<const AnimationEvent&> events_;
  Event<bool> enabledChanged_;
};

}  // namespace engine
