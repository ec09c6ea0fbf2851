/*
 * Builds tree nodes and keeps each one's effective active state in step with its ancestors, which
 * decides when component hooks run. Create links a node under its owner. Attach and
 * UpdateActiveInHierarchy share the flags awoken_ and enabledCalled_, so Awake is not repeated and
 * OnEnable pairs with OnDisable. Components enabled here go to the engine's QueueStart.
 */
#include "engine/core/GameObject.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace engine {

GameObject::GameObject(std::string name, Scene* scene) : name_(std::move(name)), transform_(*this), scene_(scene) {}

GameObject::~GameObject() {
  // Children and components die with us; by now the engine has run their hooks.
  components_.clear();
  children_.clear();
}

GameObject* GameObject::Create(const std::string& name, Transform* parent, bool active) {
  Engine& e = Engine::Current();
  GameObject* parentGo = parent ? &parent->GetGameObject() : nullptr;
  Scene* scene = parentGo ? parentGo->scene_ : e.activeScene_.get();
  auto go = std::unique_ptr<GameObject>(new GameObject(name, scene));
  GameObject* raw = go.get();
  raw->parent_ = parentGo;
  raw->activeSelf_ = active;
  raw->activeInHierarchy_ = active && (parentGo ? parentGo->activeInHierarchy_ : true);
  if (parentGo) {
    parentGo->children_.push_back(std::move(go));
  } else {
    scene->roots_.push_back(std::move(go));
  }
  raw->MarkChanged();
  ++structureVersion_;
  return raw;
}

void GameObject::ClearSubtreeChanged() {
  // A clear object has no flagged descendants, because MarkChanged flags the ancestors too, so the
  // walk can stop here.
  if (!subtreeChanged_) return;
  subtreeChanged_ = false;
  for (auto& ch : children_) ch->ClearSubtreeChanged();
}

void GameObject::Attach(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  raw->gameObject_ = this;
  components_.push_back(std::move(c));
  ComponentsChanged();
  MarkChanged();
  Engine& e = Engine::Current();
  e.Register(raw);
  // On an inactive object the hooks are left to UpdateActiveInHierarchy, so fields set before
  // SetActive(true) are in place when Awake runs.
  if (!activeInHierarchy_ || destroying_) return;
  raw->awoken_ = true;
  raw->Awake();
  if (raw->IsAlive() && raw->enabled_ && raw->IsActiveAndEnabled() && !raw->enabledCalled_) {
    raw->enabledCalled_ = true;
    raw->OnEnable();
    e.QueueStart(raw);
  }
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active || destroying_) return;
  activeSelf_ = active;
  if (parent_) parent_->MarkChanged();
  MarkChanged();
  UpdateActiveInHierarchy(parent_ ? parent_->activeInHierarchy_ : true);
}

void GameObject::UpdateActiveInHierarchy(bool parentActive) {
  bool now = parentActive && activeSelf_ && !destroying_;
  // An unchanged result ends the walk, since nothing below can change either: activating a child
  // under an inactive parent stops here.
  if (now == activeInHierarchy_) return;
  activeInHierarchy_ = now;
  Engine& e = Engine::Current();
  // Hooks may add or remove components, so a copy is walked; destroyed ones stay in memory until
  // the frame ends.
  std::vector<Component*> comps;
  comps.reserve(components_.size());
  for (auto& c : components_) comps.push_back(c.get());
  for (Component* c : comps) {
    if (!c->IsAlive() || c->destroying_) continue;
    if (now) {
      if (!activeInHierarchy_) break;  // a hook switched us off again
      if (!c->awoken_) {
        c->awoken_ = true;
        c->Awake();
      }
      if (c->IsAlive() && c->enabled_ && !c->enabledCalled_ && activeInHierarchy_) {
        c->enabledCalled_ = true;
        c->OnEnable();
        e.QueueStart(c);
      }
    } else {
      if (c->enabledCalled_) {
        c->enabledCalled_ = false;
        e.StopRoutinesOf(c);
        c->OnDisable();
      }
    }
  }
  std::vector<GameObject*> kids;
  for (auto& ch : children_) kids.push_back(ch.get());
  // The children get the current flag, not now, because a hook may have flipped it.
  for (GameObject* k : kids)
    if (k->IsAlive()) k->UpdateActiveInHierarchy(activeInHierarchy_);
}

void GameObject::SetSceneRecursive(Scene* s) {
  scene_ = s;
  for (auto& ch : children_) ch->SetSceneRecursive(s);
}

void GameObject::MarkDontDestroyOnLoad() {
  Engine& e = Engine::Current();
  if (parent_) {
    Log::Warning("Only root objects can be kept across scene loads: " + name_);
    return;
  }
  Scene* target = e.persistentScene_.get();
  if (scene_ == target) return;
  auto& roots = scene_->roots_;
  auto it = std::find_if(roots.begin(), roots.end(), [&](auto& u) { return u.get() == this; });
  if (it == roots.end()) return;
  auto owned = std::move(*it);
  roots.erase(it);
  // Moving the owning pointer leaves the object's address unchanged. scene_ must then be updated
  // throughout the subtree, because Create takes a new child's scene from its parent.
  target->roots_.push_back(std::move(owned));
  SetSceneRecursive(target);
}

}  // namespace engine
