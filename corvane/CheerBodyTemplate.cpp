#include "corvane/CheerBodyTemplate.h"

#include <cfloat>
#include <map>

#include "corvane/CheerBodyLayout.h"
#include "corvane/CheerClips.h"
#include "corvane/Doll.h"
#include "corvane/DollAnimatorLink.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace Corvane {

using engine::ConfigurableJointMotion;
using engine::GameObject;
using engine::Quaternion;
using engine::Transform;
using engine::Vector3;
using P = PartName;

namespace {

// Collider in the part's own frame.
struct ShapeSpec {
  enum Kind { Box, Capsule, Sphere } kind = Box;
  Vector3 center;
  Vector3 size;      // box
  float radius = 0;  // capsule, sphere
  float height = 0;  // capsule, tip to tip
  int direction = 1; // capsule axis
};

// Joint to the parent part: frame axes in the part's frame, angular limits in degrees (X: the part's
// turn about the joint's first axis, relative to its parent).
struct JointSpec {
  Vector3 axis{1, 0, 0};
  Vector3 secondary{0, 1, 0};
  float lowX = 0, highX = 0, y = 0, z = 0;
};

struct PartSpec {
  ShapeSpec shape;
  JointSpec joint;
};

ShapeSpec Box(Vector3 c, Vector3 s) { return {ShapeSpec::Box, c, s, 0, 0, 1}; }
ShapeSpec Capsule(Vector3 c, float r, float h, int dir) { return {ShapeSpec::Capsule, c, {}, r, h, dir}; }
ShapeSpec Sphere(Vector3 c, float r) { return {ShapeSpec::Sphere, c, {}, r, 0, 1}; }
JointSpec Limits(float lowX, float highX, float y, float z, Vector3 axis = {1, 0, 0}, Vector3 sec = {0, 1, 0}) {
  return {axis, sec, lowX, highX, y, z};
}

const std::map<PartName, PartSpec>& Specs() {
  static const std::map<PartName, PartSpec> specs = [] {
    std::map<PartName, PartSpec> m;
    // The hip's frame: X backwards, Y up, Z to her right. Its joint is to the world and free.
    m[P::Hip] = {Box({0, -0.02f, 0}, {0.18f, 0.18f, 0.28f}), {}};
    // Bending forwards turns a spine part about +X: up to 45° forwards, 35° back.
    m[P::Spine] = {Box({0, 0.06f, 0}, {0.24f, 0.12f, 0.16f}), Limits(-35, 45, 25, 25)};
    m[P::Spine1] = {Box({0, 0.06f, 0}, {0.24f, 0.12f, 0.17f}), Limits(-35, 45, 25, 25)};
    m[P::Spine2] = {Box({0, 0.085f, 0}, {0.25f, 0.17f, 0.19f}), Limits(-35, 45, 25, 25)};
    m[P::Neck] = {Capsule({0, 0.045f, 0}, 0.04f, 0.11f, 1), Limits(-35, 40, 40, 25)};
    m[P::Head] = {Sphere({0, 0.07f, 0.01f}, 0.11f), Limits(-35, 35, 45, 25)};
    for (bool left : {true, false}) {
      float s = left ? -1.0f : 1.0f;  // the bone's direction along the arm frame's X
      P upLeg = left ? P::LeftUpLeg : P::RightUpLeg, leg = left ? P::LeftLeg : P::RightLeg;
      P foot = left ? P::LeftFoot : P::RightFoot, shoulder = left ? P::LeftShoulder : P::RightShoulder;
      P arm = left ? P::LeftArm : P::RightArm, fore = left ? P::LeftForeArm : P::RightForeArm;
      P hand = left ? P::LeftHand : P::RightHand;
      // Colliders start a little away from the joints so neighbours of neighbours do not touch.
      // The thigh swings forwards about −X (up to 135°), the knee bends about +X (up to 150°).
      m[upLeg] = {Capsule({0, -0.23f, 0}, 0.065f, 0.34f, 1), Limits(-135, 40, 35, 45)};
      m[leg] = {Capsule({0, -0.205f, 0}, 0.05f, 0.35f, 1), Limits(-5, 150, 5, 5)};
      const float sole = CheerBodyLayout::SoleDepth, heel = CheerBodyLayout::HeelBack, toe = CheerBodyLayout::ToeFront;
      m[foot] = {Box({0, -sole + 0.03f, (toe - heel) / 2}, {0.08f, 0.06f, toe + heel}), Limits(-45, 45, 10, 20)};
      // The collarbone's ball is sized for inertia as much as for contact: a very light, tiny part
      // between the chest and the arm rings in the solver when the arm swings.
      m[shoulder] = {Sphere({s * 0.075f, 0, 0}, 0.06f), Limits(-15, 15, 20, 25)};
      // Shoulder joint: forward and back swing first (about the arm frame's Y), the twist about the
      // bone in the middle (kept small, away from the frame's gimbal), raising about the body's Z last.
      m[arm] = {Capsule({s * 0.165f, 0, 0}, 0.04f, 0.2f, 0), Limits(-120, 120, 45, 150, {0, 1, 0}, {1, 0, 0})};
      // Elbow: a hinge about the arm frame's Y axis, bending the forearm forwards (about +Y on the
      // left, −Y on the right).
      JointSpec elbow = left ? Limits(-5, 150, 5, 30, {0, 1, 0}, {0, 0, 1}) : Limits(-150, 5, 5, 30, {0, 1, 0}, {0, 0, 1});
      m[fore] = {Capsule({s * 0.135f, 0, 0}, 0.035f, 0.21f, 0), elbow};
      m[hand] = {Box({s * 0.05f, 0, 0}, {0.09f, 0.025f, 0.07f}), Limits(-60, 60, 20, 20, {0, 1, 0}, {0, 0, 1})};
    }
    return m;
  }();
  return specs;
}

void AddShape(GameObject& go, const ShapeSpec& s) {
  switch (s.kind) {
    case ShapeSpec::Box: {
      auto* c = go.AddComponent<engine::BoxCollider>();
      c->SetCenter(s.center);
      c->SetSize(s.size);
      break;
    }
    case ShapeSpec::Capsule: {
      auto* c = go.AddComponent<engine::CapsuleCollider>();
      c->SetCenter(s.center);
      c->SetRadius(s.radius);
      c->SetHeight(s.height);
      c->SetDirection(s.direction);
      break;
    }
    case ShapeSpec::Sphere: {
      auto* c = go.AddComponent<engine::SphereCollider>();
      c->SetCenter(s.center);
      c->SetRadius(s.radius);
      break;
    }
  }
}

void SetupHipJoint(engine::ConfigurableJoint& j) {
  // Joined to the world, free to move and turn: only its drive acts, as an outside torque. The drive
  // works per axis (second and third) so the flip motor is a damper towards a spin speed; the slerp
  // drive the poses set does nothing here.
  j.SetConnectedBody(nullptr);
  j.SetAxis({1, 0, 0});
  j.SetSecondaryAxis({0, 1, 0});
  j.SetXMotion(ConfigurableJointMotion::Free);
  j.SetYMotion(ConfigurableJointMotion::Free);
  j.SetZMotion(ConfigurableJointMotion::Free);
  j.SetAngularXMotion(ConfigurableJointMotion::Free);
  j.SetAngularYMotion(ConfigurableJointMotion::Free);
  j.SetAngularZMotion(ConfigurableJointMotion::Free);
  j.SetRotationDriveMode(engine::RotationDriveMode::XYAndZ);
  j.SetAngularXDrive(engine::JointDrive{0, 0, FLT_MAX});
  j.SetAngularYZDrive(CheerBodyTemplate::InitialHipDrive());
}

void SetupLimbJoint(engine::ConfigurableJoint& j, engine::Rigidbody* parent, const JointSpec& s,
                    const CustomJointDrive& drive) {
  j.SetConnectedBody(parent);
  j.SetAxis(s.axis);
  j.SetSecondaryAxis(s.secondary);
  j.SetXMotion(ConfigurableJointMotion::Locked);
  j.SetYMotion(ConfigurableJointMotion::Locked);
  j.SetZMotion(ConfigurableJointMotion::Locked);
  j.SetAngularXMotion(ConfigurableJointMotion::Limited);
  j.SetAngularYMotion(ConfigurableJointMotion::Limited);
  j.SetAngularZMotion(ConfigurableJointMotion::Limited);
  j.SetLowAngularXLimit(s.lowX);
  j.SetHighAngularXLimit(s.highX);
  j.SetAngularYLimit(s.y);
  j.SetAngularZLimit(s.z);
  j.SetRotationDriveMode(engine::RotationDriveMode::Slerp);
  j.SetSlerpDrive(drive.ToJointDrive());
}

std::shared_ptr<PoseHolder> MakePoseHolder() {
  auto holder = std::make_shared<PoseHolder>();
  holder->bodyTemplate = [](Transform* parent) { return CheerBodyTemplate::Build(parent); };
  for (const char* name : {"stand", "curl", "straight", "success"}) {
    auto t = std::make_shared<PoseTemplate>();
    t->name = name;
    t->clip = CheerClips::PoseClip(name);
    t->time = 0;
    holder->templates.push_back(t);
  }
  return holder;
}

void AddLocator(const std::string& name, Transform& parent, const Vector3& localPos,
                const Quaternion& localRot = Quaternion::Identity()) {
  GameObject* go = GameObject::Create(name, &parent);
  go->GetTransform().SetLocalPosition(localPos);
  go->GetTransform().SetLocalRotation(localRot);
}

}  // namespace

