#pragma once
// The skin and hat a cheerleader wears; a plain value, copied freely. Either may be empty.
#include <memory>

class ContentItemBase;
class ContentItemHat;
class ContentItemSkin;

class ContentPack {
 public:
  std::shared_ptr<ContentItemHat> hat;
  std::shared_ptr<ContentItemSkin> skin;

  // A hat goes into hat, a skin into skin; an empty item or another kind changes nothing.
  void SetItem(const std::shared_ptr<ContentItemBase>& item);
  ContentPack Copy() const { return *this; }
  // Keeps each slot only when its item is bought and unlocked, else puts back previousPack's item.
  void ValidateForGame(const ContentPack& previousPack);
};
