/*
 * Runs the world frame by frame and fixes the order in which hooks, routines, systems, scene
 * changes and destruction happen. Register puts a component in the registry and in a list for each
 * per-frame hook it overrides, and Step walks those lists. Removal has two stages: DestroyNow runs
 * the hooks, nulls the list slots and parks the memory in a graveyard, then EndOfFrame frees it
 * and closes the gaps. That split lets hooks add or destroy components while a list is being
 * walked by index.
 */
#include "engine/core/Engine.h"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <cstdlib>

#include "engine/core/Log.h"

namespace engine {

namespace {
Engine* gCurrent = nullptr;

std::map<std::string, std::function<void(Scene&)>>& SceneBuilders() {
  static std::map<std::string, std::function<void(Scene&)>> builders;
  return builders;
}
}  // namespace

Engine::Engine() {
  if (gCurrent) {
    std::fprintf(stderr, "engine: a second Engine was created while one exists\n");
    std::abort();
  }
  gCurrent = this;
  activeScene_ = std::make_unique<Scene>("Untitled");
  persistentScene_ = std::make_unique<Scene>("DontDestroyOnLoad");
}

// Both scenes are emptied while the systems and Current() still work, because OnDisable and
// OnDestroy may use them. Coroutine frames go before the graveyards, since destroying a frame runs
// the destructors of its locals, which may still refer to their component.
Engine::~Engine() {
  shuttingDown_ = true;
  std::vector<Component*> snapshot = components_;
  for (Component* c : snapshot)
    if (c && c->IsActiveAndEnabled()) c->OnApplicationQuit();
  DestroyAllIn(*activeScene_);
  DestroyAllIn(*persistentScene_);
  for (auto& s : routines_) {
    s->stopped = true;
    if (s->handle) {
      s->handle.destroy();
      s->handle = nullptr;
    }
  }
  routines_.clear();
  graveyardComponents_.clear();
  graveyardObjects_.clear();
  activeScene_.reset();
  persistentScene_.reset();
  while (!systems_.empty()) systems_.pop_back();
  systemSlots_.clear();
  gCurrent = nullptr;
}

Engine& Engine::Current() {
  if (!gCurrent) {
    std::fprintf(stderr, "engine: no Engine exists\n");
    std::abort();
  }
  return *gCurrent;
}

bool Engine::HasCurrent() { return gCurrent != nullptr; }

size_t Engine::NextSystemSlot() {
  static size_t next = 0;
  return next++;
}

void Engine::AddSystem(size_t slot, std::unique_ptr<EngineSystem> s) {
  EngineSystem* raw = s.get();
  if (systemSlots_.size() <= slot) systemSlots_.resize(slot + 1, nullptr);
  systemSlots_[slot] = raw;
  // upper_bound lands after equal orders: adding 10 to 0, 10, 20 inserts at index 2, behind the
  // existing 10.
  auto pos = std::upper_bound(systems_.begin(), systems_.end(), raw->Order(),
                              [](int order, const std::unique_ptr<EngineSystem>& o) { return order < o->Order(); });
  systems_.insert(pos, std::move(s));
}

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpmf-conversions"
#pragma GCC diagnostic ignored "-Wpedantic"
// The function a virtual hook resolves to for this object (GCC's bound member function extension).
unsigned Engine::OverriddenHooks(Component* c) {
  using HookFn = void (Component::*)();
  static const HookFn hooks[HookCount] = {&Component::FixedUpdate, &Component::Update, &Component::LateUpdate};
  static Component* const plain = new Component();  // never destroyed: only its hooks are looked at
  unsigned mask = 0;
  // Bit h is set when the hook resolves to another function than on a plain Component, so
  // overriding Update and LateUpdate gives 2 | 4 = 6. The component must be fully constructed, or
  // its virtual table would still be a base class's.
  for (int h = 0; h < HookCount; ++h)
    if (reinterpret_cast<void*>(c->*hooks[h]) != reinterpret_cast<void*>(plain->*hooks[h])) mask |= 1u << h;
  return mask;
}

bool Engine::OverridesContactHooks(Component* c) {
  using CollisionFn = void (Component::*)(const Collision&);
  using TriggerFn = void (Component::*)(Collider&);
  static const CollisionFn collisions[] = {&Component::OnCollisionEnter, &Component::OnCollisionStay,
                                           &Component::OnCollisionExit};
  static const TriggerFn triggers[] = {&Component::OnTriggerEnter, &Component::OnTriggerStay, &Component::OnTriggerExit};
  static Component* const plain = new Component();
  for (CollisionFn f : collisions)
    if (reinterpret_cast<void*>(c->*f) != reinterpret_cast<void*>(plain->*f)) return true;
  for (TriggerFn f : triggers)
    if (reinterpret_cast<void*>(c->*f) != reinterpret_cast<void*>(plain->*f)) return true;
  return false;
}
#pragma GCC diagnostic pop
#else
// No portable way to tell an override: every component is called.
unsigned Engine::OverriddenHooks(Component*) { return (1u << HookCount) - 1; }
bool Engine::OverridesContactHooks(Component*) { return true; }
#endif

void Engine::Register(Component* c) {
  // The component remembers its positions so DestroyNow can null them without a search; EndOfFrame
  // must rewrite them whenever it moves an entry.
  c->registryIndex_ = components_.size();
  components_.push_back(c);
  c->hooks_ = OverriddenHooks(c);
  c->hearsContacts_ = OverridesContactHooks(c);
  for (int h = 0; h < HookCount; ++h)
    if (c->hooks_ & (1u << h)) {
      c->hookIndex_[h] = hookLists_[h].size();
      hookLists_[h].push_back(c);
    }
}

void Engine::QueueStart(Component* c) {
  if (c->started_ || c->startQueued_) return;
  c->startQueued_ = true;
  pendingStart_.push_back(c);
}

void Engine::RunPendingStarts() {
  while (!pendingStart_.empty()) {
    std::vector<Component*> batch;
    // Start may create components, which queue into the emptied vector and are started by the next
    // turn of the outer loop, within this same call.
    batch.swap(pendingStart_);
    for (Component* c : batch) {
      if (!c) continue;
      c->startQueued_ = false;
      if (c->started_ || !c->IsActiveAndEnabled()) continue;
      c->started_ = true;
      c->Start();
    }
  }
}

template <class F>
void Engine::ForEachSystem(F&& f) {
  // A hook may create a system (GetSystem inserts), so walk a snapshot (kept between frames; a walk
  // started from inside a hook takes its own).
  std::vector<EngineSystem*> nested;
  std::vector<EngineSystem*>& snapshot = systemWalks_++ == 0 ? systemSnapshot_ : nested;
  snapshot.clear();
  for (auto& s : systems_) snapshot.push_back(s.get());
  for (EngineSystem* s : snapshot) f(*s);
  --systemWalks_;
}

template <class F>
void Engine::ForEachActive(Hook h, F&& f) {
  std::vector<Component*>& list = hookLists_[h];
  // The count is fixed up front, so components added by a hook wait for the next walk. Access is
  // by index because such an addition may reallocate the list.
  size_t n = list.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = list[i];
    if (c && c->started_ && c->IsActiveAndEnabled()) f(c);
  }
}

