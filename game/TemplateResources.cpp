/*
 * Builds the object templates that game code spawns and reads their names from JSON. CreateAt
 * places what Create returns, and Create gets its object from engine::Templates, so a failure
 * comes back as null through both and the caller has to check for it. The functions here keep no
 * state of their own.
 */
#include "game/TemplateResources.h"

#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"

const TemplateResources::MedalTemplate* TemplateResources::GetMedalTemplate(MedalType medal) const {
  for (const MedalTemplate& m : medalTemplates)
    if (m.medal == medal) return &m;
  return nullptr;
}

engine::GameObject* TemplateResources::Create(const std::string& templateName, engine::Transform* parent) {
  if (templateName.empty()) return nullptr;  // an unknown name is logged by Instantiate
  return engine::Templates::Instantiate(templateName, parent);
}

engine::GameObject* TemplateResources::CreateAt(const std::string& templateName, engine::Transform* parent,
                                                const engine::Vector3& worldPosition) {
  engine::GameObject* go = Create(templateName, parent);
  // Set once the object already hangs under its parent, so the parent's own offset does not shift
  // the result.
  if (go) go->GetTransform().SetPosition(worldPosition);
  return go;
}

void FromJson(engine::JsonReader& r, TemplateResources::MedalTemplate& m) {
  // The JSON gives the medal by member name, unlike the stored medal list, which holds numbers.
  r.ReadEnum("medal", m.medal,
             {{"None", MedalType::None}, {"Bronze", MedalType::Bronze}, {"Silver", MedalType::Silver},
              {"Gold", MedalType::Gold}});
  r.Read("template", m.templateName);
}

void FromJson(engine::JsonReader& r, TemplateResources& t) {
  r.Read("levelRootTemplate", t.levelRootTemplate);
  r.Read("stackLocatorTemplate", t.stackLocatorTemplate);
  r.Read("cheerleaderTemplate", t.cheerleaderTemplate);
  r.Read("medalTemplates", t.medalTemplates);
  r.Read("coinFX", t.coinFX);
  r.Read("coinChestFX", t.coinChestFX);
  r.Read("caveCrystalFX", t.caveCrystalFX);
  r.Read("stackFX", t.stackFX);
  r.Read("winFX", t.winFX);
  r.Read("cosmeticFX", t.cosmeticFX);
}
