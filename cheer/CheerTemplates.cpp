/*
 * Assembles the cheerleader, her medals and her hats from primitive meshes and hands the builders
 * to the template registry, which runs them when a template is wanted. Each builder creates its
 * root inactive, adds and links the components, and activates it last, so start-up code meets a
 * finished object. The cheerleader's build links the rig to the doll and animator, sets the joint
 * drives, then dresses the parts by their colliders and collects the renderers that a skin may
 * recolour. The scene's controllers are put together the same way, and the settings listeners are
 * connected once they are active.
 */
#include "cheer/CheerTemplates.h"

#include <cmath>
#include <string>

#include "cheer/CheerBodypart.h"
#include "cheer/CheerRig.h"
#include "cheer/CheerRigConfig.h"
#include "cheer/Cheerleader.h"
#include "cheer/UprightCue.h"
#include "cheer/CheerleaderBody.h"
#include "cheer/InputController.h"
#include "cheer/SoundController.h"
#include "cheer/TutorialController.h"
#include "cheer/VibrateController.h"
#include "corvane/CheerBodyTemplate.h"
#include "corvane/CheerClips.h"
#include "corvane/Doll.h"
#include "corvane/GameSettings.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/MeshRenderer.h"

using engine::Color;
using engine::GameObject;
using engine::Material;
using engine::MeshRenderer;
using engine::MeshShape;
using engine::Quaternion;
using engine::Transform;
using engine::Vector3;

namespace {

// The parse result is not checked; c starts white, so there is a defined colour even if FromHex
// writes nothing.
Color Hex(const char* hex) {
  Color c = Color::White();
  Color::FromHex(hex, c);
  return c;
}

// Offset and rotation go on the renderer and not on the transform, so a mesh can be lined up with
// a collider on the same object without moving that collider or its joint.
MeshRenderer* AddMesh(GameObject& go, const MeshShape& shape, const Material& m, const Vector3& offset = {},
                      const Quaternion& rotation = Quaternion::Identity()) {
  auto* mr = go.AddComponent<MeshRenderer>();
  mr->shape = shape;
  mr->material = m;
  mr->offset = offset;
  mr->rotation = rotation;
  return mr;
}

// A child object holding one mesh.
GameObject* Piece(Transform& parent, const std::string& name, const MeshShape& shape, const Material& m,
                  const Vector3& pos = {}, const Vector3& euler = {}) {
  GameObject* go = GameObject::Create(name, &parent);
  go->GetTransform().SetLocalPosition(pos);
  go->GetTransform().SetLocalEulerAngles(euler);
  AddMesh(*go, shape, m);
  return go;
}

// The part's mesh follows its collider; the outfit parts wear the skin, face and hands keep skin tone.
MeshRenderer* AddPartMesh(Corvane::Bodypart& part, const Material& outfit, const Material& flesh) {
  // This list must stay equal to the one in BuildCheerleader, which decides whether the renderer
  // takes part in skin changes.
  const bool bare = part.partName == PartName::Head || part.partName == PartName::Neck ||
                    part.partName == PartName::LeftHand || part.partName == PartName::RightHand;
  const Material& m = bare ? flesh : outfit;
  GameObject& go = part.GetGameObject();
  // The first collider found decides the shape, in the order box, sphere, capsule. A part with
  // none of them gets no mesh and returns null, which the caller has to check.
  if (auto* box = go.GetComponent<engine::BoxCollider>()) return AddMesh(go, MeshShape::Box(box->Size()), m, box->Center());
  if (auto* sphere = go.GetComponent<engine::SphereCollider>())
    return AddMesh(go, MeshShape::Sphere(sphere->Radius()), m, sphere->Center());
  if (auto* cap = go.GetComponent<engine::CapsuleCollider>()) {
    Quaternion along = Quaternion::Identity();
    // Direction 0 is the X axis, 1 is Y and 2 is Z. The capsule mesh stands along Y, so a quarter
    // turn about Z lays it along X, a quarter turn about X lays it along Z, and direction 1 needs
    // no turn.
    if (cap->Direction() == 0) along = Quaternion::Euler(0, 0, 90);
    if (cap->Direction() == 2) along = Quaternion::Euler(90, 0, 0);
    return AddMesh(go, MeshShape::Capsule(cap->Radius(), cap->Height()), m, cap->Center(), along);
  }
  return nullptr;
}

const Corvane::CustomJointDrive BodyDrive{CheerTemplates::BodySpring, CheerTemplates::BodyDamp, 9999};

const char* const HatNames[] = {"HatBeanie", "HatBow",  "HatCap",   "HatCowboy", "HatCrown",
                                "HatHalo",   "HatParty", "HatTiara", "HatViking"};

}  // namespace

