/*
 * Keeps local values as the source and caches world values behind stale bits. A local setter
 * stores its value and marks this transform and those below stale; a getter whose bit is set asks
 * its parent, which asks the one above, up to the root. World setters convert through the parent
 * and end in the local setters. Deriving a value here leaves a clear bit in every ancestor too,
 * which is why marking may stop at a fully stale transform.
 */
#include "engine/core/Transform.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace engine {

namespace {
// The list that owns the object: its parent's children, or the scene's roots without a parent.
// Const is cast away because callers move entries.
std::vector<std::unique_ptr<GameObject>>& SiblingsOf(GameObject& go) {
  if (go.Parent()) return const_cast<std::vector<std::unique_ptr<GameObject>>&>(go.Parent()->Children());
  return const_cast<std::vector<std::unique_ptr<GameObject>>&>(go.GetScene()->Roots());
}

// One counter for all transforms, so a version seen under one parent cannot turn up again under
// another. It is raised before use, which leaves 0 to mean never stamped.
unsigned long long gWorldStamp = 0;
}  // namespace

void Transform::SetLocalPosition(const Vector3& p) {
  localPosition_ = p;
  LocalChanged();
}
void Transform::SetLocalRotation(const Quaternion& q) {
  localRotation_ = Quaternion::Normalize(q);
  LocalChanged();
}
void Transform::SetLocalScale(const Vector3& s) {
  localScale_ = s;
  LocalChanged();
}

void Transform::LocalChanged() {
  ++version_;
  MarkWorldStale();
  // An inactive object takes no part in what is derived from its subtree until it is activated,
  // which counts as a change itself; tweens moving hidden objects flag nothing.
  if (gameObject_.ActiveInHierarchy()) gameObject_.MarkChanged();
}

void Transform::MarkWorldStale() {
  // A new transform is fully stale but has version 0, so it passes this test once and gets a
  // stamp; after that, full staleness ends the walk.
  if (stale_ == StaleAll && worldVersion_ != 0) return;
  stale_ = StaleAll;
  worldVersion_ = ++gWorldStamp;
  for (auto& ch : gameObject_.Children()) ch->GetTransform().MarkWorldStale();
}

unsigned long long Transform::WorldVersion() const {
  // Deriving a value here (and so above) lets the next change on the way up reach this transform.
  Position();
  if (worldVersion_ == 0) worldVersion_ = ++gWorldStamp;
  return worldVersion_;
}

const Matrix4x4& Transform::WorldMatrix() const {
  if (stale_ & StaleMatrix) {
    Matrix4x4 local = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
    Transform* p = Parent();
    world_ = p ? p->WorldMatrix() * local : local;
    stale_ &= ~StaleMatrix;
  }
  return world_;
}

const Matrix4x4& Transform::WorldInverse() const {
  if (stale_ & StaleInverse) {
    worldInverse_ = WorldMatrix().Inverse();
    stale_ &= ~StaleInverse;
  }
  return worldInverse_;
}

Transform* Transform::Parent() const {
  GameObject* p = gameObject_.Parent();
  return p ? &p->GetTransform() : nullptr;
}

Matrix4x4 Transform::LocalToWorldMatrix() const { return WorldMatrix(); }

Vector3 Transform::Position() const {
  if (stale_ & StalePosition) {
    Transform* p = Parent();
    worldPosition_ = p ? p->WorldMatrix().MultiplyPoint(localPosition_) : localPosition_;
    stale_ &= ~StalePosition;
  }
  return worldPosition_;
}

void Transform::SetPosition(const Vector3& pos) {
  Transform* p = Parent();
  SetLocalPosition(p ? p->InverseTransformPoint(pos) : pos);
}

Quaternion Transform::Rotation() const {
  if (stale_ & StaleRotation) {
    Transform* p = Parent();
    worldRotation_ = p ? p->Rotation() * localRotation_ : localRotation_;
    stale_ &= ~StaleRotation;
  }
  return worldRotation_;
}

void Transform::SetRotation(const Quaternion& q) {
  Transform* p = Parent();
  // World rotation is parent times local, so local is the parent's inverse times the world
  // rotation.
  SetLocalRotation(p ? Quaternion::Inverse(p->Rotation()) * q : q);
}

void Transform::SetPositionAndRotation(const Vector3& pos, const Quaternion& q) {
  SetPosition(pos);
  SetRotation(q);
}

Vector3 Transform::LossyScale() const {
  if (stale_ & StaleScale) {
    Transform* p = Parent();
    // Multiplied per axis, ignoring rotation: a parent of (2, 1, 1) and a child of (3, 1, 1) give
    // (6, 1, 1).
    lossyScale_ = p ? Vector3::Scale(p->LossyScale(), localScale_) : localScale_;
    stale_ &= ~StaleScale;
  }
  return lossyScale_;
}

