/*
 * Picks the landing grade by the size of the angle and reads the table from JSON.
 */
#include "cheer/LandingFeedbackConfig.h"

#include <cmath>

// With limits 10 and 25, an angle of -12 gets the second grade. An angle beyond every limit gets
// the last one.
const LandingFeedbackConfig::Grade* LandingFeedbackConfig::GradeFor(float angle) const {
  const float off = std::fabs(angle);
  for (const Grade& g : grades)
    if (off <= g.maxAngle) return &g;
  return grades.empty() ? nullptr : &grades.back();
}

void FromJson(engine::JsonReader& r, LandingFeedbackConfig::Grade& g) {
  r.Read("maxAngle", g.maxAngle);
  r.Read("text", g.text);
  r.Read("color", g.color);
}

void FromJson(engine::JsonReader& r, LandingFeedbackConfig& c) {
  r.Read("uprightCueLevels", c.uprightCueLevels);
  r.Read("cueColor", c.cueColor);
  r.Read("cueReadyColor", c.cueReadyColor);
  r.Read("cueRadius", c.cueRadius);
  r.Read("grades", c.grades);
}