engine::JointDrive CheerBodyTemplate::InitialHipDrive() { return engine::JointDrive{0, 0, FLT_MAX}; }

std::string CheerBodyTemplate::ObjectName(PartName part) {
  return std::string(NamePrefix) + "_" + PartNameUtils::ToString(part);
}

const std::shared_ptr<PoseHolder>& CheerBodyTemplate::SharedPoseHolder() {
  static const std::shared_ptr<PoseHolder> holder = MakePoseHolder();
  return holder;
}

Transform* CheerBodyTemplate::FindLocator(GameObject& body, const std::string& name) {
  if (body.Name() == name) return &body.GetTransform();
  for (const auto& child : body.Children())
    if (Transform* t = FindLocator(*child, name)) return t;
  return nullptr;
}

GameObject* CheerBodyTemplate::Build(Transform* parent, const PartFactory& addPart) {
  GameObject* root = GameObject::Create(TemplateName, parent, false);
  const float perPart = TotalMass / static_cast<float>(CheerBodyLayout::Parts().size());
  Doll* doll = root->AddComponent<Doll>();

  std::map<PartName, GameObject*> objects;
  for (const CheerBodyLayout::Part& lp : CheerBodyLayout::Parts()) {
    Transform* under = lp.parent == P::None ? &root->GetTransform() : &objects.at(lp.parent)->GetTransform();
    GameObject* go = GameObject::Create(ObjectName(lp.part), under);
    objects[lp.part] = go;
    go->GetTransform().SetLocalPosition(CheerBodyLayout::RestLocalPosition(lp.part));
    go->GetTransform().SetLocalRotation(CheerBodyLayout::RestLocalRotation(lp.part));

    const PartSpec& def = Specs().at(lp.part);
    AddShape(*go, def.shape);
    auto* rb = go->AddComponent<engine::Rigidbody>();
    rb->SetMass(perPart);
    rb->SetKinematic(true);  // placed by the animator until it lets go
    auto* joint = go->AddComponent<engine::ConfigurableJoint>();
    if (lp.part == P::Hip)
      SetupHipJoint(*joint);
    else
      SetupLimbJoint(*joint, objects.at(lp.parent)->GetComponent<engine::Rigidbody>(), def.joint, doll->defaultDrive);

    Bodypart* part = addPart ? addPart(*go) : go->AddComponent<Bodypart>();
    if (!part) part = go->AddComponent<Bodypart>();
    part->Reset();
    part->partName = lp.part;  // the name guess agrees; set anyway so a renamed object cannot break it
  }

  Transform& hip = objects.at(P::Hip)->GetTransform();
  Transform& chest = objects.at(P::Spine2)->GetTransform();
  AddLocator("hipForwardLocator", hip, Vector3::Zero(), Quaternion::Inverse(CheerBodyLayout::BodyRotation(P::Hip)));
  AddLocator("medalLocator", chest, {0, 0.09f, 0.11f});
  AddLocator("chestFrontLocator", chest, {0, 0.06f, 0.2f});
  AddLocator("hatLocator", objects.at(P::Head)->GetTransform(), {0, 0.17f, 0.01f});

  doll->FindBodyparts();
  doll->DistributeMass();
  doll->CorrectMassScales();
  doll->poseHolder = SharedPoseHolder();

  auto* animator = root->AddComponent<engine::Animator>();
  for (const auto& [name, clip] : CheerClips::States()) animator->AddState(name, clip);
  animator->SetDefaultState(CheerClips::StandUp);
  root->AddComponent<DollAnimatorLink>()->Bind(doll, animator);

  root->SetActive(true);
  return root;
}

void CheerBodyTemplate::Register() {
  engine::Templates::Register(TemplateName, [](Transform* parent) { return Build(parent); });
}

}  // namespace Corvane
