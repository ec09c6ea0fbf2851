#pragma once
// The top-right corner shared by the screens: the coin counter and the key counter, each shown
// when its flag is on.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace Corvane {

class CoinCorner;
class KeyCorner;

class CommonRightCorner : public engine::Component {
 public:
  engine::Ref<CoinCorner> coin;
  engine::Ref<KeyCorner> keys;
  bool keysOn = true;
  bool coinsOn = true;

  void OnEnable() override;
};

}  // namespace Corvane
