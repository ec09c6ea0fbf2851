#include "track/Zipline.h"

bool Zipline::SkipCollisionFrom(const Corvane::Bodypart* bodypart) const { return TypeOf(bodypart) != PartType::Arms; }

bool Zipline::AllowJumpInFrom(const Corvane::Bodypart* bodypart) const { return TypeOf(bodypart) == PartType::Arms; }
