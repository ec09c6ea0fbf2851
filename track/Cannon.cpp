#include "track/Cannon.h"

bool Cannon::SkipCollisionFrom(const Corvane::Bodypart* bodypart) const { return TypeOf(bodypart) == PartType::Arms; }

bool Cannon::AllowJumpInFrom(const Corvane::Bodypart* bodypart) const { return TypeOf(bodypart) != PartType::Head; }
