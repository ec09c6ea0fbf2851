/*
 * Keeps the joint's state and tints its image to match.
 */
#include "ui/LevelBarSeparator.h"

#include "engine/ui/Image.h"

void LevelBarSeparator::SetState(State s) {
  state_ = s;
  if (engine::Image* i = bg.Get()) i->color = s == State::Done ? onColor : offColor;
}
