#pragma once
// The game's item group: all skins, or all hats.
#include "corvane/ContentGroup.h"
#include "economy/ContentItemBase.h"
#include "economy/ShopContentType.h"

class ContentGroup : public Corvane::ContentGroup<ContentItemBase> {
 public:
  ShopContentType type = ShopContentType::Skin;
};

// {"groupID": "skins", "isMultipleSelect": false, "type": "Skin", "items": ["Skin_Default", ...]}
// Items are catalogue asset names, read as the group's kind; a missing one stays as an empty entry.
void FromJson(engine::JsonReader& r, ContentGroup& group);
