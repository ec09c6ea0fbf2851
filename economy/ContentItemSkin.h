#pragma once
#include <string>

#include "economy/ContentItemBase.h"
#include "engine/core/Math.h"

// The body material a skin puts on the cheerleader.
struct SkinMaterial {
  std::string name;
  engine::Color color = engine::Color::White();
  std::string pattern;
};

class ContentItemSkin : public ContentItemBase {
 public:
  SkinMaterial skinMaterial;

  ShopContentType ContentType() const override { return ShopContentType::Skin; }
};

// {"name": "Red", "color": "#D03030", "pattern": "plain"}
void FromJson(engine::JsonReader& r, SkinMaterial& m);
// The item fields plus {"skinMaterial": {...}}
void FromJson(engine::JsonReader& r, ContentItemSkin& item);