void Engine::Step(float dt) {
  if (dt < 0) dt = 0;
  ++frameCount_;
  unscaledDeltaTime_ = dt;
  realTime_ += dt;
  // Systems go first so a time scale set in FrameBegin already applies to this frame's deltaTime_.
  ForEachSystem([](EngineSystem& s) { s.FrameBegin(); });

  // A long frame is capped before scaling: one second at scale 1 advances game time by 1/3, while
  // realTime_ has taken the full second.
  deltaTime_ = std::min(dt, MaximumDeltaTime) * timeScale_;
  accumulator_ += deltaTime_;
  int steps = 0;
  // The step shrinks with the time scale, so slow motion keeps the step rate per real second: 0.02
  // s at scale 0.5 adds 0.01 and takes one step of 0.01. At scale 0 the step is zero, and the
  // first test prevents a run of zero-length steps. The 1e-9 absorbs rounding that would otherwise
  // delay a step by a frame.
  while (FixedDeltaTime() > 0.0f && accumulator_ + 1e-9 >= FixedDeltaTime()) {
    if (steps == MaxFixedStepsPerFrame) {
      accumulator_ = 0;  // too far behind: drop the rest rather than spiral
      break;
    }
    float fdt = FixedDeltaTime();
    accumulator_ -= fdt;
    fixedTime_ += fdt;
    ++fixedStepCount_;
    ++steps;
    inFixedStep_ = true;
    RunPendingStarts();
    ResumeRoutines(true);
    ForEachActive(FixedUpdateHook, [](Component* c) { c->FixedUpdate(); });
    ForEachSystem([fdt](EngineSystem& s) { s.FixedStep(fdt); });
    inFixedStep_ = false;
  }
  if (accumulator_ < 0) accumulator_ = 0;
  time_ += deltaTime_;
  if (fixedTime_ > time_) fixedTime_ = time_;

  // Needed again for frames short enough to run no fixed step, and for components created during
  // the steps.
  RunPendingStarts();
  ForEachActive(UpdateHook, [](Component* c) { c->Update(); });
  ForEachSystem([](EngineSystem& s) { s.Update(); });
  ResumeRoutines(false);
  ForEachActive(LateUpdateHook, [](Component* c) { c->LateUpdate(); });
  ForEachSystem([](EngineSystem& s) { s.LateUpdate(); });
  EndOfFrame();
}

