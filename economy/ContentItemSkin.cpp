/*
 * Reads a skin from JSON: the shared item fields, then the material with its name, colour and
 * pattern.
 */
#include "economy/ContentItemSkin.h"

void FromJson(engine::JsonReader& r, SkinMaterial& m) {
  r.Read("name", m.name);
  r.Read("color", m.color);
  r.Read("pattern", m.pattern);
}

void FromJson(engine::JsonReader& r, ContentItemSkin& item) {
  Corvane::FromJson(r, static_cast<Corvane::ContentItem&>(item));
  r.Read("skinMaterial", item.skinMaterial);
}
