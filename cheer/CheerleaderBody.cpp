/*
 * Builds the body through the shared template, passing it a factory that adds a CheerBodypart to
 * the object it is handed, and registers this builder so the template system can make it.
 */
#include "cheer/CheerleaderBody.h"

#include "cheer/CheerBodypart.h"
#include "corvane/CheerBodyTemplate.h"
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"

engine::GameObject* CheerleaderBody::Build(engine::Transform* parent) {
  return Corvane::CheerBodyTemplate::Build(
      parent, [](engine::GameObject& go) -> Corvane::Bodypart* { return go.AddComponent<CheerBodypart>(); });
}

void CheerleaderBody::RegisterTemplate() {
  engine::Templates::Register(Corvane::CheerBodyTemplate::TemplateName,
                              [](engine::Transform* parent) { return Build(parent); });
}
