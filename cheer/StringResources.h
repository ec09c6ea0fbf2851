#pragma once
// Texts of the fall screen: hints drawn from what the cheerleader hit, and consolation lines.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "cheer/PartName.h"
#include "engine/core/ConfigAsset.h"
#include "engine/core/Random.h"
#include "track/FallHint.h"

class StringResources : public engine::ConfigAsset<StringResources> {
 public:
  static constexpr const char* ResourceName = "StringResources";

  // What the fall hint needs to know of one recorded contact of the run.
  struct ContactRecord {
    PartType partType = PartType::None;
    bool hasHitObject = false;
    // The hint the hit object offers for this contact (TrackObject::FallHintFor).
    std::optional<FallHint> objectHint;
    bool isSkipped = false;
    bool isCrash = false;
  };

  std::vector<std::string> loseExpressions;

  // The hint for a run that ended in a fall, from its contacts in order; nothing when no rule fires.
  // First an object's any-contact hint, then "Land with your feet" after a stack crash, then the
  // hint of the last object hit. The easy first levels always get their hint; later ones only
  // sometimes (random01 in [0, 1)).
  static std::optional<std::string> GetSpecialExpresions(const std::vector<ContactRecord>& history, int levelIndex,
                                                         const std::function<float()>& random01);
  static std::optional<std::string> GetSpecialExpresions(const std::vector<ContactRecord>& history, int levelIndex,
                                                         engine::Random& random) {
    return GetSpecialExpresions(history, levelIndex, [&random] { return random.Value(); });
  }
  // One of loseExpressions chosen uniformly; "" when the list is empty.
  std::string GetRandomLoseExpression(const std::function<float()>& random01) const;
  std::string GetRandomLoseExpression(engine::Random& random) const {
    return GetRandomLoseExpression([&random] { return random.Value(); });
  }
};

// {"loseExpressions": ["So close!", ...]}
void FromJson(engine::JsonReader& r, StringResources& s);
