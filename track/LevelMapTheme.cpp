/*
 * Ties each map theme to its name through one table, so reading a name and printing a value cannot
 * disagree.
 */
#include "track/LevelMapTheme.h"

const std::map<std::string, LevelMapTheme>& ThemeEnumStatic::Names() {
  static const std::map<std::string, LevelMapTheme> names = {
      {"RunTrack", LevelMapTheme::RunTrack}, {"Plain", LevelMapTheme::Plain}, {"Farm", LevelMapTheme::Farm},
      {"City", LevelMapTheme::City},         {"Snow", LevelMapTheme::Snow},   {"Dessert", LevelMapTheme::Dessert},
      {"Beach", LevelMapTheme::Beach},       {"Cave", LevelMapTheme::Cave},   {"Bonus", LevelMapTheme::Bonus},
      {"Bonus2", LevelMapTheme::Bonus2},
  };
  return names;
}

std::string ThemeEnumStatic::Name(LevelMapTheme t) {
  for (const auto& [name, value] : Names())
    if (value == t) return name;
  // A number outside the table comes back as its digits, so 12 gives "12".
  return std::to_string(static_cast<int>(t));
}
