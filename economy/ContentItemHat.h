#pragma once
#include <string>

#include "economy/ContentItemBase.h"

class ContentItemHat : public ContentItemBase {
 public:
  // Template of the hat object attached at the cheerleader's hat anchor; "" for no hat object.
  std::string hat;

  ShopContentType ContentType() const override { return ShopContentType::Hat; }
};

// The item fields plus {"hat": "HatCap"}
void FromJson(engine::JsonReader& r, ContentItemHat& item);