void Engine::SetFocus(bool focus) {
  focus_ = focus;
  std::vector<Component*> snapshot = components_;
  for (Component* c : snapshot)
    if (c && c->IsActiveAndEnabled()) c->OnApplicationFocus(focus);
}

void Engine::Quit() { quitRequested_ = true; }

// ---------------------------------------------------------------- scenes

void Engine::RegisterScene(const std::string& name, std::function<void(Scene&)> builder) {
  SceneBuilders()[name] = std::move(builder);
}

bool Engine::HasScene(const std::string& name) { return SceneBuilders().count(name) > 0; }

void Engine::LoadSceneAsync(const std::string& name) {
  if (!HasScene(name)) {
    Log::Error("Scene '" + name + "' is not registered; staying on " + activeScene_->Name());
    return;
  }
  pendingScene_ = name;
}

void Engine::DoSceneLoad(const std::string& name) {
  ForEachSystem([this](EngineSystem& s) { s.SceneUnloading(*activeScene_); });
  DestroyAllIn(*activeScene_);
  // The old scene's objects sit in the graveyard; its (now empty) container can go.
  activeScene_ = std::make_unique<Scene>(name);
  // activeScene_ is already the new scene here, so roots the builder creates through
  // GameObject::Create land in it. LoadSceneAsync checked that the name is registered, so
  // operator[] finds a builder.
  SceneBuilders()[name](*activeScene_);
  sceneLoaded_.Invoke(*activeScene_);
}

void Engine::DestroyAllIn(Scene& s) {
  while (!s.roots_.empty()) {
    size_t before = s.roots_.size();
    DestroyNow(s.roots_.back().get());
    if (s.roots_.size() == before) s.roots_.pop_back();  // could not detach: drop it anyway
  }
}

// ---------------------------------------------------------------- destruction

void Engine::Destroy(GameObject* go) {
  if (go && go->IsAlive() && !go->destroying_) pendingDestroy_.push_back(go);
}
void Engine::Destroy(Component* c) {
  if (c && c->IsAlive() && !c->destroying_) pendingDestroy_.push_back(c);
}
void Engine::DestroyImmediate(GameObject* go) {
  if (go && go->IsAlive()) DestroyNow(go);
}
void Engine::DestroyImmediate(Component* c) {
  if (c && c->IsAlive()) DestroyNow(c);
}

