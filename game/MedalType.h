#pragma once
// Stored as its number in the medal list of the level in progress.
#include <string>

enum class MedalType : int { None = 0, Bronze = 1, Silver = 2, Gold = 3 };

// The member name ("None", "Bronze", "Silver", "Gold"); a number outside the enum gives its digits.
inline std::string MedalTypeName(MedalType medal) {
  switch (medal) {
    case MedalType::None: return "None";
    case MedalType::Bronze: return "Bronze";
    case MedalType::Silver: return "Silver";
    case MedalType::Gold: return "Gold";
  }
  return std::to_string(static_cast<int>(medal));
}
