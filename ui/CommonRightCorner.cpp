/*
 * Applies both flags on enabling only, so a flag changed later takes effect at the next enabling.
 */
#include "ui/CommonRightCorner.h"

#include "engine/core/GameObject.h"
#include "ui/CoinCorner.h"
#include "ui/KeyCorner.h"

namespace Corvane {

void CommonRightCorner::OnEnable() {
  if (CoinCorner* c = coin.Get()) c->GetGameObject().SetActive(coinsOn);
  if (KeyCorner* k = keys.Get()) k->GetGameObject().SetActive(keysOn);
}

}  // namespace Corvane
