#pragma once
// A fatal surface that is not the ground (edges, platforms); the contact code treats it like Ground.
#include "engine/core/Component.h"

class FakeGround : public engine::Component {};