// The order matters: the rig is linked to the cheerleader first, then the body supplies the doll
// and animator, and activation comes last. A body without a doll or an animator is tolerated; the
// steps that need the missing one are skipped.
GameObject* CheerTemplates::BuildCheerleader(Transform* parent) {
  GameObject* root = GameObject::Create(CheerleaderTemplate, parent, false);
  auto* cheer = root->AddComponent<Cheerleader>();
  auto* rig = root->AddComponent<CheerRig>();
  // Cheerleader::Awake reaches the animator through this link and the rig's anim. If either were
  // set after activation, she would not subscribe to the footstep and fall events.
  cheer->rig.Reset(rig);
  rig->root = &root->GetTransform();

  GameObject* body = CheerleaderBody::Build(&root->GetTransform());
  auto* doll = body->GetComponent<Corvane::Doll>();
  auto* animator = body->GetComponent<engine::Animator>();
  rig->doll.Reset(doll);
  rig->anim.SetAnimator(animator);

  // The run plays at the rig's run speed factor.
  const CheerRigConfig defaults;
  // With no loaded config the field defaults stand in, giving a factor of 1.25. RunActualTime
  // divides by the same runAnimMult, so a change to it alters the run animation and the duration
  // of the run-up together.
  const CheerRigConfig* cfg = CheerRigConfig::Instance();
  if (animator)
    if (auto run = Corvane::CheerClips::Get(Corvane::CheerClips::Run))
      animator->AddState(Corvane::CheerClips::Run, run, (cfg ? *cfg : defaults).runAnimMult);

  // Locators are looked up by name under the body. Cheerleader tests each of these four for null
  // before use, so a missing one costs its medal, hat or slide dust, or makes the stacking angle
  // fall back to straight ahead.
  cheer->medalLocator = Corvane::CheerBodyTemplate::FindLocator(*body, "medalLocator");
  cheer->chestFrontLocator = Corvane::CheerBodyTemplate::FindLocator(*body, "chestFrontLocator");
  cheer->hipForwardLocator = Corvane::CheerBodyTemplate::FindLocator(*body, "hipForwardLocator");
  cheer->hatLocator = Corvane::CheerBodyTemplate::FindLocator(*body, "hatLocator");

  // These are the colours she has until RefreshCosmetic applies a skin; flesh stays, since skins
  // do not reach the bare parts.
  const Material outfit(Hex("#E84A7F"));
  const Material flesh(Hex("#F2C6A0"));
  if (doll) {
    // Joints firm enough to hold a tuck against the spin of a flip (the parts weigh 50 kg together);
    // every joint starts with it so the take-off kick turns the body, not just the hip.
    doll->defaultDrive = BodyDrive;
    for (const auto& ref : doll->bodyparts)
      if (Corvane::Bodypart* part = ref.Get()) part->SetSlerpDrive(BodyDrive);
    // The hip's joint to the world damps turning about the track's axis, so an uneven bounce off a
    // trampoline does not start a cartwheel; the flip drives leave this axis alone.
    if (Corvane::Bodypart* hip = doll->hip.Get())
      if (engine::ConfigurableJoint* j = hip->joint.Get())
        j->SetAngularXDrive(engine::JointDrive{0, CheerTemplates::HipTwistDamp, 3.4028235e38f});
    for (const auto& ref : doll->bodyparts) {
      Corvane::Bodypart* part = ref.Get();
      if (!part) continue;
      // The player's body never sleeps: a resting part must still answer the flip motor at once.
      if (part->rb) part->rb->SetSleepingAllowed(false);
      // Null when the part has no supported collider, hence the test before the renderer is
      // stored.
      MeshRenderer* mr = AddPartMesh(*part, outfit, flesh);
      const bool bare = part->partName == PartName::Head || part->partName == PartName::Neck ||
                        part->partName == PartName::LeftHand || part->partName == PartName::RightHand;
      // RefreshCosmetic replaces the whole material of everything in skinMR. Head, neck and hands
      // are left out so that a patterned outfit does not cover the face.
      if (mr && !bare) cheer->skinMR.emplace_back(mr);
    }
    if (Corvane::Bodypart* head = doll->FindPart(PartName::Head)) {
      // Hair: a dark cap over the back of the head, and a ponytail.
      const Material hair(Hex("#5A3A22"));
      // Hair pieces are children of the head, so they follow it, and they are not added to skinMR,
      // so they keep their brown under any skin.
      Piece(head->GetTransform(), "Hair", MeshShape::Sphere(0.118f), hair, {0, 0.085f, -0.02f});
      Piece(head->GetTransform(), "Ponytail", MeshShape::Capsule(0.045f, 0.22f), hair, {0, 0.1f, -0.13f}, {-35, 0, 0});
    }
  }

  // Attached while the root is still inactive, so the cue is in place when she is activated.
  UprightCue::Attach(*cheer);
  root->SetActive(true);
  return root;
}

