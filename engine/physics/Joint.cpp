/*
 * Holds a joint's settings and flags what the physics world must redo. Structural changes go
 * through MarkDirty, which also notifies the world once OnEnable has found it. Enabling adds the
 * joint to that world; disabling or destroying removes it.
 */
#include "engine/physics/Joint.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

Joint::Joint() : serial_(PhysicsWorld::NextSerial()) {}

Joint::~Joint() = default;

Rigidbody* Joint::Body() const { return GetGameObject().GetComponent<Rigidbody>(); }

void Joint::SetConnectedBody(Rigidbody* rb) {
  // If the old body was destroyed, Get() can be null while hasConnected_ is still true; passing
  // null is then still a change, to a world joint.
  if (rb == connectedBody_.Get() && hasConnected_ == (rb != nullptr)) return;
  connectedBody_.Reset(rb);
  hasConnected_ = rb != nullptr;
  ConnectedAnchorChanged();
  MarkDirty();
}

void Joint::SetAnchor(const Vector3& a) {
  anchor_ = a;
  ConnectedAnchorChanged();
  MarkDirty();
}

void Joint::SetConnectedAnchor(const Vector3& a) {
  connectedAnchor_ = a;
  ConnectedAnchorChanged();
}

void Joint::SetAutoConfigureConnectedAnchor(bool on) {
  autoConfigureConnectedAnchor_ = on;
  ConnectedAnchorChanged();
}

void Joint::SetEnableCollision(bool on) {
  enableCollision_ = on;
  MarkDirty();
}

void Joint::SetMassScale(float s) { massScale_ = s; }
void Joint::SetConnectedMassScale(float s) { connectedMassScale_ = s; }

void Joint::MarkDirty() {
  dirty_ = true;
  paramsDirty_ = true;
  if (world_) world_->StructureChanged();
}

void Joint::OnEnable() {
  if (!world_) world_ = &Engine::Current().GetSystem<PhysicsWorld>();
  world_->AddJoint(this);
}

void Joint::OnDisable() {
  if (world_) world_->RemoveJoint(this);
}

void Joint::OnDestroy() {
  // world_ stays set after OnDisable, so RemoveJoint can run twice for one joint.
  if (world_) world_->RemoveJoint(this);
}

}  // namespace engine
