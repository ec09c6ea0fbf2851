#pragma once
// A node of the scene tree: a transform, components and children. The scene owns root objects,
// every object owns its children and components.
//
// Templates build objects inactive, add components and set their fields, then activate them, so
// Awake and OnEnable see the finished object:
//   auto* go = GameObject::Create("Coin", parent, /*active=*/false);
//   go->AddComponent<Coin>()->spinSpeed = 180;
//   go->SetActive(true);
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace engine {

class Scene;

class GameObject : public Object {
 public:
  // Creates an object under `parent`, or as a root of the active scene.
  static GameObject* Create(const std::string& name, Transform* parent = nullptr, bool active = true);
  ~GameObject() override;

  const std::string& Name() const { return name_; }
  void SetName(const std::string& n) { name_ = n; }
  Transform& GetTransform() { return transform_; }
  const Transform& GetTransform() const { return transform_; }
  Scene* GetScene() const { return scene_; }

  bool ActiveSelf() const { return activeSelf_; }
  bool ActiveInHierarchy() const { return activeInHierarchy_; }
  // Runs OnEnable/OnDisable on every affected component below, parents first.
  void SetActive(bool active);

  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    Attach(std::move(c));
    return raw;
  }
  // First component of type T on this object (enabled or not). Answers are cached per type until a
  // component is added or starts being destroyed, so asking again is a short scan, not a cast each.
  template <class T>
  T* GetComponent() const {
    const void* key = ComponentTypeKey<T>();
    for (const LookupEntry& e : lookup_)
      if (e.key == key) return static_cast<T*>(e.found);
    T* found = nullptr;
    for (auto& c : components_)
      if (!c->destroying_)
        if (T* t = dynamic_cast<T*>(c.get())) {
          found = t;
          break;
        }
    lookup_.push_back({key, found});
    return found;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    if (!GetComponent<T>()) return out;
    for (auto& c : components_)
      if (!c->destroying_)
        if (T* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
  }
  // On this object, else the nearest ancestor that has one.
  template <class T>
  T* GetComponentInParent() const {
    for (const GameObject* g = this; g; g = g->parent_)
      if (T* t = g->GetComponent<T>()) return t;
    return nullptr;
  }
  // This object and its descendants in hierarchy order (depth first, parents before children).
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren<T>(out, includeInactive);
    return out;
  }
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    auto all = GetComponentsInChildren<T>(includeInactive);
    return all.empty() ? nullptr : all.front();
  }
  const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

  GameObject* Parent() const { return parent_; }
  const std::vector<std::unique_ptr<GameObject>>& Children() const { return children_; }

  // Kept across scene loads (moves a root object to the persistent scene).
  void MarkDontDestroyOnLoad();

  // Whether anything in this object's subtree changed since the flag was last cleared here: a local
  // transform value (of an object active in the hierarchy), a parent, the order of children, the
  // active state, a component added, enabled, disabled or destroyed, a child created or destroyed. A system that derives state from a subtree
  // (the UI layout) clears it after a pass and skips the subtree while it stays clear. A change flags
  // the object and every ancestor, so a flagged object always has flagged ancestors.
  bool SubtreeChanged() const { return subtreeChanged_; }
  void MarkChanged() {
    for (GameObject* g = this; g && !g->subtreeChanged_; g = g->parent_) g->subtreeChanged_ = true;
  }
  // Clears the flag here and below (only flagged objects are visited).
  void ClearSubtreeChanged();
  // Clears the flag here only: for a walk that visits the children itself and clears theirs.
  void ClearOwnChangedFlag() { subtreeChanged_ = false; }
  // Counts, process-wide, every change of the tree's shape: an object created or destroyed, a new
  // parent, a component added or destroyed (for caches of values derived along parent chains).
  static unsigned long long StructureVersion() { return structureVersion_; }

 private:
  friend class Transform;
  friend class Engine;
  friend class Scene;
  GameObject(std::string name, Scene* scene);

  void Attach(std::unique_ptr<Component> c);
  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return;
    if (GetComponent<T>())
      for (auto& c : components_)
        if (!c->destroying_)
          if (T* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    for (auto& ch : children_) ch->CollectInChildren<T>(out, includeInactive);
  }
  // One address per queried type (compared only, never followed).
  template <class T>
  static const void* ComponentTypeKey() {
    static const char key = 0;
    return &key;
  }
  struct LookupEntry {
    const void* key;
    void* found;  // a T* for the entry's type, or null
  };
  void ComponentsChanged() {
    lookup_.clear();
    ++structureVersion_;
  }
  void UpdateActiveInHierarchy(bool parentActive);
  void SetSceneRecursive(Scene* s);

  std::string name_;
  Transform transform_;
  Scene* scene_ = nullptr;
  GameObject* parent_ = nullptr;
  std::vector<std::unique_ptr<GameObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
  mutable std::vector<LookupEntry> lookup_;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool destroying_ = false;
  bool subtreeChanged_ = false;
  static inline unsigned long long structureVersion_ = 1;
};

}  // namespace engine
