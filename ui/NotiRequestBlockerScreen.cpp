/*
 * Switches the root object on and off; without a root, Show and Hide do nothing and IsShown is
 * false.
 */
#include "ui/NotiRequestBlockerScreen.h"

#include "engine/core/GameObject.h"

void NotiRequestBlockerScreen::Show() {
  if (engine::GameObject* r = root.Get()) r->SetActive(true);
}

void NotiRequestBlockerScreen::Hide() {
  if (engine::GameObject* r = root.Get()) r->SetActive(false);
}

bool NotiRequestBlockerScreen::IsShown() const {
  engine::GameObject* r = root.Get();
  return r && r->ActiveSelf();
}
