#pragma once
// The running world: scenes, the frame loop, time, routines and engine systems.
// One Engine exists at a time (Engine::Current()); tests make a fresh one per test.
//
// Step(dt) runs one frame of dt real seconds:
//   frame begin (systems: input, time scale) -> fixed steps (as many as the game time asks:
//   physics-step routines, FixedUpdate, systems' FixedStep = tweens then physics and contacts)
//   -> Start of new components -> Update -> systems' Update -> per-frame routines -> LateUpdate
//   -> systems' LateUpdate -> end of frame (deferred destruction, scene load, systems' FrameEnd).
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"

namespace engine {

// A piece of the engine with per-frame work (physics world, tweens, input, renderer...).
// Systems run in ascending Order(); equal orders keep creation order.
class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  virtual int Order() const { return 0; }
  virtual void FrameBegin() {}
  virtual void FixedStep(float /*dt*/) {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void FrameEnd() {}
  // Called just before the objects of a scene are destroyed by a scene load.
  virtual void SceneUnloading(Scene& /*s*/) {}
};

class Engine {
 public:
  static constexpr float BaseFixedDeltaTime = 0.02f;
  static constexpr float MaximumDeltaTime = 1.0f / 3.0f;
  static constexpr int MaxFixedStepsPerFrame = 8;

  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine& Current();
  static bool HasCurrent();

  void Step(float unscaledDeltaTime);

  // --- time ---
  unsigned long long FrameCount() const { return frameCount_; }
  unsigned long long FixedStepCount() const { return fixedStepCount_; }
  float DeltaTime() const { return inFixedStep_ ? FixedDeltaTime() : deltaTime_; }
  float UnscaledDeltaTime() const { return unscaledDeltaTime_; }
  double GameTime() const { return inFixedStep_ ? fixedTime_ : time_; }
  double RealTime() const { return realTime_; }
  float TimeScale() const { return timeScale_; }
  // Set only by the time-scale stack.
  void SetTimeScale(float s) { timeScale_ = s < 0 ? 0 : s; }
  float FixedDeltaTime() const { return BaseFixedDeltaTime * timeScale_; }
  bool InFixedStep() const { return inFixedStep_; }

  // --- application ---
  void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }
  int TargetFrameRate() const { return targetFrameRate_; }
  void SetMultiTouchEnabled(bool on) { multiTouch_ = on; }
  bool MultiTouchEnabled() const { return multiTouch_; }
  bool HasFocus() const { return focus_; }
  // Tells every active component (OnApplicationFocus) when focus changes.
  void SetFocus(bool focus);
  void Quit();
  bool QuitRequested() const { return quitRequested_; }

  // --- scenes ---
  static void RegisterScene(const std::string& name, std::function<void(Scene&)> builder);
  static bool HasScene(const std::string& name);
  // Replaces the active scene at the end of this frame (objects kept across loads stay).
  void LoadSceneAsync(const std::string& name);
  Scene& ActiveScene() { return *activeScene_; }
  Scene& PersistentScene() { return *persistentScene_; }
  Event<Scene&>& SceneLoaded() { return sceneLoaded_; }

  // --- destruction ---
  // At the end of the frame.
  void Destroy(GameObject* go);
  void Destroy(Component* c);
  // At once: hooks run and the object leaves the scene now; its memory is reclaimed at the end of
  // the frame, so a routine or callback of it that is still on the stack can return safely.
  void DestroyImmediate(GameObject* go);
  void DestroyImmediate(Component* c);

