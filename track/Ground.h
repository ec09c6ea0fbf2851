#pragma once
// The real ground: a flying cheerleader's non-arm part touching a collider at or below this
// object makes her fall.
#include "engine/core/Component.h"

class Ground : public engine::Component {};
