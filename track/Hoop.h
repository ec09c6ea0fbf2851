#pragma once
// A decorative hoop on the track; receives the lifecycle hooks and does nothing.
#include "track/LevelObject.h"

class Hoop : public LevelObject {};
