/*
 * Passes a tab press on to the shop and shows the state the shop sends back through SetButtonImage
 * and SetNews.
 */
#include "ui/ShopTabButton.h"

#include "cheer/SoundController.h"
#include "corvane/TextSetter.h"
#include "engine/core/GameObject.h"
#include "ui/ShopMain.h"

void ShopTabButton::OnPressed() {
  ShopMain* shop = ShopMain::Current();
  // The tab already shown changes nothing and makes no sound.
  if (!shop || !shop->SwitchToTab(type)) return;
  if (SoundController* s = SoundController::Current()) s->PlayBtnTap();
}

void ShopTabButton::SetButtonImage(bool on) {
  on_ = on;
  if (engine::GameObject* g = onGroup.Get()) g->SetActive(on);
  if (engine::GameObject* g = offGroup.Get()) g->SetActive(!on);
}

void ShopTabButton::SetNews(int count) {
  news_ = count;
  // The badge is hidden at zero or below, while the counter's text is still written.
  if (engine::GameObject* g = newsImg.Get()) g->SetActive(count > 0);
  if (Corvane::TextSetter* t = newsCounter.Get()) t->SetValues(count);
}
