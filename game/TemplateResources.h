#pragma once
// Names of the object templates that code creates (levels, cheerleaders, medals, effects). The
// templates themselves are C++ factories registered with engine::Templates.
#include <string>
#include <vector>

#include "engine/core/ConfigAsset.h"
#include "engine/core/Math.h"
#include "game/MedalType.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

class TemplateResources : public engine::ConfigAsset<TemplateResources> {
 public:
  static constexpr const char* ResourceName = "TemplateResources";

  struct MedalTemplate {
    MedalType medal = MedalType::None;
    std::string templateName;
  };

  std::string levelRootTemplate;
  std::string stackLocatorTemplate;
  std::string cheerleaderTemplate;
  std::vector<MedalTemplate> medalTemplates;
  std::string coinFX;
  std::string coinChestFX;
  std::string caveCrystalFX;
  std::string stackFX;
  std::string winFX;
  std::string cosmeticFX;

  // The first entry tagged with `medal`, or null.
  const MedalTemplate* GetMedalTemplate(MedalType medal) const;

  // Builds the named template under `parent`; null for an empty name or an unknown one (logged).
  static engine::GameObject* Create(const std::string& templateName, engine::Transform* parent);
  // The same, placed at a world position.
  static engine::GameObject* CreateAt(const std::string& templateName, engine::Transform* parent,
                                      const engine::Vector3& worldPosition);
};

// {"medal": "Gold", "template": "Medal_Gold"}
void FromJson(engine::JsonReader& r, TemplateResources::MedalTemplate& m);
// {"levelRootTemplate": "LevelRoot", ..., "medalTemplates": [...], "coinFX": "CoinFX", ...}
void FromJson(engine::JsonReader& r, TemplateResources& t);
