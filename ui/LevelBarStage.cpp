/*
 * Keeps the place's state and switches three images by it: Done shows done alone, Current shows bg
 * and current together.
 */
#include "ui/LevelBarStage.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"

namespace {
void Show(const engine::Ref<engine::Image>& img, bool on) {
  if (engine::Image* i = img.Get()) i->GetGameObject().SetActive(on);
}
}  // namespace

void LevelBarStage::SetState(State s) {
  state_ = s;
  Show(bg, s != State::Done);
  Show(done, s == State::Done);
  Show(current, s == State::Current);
}
