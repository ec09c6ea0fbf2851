#pragma once
// The look of a map; selects the environment entry. Stored as its number.
#include <map>
#include <string>

enum class LevelMapTheme : int {
  RunTrack = 0,
  Plain = 1,
  Farm = 2,
  City = 3,
  Snow = 4,
  Dessert = 5,
  Beach = 6,
  Cave = 7,
  Bonus = 8,
  Bonus2 = 9,
};

class ThemeEnumStatic {
 public:
  static bool IsBonus(LevelMapTheme t) { return t == LevelMapTheme::Bonus || t == LevelMapTheme::Bonus2; }
  // Member names, for reading content files.
  static const std::map<std::string, LevelMapTheme>& Names();
  static std::string Name(LevelMapTheme t);
};
