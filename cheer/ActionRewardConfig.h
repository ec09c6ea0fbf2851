#pragma once
// What each flip is cheered with while she spins, and the grade a finished flip jump earns.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/ConfigAsset.h"
#include "engine/core/Math.h"
#include "engine/core/Random.h"

class Level;

class ActionRewardConfig : public engine::ConfigAsset<ActionRewardConfig> {
 public:
  static constexpr const char* ResourceName = "ActionRewardConfig";

  enum class FlipActionResult : int32_t {
    Bad = 0,
    OK = 1,
    Good = 2,
    Nice = 3,
    Great = 4,
    Awesome = 5,
    Amazing = 6,
    Incredible = 7,
  };

  // Two ends in either order.
  struct IntRange {
    int a = 0;
    int b = 0;
    int Min() const { return a < b ? a : b; }
    int Max() const { return a < b ? b : a; }
    bool Contains(int v) const { return Min() <= v && v <= Max(); }
  };

  struct FlipInstantEntry {
    IntRange range;
    std::vector<std::string> expressions;
    engine::Color color = engine::Color::White();
  };

  struct FlipActionEntry {
    FlipActionResult result = FlipActionResult::Bad;
    int require = 0;
  };

  // What one whole flip is announced with.
  struct FlipAnnouncement {
    std::optional<std::string> expression;
    engine::Color color = engine::Color::Clear();
  };

  std::vector<FlipInstantEntry> flipInstants;
  std::vector<FlipActionEntry> flipActions;

  // Entries whose range holds flips; else those already passed; else the one with the largest
  // minimum (first on ties). A new list, in list order.
  std::vector<FlipInstantEntry> GetFlipInstantEntries(int flips) const;
  // The highest grade whose require flips reaches; nothing below every require. level is unused.
  std::optional<FlipActionEntry> GetFlipEntry(int flips, const Level* level = nullptr) const;
  // An expression of the matching entries other than lastExpression, and the colour of one of them,
  // each chosen independently; random01 draws uniformly from [0, 1).
  FlipAnnouncement PickFlipAnnouncement(int flips, const std::optional<std::string>& lastExpression,
                                        const std::function<float()>& random01) const;
  FlipAnnouncement PickFlipAnnouncement(int flips, const std::optional<std::string>& lastExpression,
                                        engine::Random& random) const {
    return PickFlipAnnouncement(flips, lastExpression, [&random] { return random.Value(); });
  }

  static const char* ToString(FlipActionResult result);
};

// {"range": [a, b], "expressions": ["Nice!"], "color": "#FFCC00"}
void FromJson(engine::JsonReader& r, ActionRewardConfig::FlipInstantEntry& e);
// {"result": "Good", "require": 2}
void FromJson(engine::JsonReader& r, ActionRewardConfig::FlipActionEntry& e);
// {"flipInstants": [...], "flipActions": [...]}
void FromJson(engine::JsonReader& r, ActionRewardConfig& c);
