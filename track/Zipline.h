#pragma once
// A moving bar on a rope the cheerleader hangs from by her hands. Declared so far: the kind the rig
// tells apart.
#include "track/TrackObject.h"

class Zipline : public TrackObject {};