GameObject* CheerTemplates::BuildMedal(Transform* parent, const char* name, const char* hexColor) {
  GameObject* go = GameObject::Create(name, parent, false);
  Material metal(Hex(hexColor));
  AddMesh(*go, MeshShape::Cylinder(0.055f, 0.012f), metal, {0, 0, 0.01f}, Quaternion::Euler(90, 0, 0));
  Piece(go->GetTransform(), "Ribbon", MeshShape::Box({0.035f, 0.08f, 0.006f}), Material(Hex("#2F5BD8")),
        {0, 0.07f, 0.004f});
  go->SetActive(true);
  return go;
}

// Pieces are placed relative to the hat locator, because the wearer zeroes the hat's local
// position and rotation; negative y sinks a piece towards the head. A name that matches no branch
// yields an active object without meshes, not null.
GameObject* CheerTemplates::BuildHat(Transform* parent, const char* name) {
  GameObject* go = GameObject::Create(name, parent, false);
  Transform& t = go->GetTransform();
  const std::string n = name;
  if (n == "HatBeanie") {
    // The dome's top is at -0.06 + 0.125 = 0.065, so the pompom centred at 0.07 is half sunk into
    // it.
    Piece(t, "Dome", MeshShape::Sphere(0.125f), Material(Hex("#3A7BD5"), engine::MaterialPattern::Stripes, Hex("#FFFFFF"), 30),
          {0, -0.06f, 0});
    Piece(t, "Pompom", MeshShape::Sphere(0.035f), Material(Hex("#FFFFFF")), {0, 0.07f, 0});
  } else if (n == "HatBow") {
    const Material ribbon(Hex("#FF4F9A"));
    Piece(t, "Left", MeshShape::Cone(0.05f, 0.1f), ribbon, {-0.05f, -0.02f, -0.03f}, {0, 0, 90});
    Piece(t, "Right", MeshShape::Cone(0.05f, 0.1f), ribbon, {0.05f, -0.02f, -0.03f}, {0, 0, -90});
    Piece(t, "Knot", MeshShape::Sphere(0.025f), ribbon, {0, -0.02f, -0.03f});
  } else if (n == "HatCap") {
    const Material cap(Hex("#D83A3A"));
    Piece(t, "Crown", MeshShape::Sphere(0.118f), cap, {0, -0.07f, 0});
    // The brim runs from z 0.06 to 0.18 and the crown's radius is 0.118, so the rear of the brim
    // is hidden inside the crown and about 0.06 sticks out in front.
    Piece(t, "Brim", MeshShape::Box({0.16f, 0.012f, 0.12f}), cap, {0, -0.05f, 0.12f});
  } else if (n == "HatCowboy") {
    const Material leather(Hex("#8B5A2B"));
    Piece(t, "Crown", MeshShape::Cylinder(0.09f, 0.1f), leather, {0, 0.0f, 0});
    Piece(t, "Brim", MeshShape::Cylinder(0.2f, 0.012f), leather, {0, -0.05f, 0});
    // Slightly wider than the crown, 0.092 against 0.09, so that the band's surface lies outside
    // the leather and stays visible.
    Piece(t, "Band", MeshShape::Cylinder(0.092f, 0.02f), Material(Hex("#2B1A0E")), {0, -0.03f, 0});
  } else if (n == "HatCrown") {
    const Material gold(Hex("#FFD23F"));
    Piece(t, "Band", MeshShape::Cylinder(0.085f, 0.05f), gold, {0, -0.02f, 0});
    // Five points at 72 degree steps make a full circle of radius 0.075. Point 0 is at the front,
    // (0, 0.075) in x and z; point 1 is at about (0.071, 0.023).
    for (int i = 0; i < 5; ++i) {
      const float a = static_cast<float>(i) * 72.0f * engine::Mathf::Deg2Rad;
      Piece(t, "Point", MeshShape::Cone(0.02f, 0.06f), gold, {0.075f * std::sin(a), 0.035f, 0.075f * std::cos(a)});
    }
  } else if (n == "HatHalo") {
    Material glow(Hex("#FFF3A0"));
    // Set before the call to Piece, which copies the material into the renderer; a later change to
    // glow would not reach the ring.
    glow.emissive = true;
    Piece(t, "Ring", MeshShape::Torus(0.11f, 0.018f), glow, {0, 0.08f, 0});
  } else if (n == "HatParty") {
    Piece(t, "Cone", MeshShape::Cone(0.075f, 0.2f),
          Material(Hex("#7B4DFF"), engine::MaterialPattern::Dots, Hex("#FFE45C"), 40), {0, 0.06f, 0});
    Piece(t, "Pompom", MeshShape::Sphere(0.025f), Material(Hex("#FFE45C")), {0, 0.17f, 0});
  } else if (n == "HatTiara") {
    const Material silver(Hex("#E6E9F0"));
    Piece(t, "Band", MeshShape::Torus(0.1f, 0.01f), silver, {0, -0.03f, 0});
    Material gem(Hex("#FF5E9E"));
    gem.emissive = true;
    // z 0.1 matches the band's radius, so the gem sits on the front of the ring.
    Piece(t, "Gem", MeshShape::Sphere(0.022f), gem, {0, 0.0f, 0.1f});
  } else if (n == "HatViking") {
    const Material steel(Hex("#9AA3AD"));
    const Material horn(Hex("#F4EBD0"));
    Piece(t, "Dome", MeshShape::Sphere(0.125f), steel, {0, -0.06f, 0});
    // The horns mirror each other in x and tilt; at 0.13 their centres are just outside the dome's
    // radius of 0.125.
    Piece(t, "LeftHorn", MeshShape::Cone(0.03f, 0.14f), horn, {-0.13f, 0.0f, 0}, {0, 0, 50});
    Piece(t, "RightHorn", MeshShape::Cone(0.03f, 0.14f), horn, {0.13f, 0.0f, 0}, {0, 0, -50});
  }
  go->SetActive(true);
  return go;
}

