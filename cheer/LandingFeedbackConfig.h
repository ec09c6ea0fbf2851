#pragma once
// What a player is shown about her landing: the upright cue while she flies (on the first levels,
// where the landing is learnt) and the grade of a landing on the stack, by how far from upright
// she touched it.
#include <string>
#include <vector>

#include "engine/core/ConfigAsset.h"
#include "engine/core/Math.h"

class LandingFeedbackConfig : public engine::ConfigAsset<LandingFeedbackConfig> {
 public:
  static constexpr const char* ResourceName = "LandingFeedbackConfig";

  struct Grade {
    // The grade applies up to this many degrees from upright (the stacking angle's size).
    float maxAngle = 180.0f;
    std::string text;
    engine::Color color = engine::Color::White();
  };

  // The cue shows on normal levels with an index below this.
  int uprightCueLevels = 3;
  // The ring round her: its colour while a release now would not land her, and while it would.
  engine::Color cueColor{0.9f, 0.9f, 0.9f, 1.0f};
  engine::Color cueReadyColor{0.24f, 0.86f, 0.52f, 1.0f};
  float cueRadius = 1.05f;
  // Best first; the first whose maxAngle holds the landing angle is shown.
  std::vector<Grade> grades;

  // The grade of a landing at `angle` degrees (signed stacking angle); null with no table.
  const Grade* GradeFor(float angle) const;
  bool ShowsUprightCue(int levelIndex, bool bonus) const { return !bonus && levelIndex < uprightCueLevels; }
};

// {"maxAngle": 10, "text": "PERFECT!", "color": "#FFD447"}
void FromJson(engine::JsonReader& r, LandingFeedbackConfig::Grade& g);
// {"uprightCueLevels": 3, "cueColor": "#E6E6E6", "cueReadyColor": "#3DDC84", "cueRadius": 1.05, "grades": [...]}
void FromJson(engine::JsonReader& r, LandingFeedbackConfig& c);
