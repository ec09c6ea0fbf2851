#include "ui/ItemIcons.h"

#include "economy/ContentGroup.h"
#include "economy/ContentItemHat.h"
#include "economy/ContentItemSkin.h"
#include "economy/ContentManager.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SpriteLibrary.h"

using engine::IconPart;
using engine::Material;
using engine::Matrix4x4;
using engine::MeshShape;
using engine::Quaternion;
using engine::Vector3;

namespace {
const engine::Color kFlesh(0.949f, 0.776f, 0.627f);
const engine::Color kHair(0.353f, 0.227f, 0.133f);

IconPart Part(const MeshShape& shape, const Material& m, Vector3 at, Vector3 euler = {}) {
  return IconPart{shape, Matrix4x4::TRS(at, Quaternion::Euler(euler), Vector3::One()), m};
}

// Head and hair as the body template draws them, for the figure and for "no hat".
void AddHead(std::vector<IconPart>& parts, Vector3 at) {
  parts.push_back(Part(MeshShape::Sphere(0.11f), Material(kFlesh), at));
  parts.push_back(Part(MeshShape::Sphere(0.118f), Material(kHair), at + Vector3(0, 0.085f, 0.02f)));
  parts.push_back(Part(MeshShape::Capsule(0.045f, 0.22f), Material(kHair), at + Vector3(0, 0.1f, 0.13f), {35, 0, 0}));
}

void RegisterIcon(const std::string& name, std::vector<IconPart> parts, engine::IconView view) {
  if (name.empty()) return;
  std::string inputs = engine::MeshIconInputs(parts, view);
  engine::SpriteLibrary::Register(
      name, [parts = std::move(parts), view](int size, std::vector<uint8_t>& rgba) {
        engine::RasterizeMeshIcon(parts, view, size, rgba);
      },
      std::move(inputs));
}
}  // namespace

std::vector<IconPart> ItemIcons::SkinParts(const ContentItemSkin& skin) {
  // The skin's body material exactly as the cheerleader puts it on (colour, pattern, its lighter
  // pattern colour), on a figure with her proportions, seen from the front.
  const SkinMaterial& sm = skin.skinMaterial;
  Material m(sm.color);
  m.pattern = engine::MaterialPatternFromName(sm.pattern);
  m.patternColor = engine::Color::Lerp(sm.color, engine::Color::White(), 0.65f);
  m.patternScale = 14.0f;
  // Head and shoulders: large enough in a tile for the pattern to read.
  std::vector<IconPart> parts;
  parts.push_back(Part(MeshShape::Capsule(0.15f, 0.46f), m, {0, 0.0f, 0}));
  parts.push_back(Part(MeshShape::Capsule(0.055f, 0.36f), m, {-0.2f, 0.02f, 0}, {0, 0, -12}));
  parts.push_back(Part(MeshShape::Capsule(0.055f, 0.36f), m, {0.2f, 0.02f, 0}, {0, 0, 12}));
  AddHead(parts, {0, 0.36f, 0});
  return parts;
}

std::vector<IconPart> ItemIcons::HatParts(const ContentItemHat& hat) {
  std::vector<IconPart> parts;
  if (hat.hat.empty() || !engine::Templates::Has(hat.hat)) {
    AddHead(parts, {0, 0, 0});
    return parts;
  }
  engine::GameObject* holder = engine::GameObject::Create("IconHolder", nullptr, false);
  if (engine::GameObject* go = engine::Templates::Instantiate(hat.hat, &holder->GetTransform())) {
    const Matrix4x4 toRoot = go->GetTransform().LocalToWorldMatrix().Inverse();
    for (engine::MeshRenderer* mr : go->GetComponentsInChildren<engine::MeshRenderer>(true))
      parts.push_back(IconPart{mr->shape, toRoot * mr->LocalToWorld(), mr->material});
  }
  engine::DestroyImmediate(holder);
  return parts;
}

int ItemIcons::RegisterAll() {
  const ContentManager* content = ContentManager::Instance();
  if (!content) return 0;
  int n = 0;
  engine::IconView hatView;
  hatView.pitchDeg = HatPitchDegrees;
  // The camera sits in front of her face: the model turns half round to show it.
  hatView.yawDeg = 155;
  engine::IconView figureView = hatView;
  figureView.pitchDeg = FigurePitchDegrees;
  for (const auto& item : content->GetAllContents()) {
    if (!item || item->displayIcon.empty()) continue;
    if (auto* hat = dynamic_cast<const ContentItemHat*>(item.get())) {
      RegisterIcon(item->displayIcon, HatParts(*hat), hatView);
      ++n;
    } else if (auto* skin = dynamic_cast<const ContentItemSkin*>(item.get())) {
      RegisterIcon(item->displayIcon, SkinParts(*skin), figureView);
      ++n;
    }
  }
  return n;
}