Vector3 Transform::TransformPoint(const Vector3& local) const { return WorldMatrix().MultiplyPoint(local); }
Vector3 Transform::InverseTransformPoint(const Vector3& world) const { return WorldInverse().MultiplyPoint(world); }
Vector3 Transform::TransformVector(const Vector3& local) const { return WorldMatrix().MultiplyVector(local); }
Vector3 Transform::InverseTransformVector(const Vector3& world) const { return WorldInverse().MultiplyVector(world); }

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  GameObject& go = gameObject_;
  GameObject* newParent = parent ? &parent->GetGameObject() : nullptr;
  if (newParent == go.Parent()) return;
  for (GameObject* a = newParent; a; a = a->Parent())
    if (a == &go) return;  // would make a cycle
  // Read the world pose while the old parent is still in place; the setters below restore it under
  // the new one.
  Vector3 wp = Position();
  Quaternion wr = Rotation();
  Vector3 ws = LossyScale();

  // Must be looked up before parent_ changes, since SiblingsOf goes by the current parent.
  auto& from = SiblingsOf(go);
  auto it = std::find_if(from.begin(), from.end(), [&](auto& u) { return u.get() == &go; });
  if (it == from.end()) return;
  // Take ownership before erasing: erasing a filled pointer would destroy the object.
  std::unique_ptr<GameObject> owned = std::move(*it);
  from.erase(it);
  GameObject* oldParent = go.parent_;
  go.parent_ = newParent;
  ++GameObject::structureVersion_;
  if (newParent) {
    newParent->children_.push_back(std::move(owned));
    if (go.scene_ != newParent->scene_) go.SetSceneRecursive(newParent->scene_);
  } else {
    go.scene_->roots_.push_back(std::move(owned));
  }
  MarkWorldStale();
  // Flag both places in the tree: this object may carry its flag from under its old parent.
  go.MarkChanged();
  if (oldParent) oldParent->MarkChanged();
  if (newParent) newParent->MarkChanged();
  if (worldPositionStays) {
    SetPosition(wp);
    SetRotation(wr);
    // Local scale is the world scale over the parent's: 6 under a parent of 2 becomes 3. Where the
    // parent's is 0 there is no quotient, and the world value is used as local.
    Vector3 ps = parent ? parent->LossyScale() : Vector3::One();
    auto safeDiv = [](float a, float b) { return b != 0.0f ? a / b : a; };
    SetLocalScale({safeDiv(ws.x, ps.x), safeDiv(ws.y, ps.y), safeDiv(ws.z, ps.z)});
  }
  go.UpdateActiveInHierarchy(newParent ? newParent->ActiveInHierarchy() : true);
}

int Transform::ChildCount() const { return static_cast<int>(gameObject_.Children().size()); }

Transform* Transform::GetChild(int index) const {
  auto& ch = gameObject_.Children();
  if (index < 0 || index >= static_cast<int>(ch.size())) return nullptr;
  return &ch[static_cast<size_t>(index)]->GetTransform();
}

// Takes one name per round: for "arm/hand" the part is "arm" at start 0, then "hand" at start 4,
// where no slash is left and the match is returned. The first child with a name wins; a later
// namesake is not tried if the rest of the path fails.
Transform* Transform::Find(const std::string& path) const {
  const Transform* cur = this;
  size_t start = 0;
  while (cur && start <= path.size()) {
    size_t slash = path.find('/', start);
    std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    Transform* next = nullptr;
    for (auto& c : cur->gameObject_.Children())
      if (!c->destroying_ && c->Name() == part) {
        next = &c->GetTransform();
        break;
      }
    if (!next) return nullptr;
    cur = next;
    if (slash == std::string::npos) return const_cast<Transform*>(cur);
    start = slash + 1;
  }
  return nullptr;
}

bool Transform::IsChildOf(const Transform* ancestor) const {
  for (const Transform* t = this; t; t = t->Parent())
    if (t == ancestor) return true;
  return false;
}

int Transform::GetSiblingIndex() const {
  auto& sib = SiblingsOf(gameObject_);
  for (size_t i = 0; i < sib.size(); ++i)
    if (sib[i].get() == &gameObject_) return static_cast<int>(i);
  return -1;
}

void Transform::SetSiblingIndex(int index) {
  auto& sib = SiblingsOf(gameObject_);
  int cur = GetSiblingIndex();
  if (cur < 0) return;
  index = std::clamp(index, 0, static_cast<int>(sib.size()) - 1);
  auto owned = std::move(sib[static_cast<size_t>(cur)]);
  sib.erase(sib.begin() + cur);
  // The index is the final place, counted after the removal: in A B C D, moving A to 2 leaves B C
  // D and then gives B C A D.
  sib.insert(sib.begin() + index, std::move(owned));
  gameObject_.MarkChanged();
}

void Transform::SetAsLastSibling() { SetSiblingIndex(static_cast<int>(SiblingsOf(gameObject_).size()) - 1); }

}  // namespace engine