std::unique_ptr<GameObject> Engine::Detach(GameObject* go) {
  if (go->parent_) go->parent_->MarkChanged();
  ++GameObject::structureVersion_;
  auto& list = go->parent_ ? go->parent_->children_ : go->scene_->roots_;
  auto it = std::find_if(list.begin(), list.end(), [&](auto& u) { return u.get() == go; });
  if (it == list.end()) return nullptr;
  auto owned = std::move(*it);
  list.erase(it);
  return owned;
}

void Engine::DestroyNow(GameObject* go) {
  if (go->destroying_) return;
  DestroySubtree(go);
  // Detached only after its hooks ran, so they still see the object in its place. One graveyard
  // entry then holds the whole subtree.
  if (auto owned = Detach(go)) graveyardObjects_.push_back(std::move(owned));
}

void Engine::DestroySubtree(GameObject* go) {
  // Children stay attached: the whole subtree is reclaimed with its top object.
  go->destroying_ = true;
  go->activeInHierarchy_ = false;
  std::vector<Component*> comps;
  for (auto& c : go->components_) comps.push_back(c.get());
  for (Component* c : comps) DestroyNow(c);
  std::vector<GameObject*> kids;
  for (auto& ch : go->children_) kids.push_back(ch.get());
  for (GameObject* k : kids)
    if (!k->destroying_) DestroySubtree(k);
  go->MarkDead();
}

void Engine::DestroyNow(Component* c) {
  if (c->destroying_) return;
  bool wasEnabled = c->enabledCalled_;
  // Set before any hook, so a hook that destroys this component again returns at once, and lookups
  // refilled after ComponentsChanged() skip it.
  c->destroying_ = true;
  if (c->gameObject_) {
    c->gameObject_->ComponentsChanged();
    c->gameObject_->MarkChanged();
  }
  StopRoutinesOf(c);
  if (wasEnabled) {
    c->enabledCalled_ = false;
    c->OnDisable();
  }
  // A component whose object was never active had no Awake, so it gets no OnDestroy either.
  if (c->awoken_) c->OnDestroy();
  c->MarkDead();
  if (c->registryIndex_ < components_.size() && components_[c->registryIndex_] == c) {
    // Nulled, not erased: erasing would shift the entries under a walk in progress and invalidate
    // the indexes other components hold.
    components_[c->registryIndex_] = nullptr;
    registryHoles_ = true;
  }
  for (int h = 0; h < HookCount; ++h) {
    std::vector<Component*>& list = hookLists_[h];
    if ((c->hooks_ & (1u << h)) && c->hookIndex_[h] < list.size() && list[c->hookIndex_[h]] == c) {
      list[c->hookIndex_[h]] = nullptr;
      registryHoles_ = true;
    }
  }
  for (auto& p : pendingStart_)
    if (p == c) p = nullptr;
  GameObject* go = c->gameObject_;
  // If the whole object is going, the component stays in it and is reclaimed with it; otherwise it
  // moves to the graveyard by itself.
  if (go && !go->destroying_) {
    auto& list = go->components_;
    auto it = std::find_if(list.begin(), list.end(), [&](auto& u) { return u.get() == c; });
    if (it != list.end()) {
      graveyardComponents_.push_back(std::move(*it));
      list.erase(it);
    }
  }
}