  // --- queries over every loaded scene (persistent scene last) ---
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) {
    for (Scene* s : {activeScene_.get(), persistentScene_.get()})
      for (auto& root : s->roots_)
        if (T* t = root->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    std::vector<T*> out;
    for (Scene* s : {activeScene_.get(), persistentScene_.get()})
      for (auto& root : s->roots_) {
        auto v = root->GetComponentsInChildren<T>(includeInactive);
        out.insert(out.end(), v.begin(), v.end());
      }
    return out;
  }

  // --- systems ---
  // Each system type has a fixed slot (numbered on first use), so finding one is an index.
  template <class T>
  T& GetSystem() {
    const size_t slot = SystemSlot<T>();
    if (slot < systemSlots_.size() && systemSlots_[slot]) return static_cast<T&>(*systemSlots_[slot]);
    auto sys = std::make_unique<T>();
    T& ref = *sys;
    AddSystem(slot, std::move(sys));
    return ref;
  }
  template <class T>
  T* FindSystem() {
    const size_t slot = SystemSlot<T>();
    return slot < systemSlots_.size() ? static_cast<T*>(systemSlots_[slot]) : nullptr;
  }

  // --- routines (used by Component) ---
  RoutineHandle StartRoutine(Component* owner, Routine r);
  void StopRoutinesOf(Component* owner);
  size_t RunningRoutineCount() const;

 private:
  friend class GameObject;
  friend class Component;
  friend class Transform;

  template <class T>
  static size_t SystemSlot() {
    static const size_t slot = NextSystemSlot();
    return slot;
  }
  static size_t NextSystemSlot();
  void AddSystem(size_t slot, std::unique_ptr<EngineSystem> s);
  void Register(Component* c);
  void QueueStart(Component* c);
  void RunPendingStarts();
  // The per-frame hooks a component overrides get it a place in that hook's list.
  enum Hook { FixedUpdateHook, UpdateHook, LateUpdateHook, HookCount };
  static unsigned OverriddenHooks(Component* c);
  static bool OverridesContactHooks(Component* c);
  template <class F>
  void ForEachActive(Hook h, F&& f);
  template <class F>
  void ForEachSystem(F&& f);
  void ResumeRoutines(bool fixedStep);
  void Resume(const std::shared_ptr<RoutineState>& s);
  bool WaitSatisfied(const WaitSpec& w, bool fixedStep) const;
  void DestroyNow(GameObject* go);
  void DestroySubtree(GameObject* go);
  void DestroyNow(Component* c);
  void EndOfFrame();
  void DoSceneLoad(const std::string& name);
  void DestroyAllIn(Scene& s);
  std::unique_ptr<GameObject> Detach(GameObject* go);

  std::unique_ptr<Scene> activeScene_;
  std::unique_ptr<Scene> persistentScene_;
  std::vector<Component*> components_;  // creation order; null slots compacted at frame end
  std::vector<Component*> hookLists_[HookCount];  // the same, only those overriding the hook
  bool registryHoles_ = false;                     // a component was removed since the last compaction
  std::vector<Component*> pendingStart_;
  std::vector<std::shared_ptr<RoutineState>> routines_;
  std::vector<Object*> pendingDestroy_;
  std::vector<std::unique_ptr<GameObject>> graveyardObjects_;
  std::vector<std::unique_ptr<Component>> graveyardComponents_;
  std::vector<std::unique_ptr<EngineSystem>> systems_;
  std::vector<EngineSystem*> systemSlots_;  // by SystemSlot<T>()
  std::vector<EngineSystem*> systemSnapshot_;
  int systemWalks_ = 0;
  std::string pendingScene_;
  Event<Scene&> sceneLoaded_;

  unsigned long long frameCount_ = 0;
  unsigned long long fixedStepCount_ = 0;
  double time_ = 0, fixedTime_ = 0, realTime_ = 0, accumulator_ = 0;
  float deltaTime_ = 0, unscaledDeltaTime_ = 0, timeScale_ = 1;
  bool inFixedStep_ = false;
  int targetFrameRate_ = -1;
  bool multiTouch_ = true;
  bool focus_ = true;
  bool quitRequested_ = false;
  bool shuttingDown_ = false;
};

// Shorthands that act on the current engine.
inline void Destroy(GameObject* go) { Engine::Current().Destroy(go); }
inline void Destroy(Component* c) { Engine::Current().Destroy(c); }
inline void DestroyImmediate(GameObject* go) { Engine::Current().DestroyImmediate(go); }
inline void DestroyImmediate(Component* c) { Engine::Current().DestroyImmediate(c); }
template <class T>
T* FindObjectOfType(bool includeInactive = false) {
  return Engine::Current().FindObjectOfType<T>(includeInactive);
}

}  // namespace engine
