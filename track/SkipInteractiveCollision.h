#pragma once
// Contacts with a collider on this very object are ignored by the track-object step of the
// cheerleader's contact code (the ground test still runs first).
#include "engine/core/Component.h"

class SkipInteractiveCollision : public engine::Component {};