void Engine::EndOfFrame() {
  // Destruction requested during hooks of this pass is handled in the same pass.
  while (!pendingDestroy_.empty()) {
    std::vector<Object*> batch;
    batch.swap(pendingDestroy_);
    for (Object* o : batch) {
      // The same object may be queued twice, or a child along with its parent; the first
      // destruction marks it dead and the graveyard keeps the pointer valid for this check.
      if (!o->IsAlive()) continue;
      if (auto* go = dynamic_cast<GameObject*>(o)) {
        DestroyNow(go);
      } else if (auto* c = dynamic_cast<Component*>(o)) {
        DestroyNow(c);
      }
    }
  }
  if (!pendingScene_.empty()) {
    std::string name;
    name.swap(pendingScene_);
    DoSceneLoad(name);
  }
  ForEachSystem([](EngineSystem& s) { s.FrameEnd(); });
  routines_.erase(std::remove_if(routines_.begin(), routines_.end(),
                                 [](const std::shared_ptr<RoutineState>& s) { return s->done || s->stopped; }),
                  routines_.end());
  graveyardComponents_.clear();
  graveyardObjects_.clear();
  // Compact the update lists, keeping creation order (only when a component left them).
  if (!registryHoles_) return;
  registryHoles_ = false;
  size_t w = 0;
  for (size_t r = 0; r < components_.size(); ++r) {
    Component* c = components_[r];
    if (!c) continue;
    // For A, null, B, null, C the entries move to 0, 1, 2, and B's stored index changes from 2 to
    // 1.
    c->registryIndex_ = w;
    components_[w++] = c;
  }
  components_.resize(w);
  for (int h = 0; h < HookCount; ++h) {
    std::vector<Component*>& list = hookLists_[h];
    size_t k = 0;
    for (size_t r = 0; r < list.size(); ++r) {
      Component* c = list[r];
      if (!c) continue;
      c->hookIndex_[h] = k;
      list[k++] = c;
    }
    list.resize(k);
  }
}

// ---------------------------------------------------------------- routines

RoutineHandle Engine::StartRoutine(Component* owner, Routine r) {
  std::shared_ptr<RoutineState> s = r.Release();
  if (!s) return {};
  if (!owner || !owner->IsActiveAndEnabled()) {
    Log::Warning("A routine could not be started because its component is not active: " +
                 (owner ? owner->Name() : std::string("(none)")));
    return {};
  }
  s->owner = owner;
  // Listed with its owner before the first run, so a StopRoutinesOf made during that run finds it.
  // The routine runs at once, up to its first wait.
  routines_.push_back(s);
  Resume(s);
  return RoutineHandle(s);
}

void Engine::StopRoutinesOf(Component* owner) {
  for (auto& s : routines_)
    if (s->owner == owner && !s->done && !s->stopped) RoutineHandle(s).Stop();
}

size_t Engine::RunningRoutineCount() const {
  size_t n = 0;
  for (auto& s : routines_)
    if (!s->done && !s->stopped) ++n;
  return n;
}

void Engine::Resume(const std::shared_ptr<RoutineState>& s) {
  if (s->done || s->stopped || !s->handle) return;
  s->running = true;
  s->wait = WaitSpec{};
  s->handle.resume();
  s->running = false;
  // A coroutine cannot be destroyed while it is executing, so one stopped from within its own run
  // is freed here, once it has suspended.
  if ((s->done || s->stopped) && s->handle) {
    s->handle.destroy();
    s->handle = nullptr;
  }
}

bool Engine::WaitSatisfied(const WaitSpec& w, bool fixedStep) const {
  using K = WaitSpec::Kind;
  // With queuedFixedStep at 7 the count must be above 7, so the wait ends in step 8 at the
  // earliest.
  if (fixedStep) return w.kind == K::FixedStep && fixedStepCount_ > w.queuedFixedStep;
  if (w.kind == K::FixedStep || w.kind == K::None) return false;
  // Even a zero-length time wait ends no earlier than the frame after queuedFrame.
  if (frameCount_ <= w.queuedFrame) return false;
  switch (w.kind) {
    case K::Frame: return true;
    case K::GameTime: return time_ + 1e-9 >= w.until;
    case K::RealTime: return realTime_ + 1e-9 >= w.until;
    case K::Condition: return !w.condition || w.condition();
    case K::Routine: {
      auto o = w.other.lock();
      return !o || o->done || o->stopped;
    }
    default: return false;
  }
}

void Engine::ResumeRoutines(bool fixedStep) {
  size_t n = routines_.size();
  for (size_t i = 0; i < n; ++i) {
    // Copied because the resumed routine may start others and reallocate routines_. Those lie
    // beyond n: StartRoutine already ran them to their first wait.
    std::shared_ptr<RoutineState> s = routines_[i];
    if (s->done || s->stopped || s->running) continue;
    if (!s->owner || !s->owner->IsActiveAndEnabled()) continue;
    if (WaitSatisfied(s->wait, fixedStep)) Resume(s);
  }
}

}  // namespace engine
