#pragma once
// A chute the cheerleader slides down along a path. Declared so far: the kind the rig tells apart.
#include "track/TrackObject.h"

class Slide : public TrackObject {};
