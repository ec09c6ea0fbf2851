#pragma once
// Position, rotation and scale of a game object, local to its parent; world values are derived.
// Scale composes per axis (a rotated child of a non-uniformly scaled parent is not sheared).
// World values are cached: a local change or a new parent marks the transform and everything below
// it stale, and each world value is derived again (from the parent's, in the same arithmetic) only
// when it is next read, so a still chain costs nothing however deep it is.
#include <string>

#include "engine/core/Math.h"

namespace engine {

class GameObject;

class Transform {
 public:
  explicit Transform(GameObject& owner) : gameObject_(owner) {}

  GameObject& GetGameObject() const { return gameObject_; }

  Vector3 LocalPosition() const { return localPosition_; }
  void SetLocalPosition(const Vector3& p);
  Quaternion LocalRotation() const { return localRotation_; }
  void SetLocalRotation(const Quaternion& q);
  Vector3 LocalScale() const { return localScale_; }
  void SetLocalScale(const Vector3& s);
  Vector3 LocalEulerAngles() const { return localRotation_.EulerAngles(); }
  void SetLocalEulerAngles(const Vector3& e) { SetLocalRotation(Quaternion::Euler(e)); }

  Vector3 Position() const;
  void SetPosition(const Vector3& p);
  Quaternion Rotation() const;
  void SetRotation(const Quaternion& q);
  Vector3 EulerAngles() const { return Rotation().EulerAngles(); }
  void SetEulerAngles(const Vector3& e) { SetRotation(Quaternion::Euler(e)); }
  void SetPositionAndRotation(const Vector3& p, const Quaternion& q);
  // Product of the scales up the chain.
  Vector3 LossyScale() const;

  Vector3 Forward() const { return Rotation() * Vector3::Forward(); }
  Vector3 Up() const { return Rotation() * Vector3::Up(); }
  Vector3 Right() const { return Rotation() * Vector3::Right(); }

  Vector3 TransformPoint(const Vector3& local) const;
  Vector3 InverseTransformPoint(const Vector3& world) const;
  // Rotation only.
  Vector3 TransformDirection(const Vector3& local) const { return Rotation() * local; }
  Vector3 InverseTransformDirection(const Vector3& world) const { return Quaternion::Inverse(Rotation()) * world; }
  // Rotation and scale.
  Vector3 TransformVector(const Vector3& local) const;
  Vector3 InverseTransformVector(const Vector3& world) const;
  Matrix4x4 LocalToWorldMatrix() const;

  void Translate(const Vector3& worldDelta) { SetPosition(Position() + worldDelta); }
  // Rotates about the object's own axes by Euler degrees.
  void Rotate(const Vector3& eulerDeg) { SetLocalRotation(localRotation_ * Quaternion::Euler(eulerDeg)); }

  Transform* Parent() const;
  // worldPositionStays: keep the world pose (the local values change); otherwise keep the local values.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  int ChildCount() const;
  Transform* GetChild(int index) const;
  // Direct child by name, or a path "a/b/c" of child names.
  Transform* Find(const std::string& path) const;
  bool IsChildOf(const Transform* ancestor) const;
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();

  // Counts every change of this transform's local values (for caches of derived state).
  unsigned long long Version() const { return version_; }
  // Changes whenever the world pose may have changed: a local change here or above, or a new parent.
  // Compared for equality only.
  unsigned long long WorldVersion() const;

 private:
  friend class GameObject;
  enum : unsigned char {
    StaleMatrix = 1,
    StaleInverse = 2,
    StalePosition = 4,
    StaleRotation = 8,
    StaleScale = 16,
    StaleAll = 31,
  };
  // This and every transform below: world values stale. Stops at a subtree that is stale already
  // (nothing below a fully stale transform can have been derived since).
  void MarkWorldStale();
  void LocalChanged();
  const Matrix4x4& WorldMatrix() const;
  const Matrix4x4& WorldInverse() const;

  GameObject& gameObject_;
  Vector3 localPosition_{};
  Quaternion localRotation_{};
  Vector3 localScale_{1, 1, 1};
  unsigned long long version_ = 0;
  mutable unsigned long long worldVersion_ = 0;
  mutable unsigned char stale_ = StaleAll;
  mutable Vector3 worldPosition_{};
  mutable Quaternion worldRotation_{};
  mutable Vector3 lossyScale_{1, 1, 1};
  mutable Matrix4x4 world_{};
  mutable Matrix4x4 worldInverse_{};
};

}  // namespace engine
