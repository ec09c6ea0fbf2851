#pragma once
// A bar on the track; receives the lifecycle hooks and does nothing.
#include "track/IFallSlideCrasher.h"
#include "track/LevelObject.h"

class JumpBar : public LevelObject, public IFallSlideCrasher {};