// Nothing is built here: the lambdas run when a template is asked for. A new hat needs both an
// entry in HatNames and a branch of the same name in BuildHat.
void RegisterCheerTemplates() {
  using engine::Templates;
  CheerleaderBody::RegisterTemplate();
  Templates::Register(CheerTemplates::CheerleaderTemplate,
                      [](Transform* parent) { return CheerTemplates::BuildCheerleader(parent); });
  Templates::Register("Medal_Bronze",
                      [](Transform* p) { return CheerTemplates::BuildMedal(p, "Medal_Bronze", "#CD7F32"); });
  Templates::Register("Medal_Silver",
                      [](Transform* p) { return CheerTemplates::BuildMedal(p, "Medal_Silver", "#D9DEE3"); });
  Templates::Register("Medal_Gold", [](Transform* p) { return CheerTemplates::BuildMedal(p, "Medal_Gold", "#FFD447"); });
  // The pointer is captured by value. It refers to a string literal, so it stays valid after the
  // loop, whereas a reference to the loop variable would dangle.
  for (const char* hat : HatNames)
    Templates::Register(hat, [hat](Transform* p) { return CheerTemplates::BuildHat(p, hat); });
}

// Controllers are created as scene roots, each activated after its components are in place.
void BuildCheerControllers() {
  GameObject* input = GameObject::Create("InputController", nullptr, false);
  input->AddComponent<InputController>();
  input->SetActive(true);

  GameObject* tutorial = GameObject::Create("TutorialController", nullptr, false);
  tutorial->AddComponent<TutorialController>();
  tutorial->SetActive(true);

  GameObject* sound = GameObject::Create("SoundController", nullptr, false);
  auto* controller = sound->AddComponent<SoundController>();
  // Music and effects have separate sources because loop belongs to the source: set on a shared
  // one, it would make single clips repeat too. Both are handed to the controller before it is
  // activated.
  GameObject* music = GameObject::Create("Music", &sound->GetTransform());
  auto* musicSource = music->AddComponent<engine::AudioSource>();
  musicSource->loop = true;
  GameObject* clips = GameObject::Create("Clips", &sound->GetTransform());
  controller->musicSource.Reset(musicSource);
  controller->clipSource.Reset(clips->AddComponent<engine::AudioSource>());
  sound->SetActive(true);

  using Corvane::GameSettings;
  // The listener looks up the current controller when the setting changes instead of capturing
  // this one, so it holds no pointer to a destroyed scene object and does nothing while there is
  // no controller.
  GameSettings::SetListener(GameSettings::Setting::Sound, [] {
    if (SoundController* s = SoundController::Current()) s->OnSoundSettingsChanged();
  });
  GameSettings::SetListener(GameSettings::Setting::Vibration, [] { VibrateController::OnVibrationSettingsChanged(); });
}
