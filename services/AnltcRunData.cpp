/*
 * Turns the fields of a run record into the texts its analytics events carry. Missing values
 * become the text "null", not an empty string, and a rewarded start overrides the medal.
 */
#include "services/AnltcRunData.h"

#include <cctype>

namespace {
std::string Lower(std::string s) {
  // The cast to unsigned char is needed because std::tolower is undefined for negative values
  // other than EOF.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}
}  // namespace

AnltcRunData::StartType AnltcRunData::StartTypeFromSpawn(int spawnType) {
  // The range is checked before the cast, so a spawn type such as 4 or -1 becomes Unknown.
  if (spawnType >= 1 && spawnType <= 3) return static_cast<StartType>(spawnType);
  return StartType::Unknown;
}

std::string AnltcRunData::StartTypeName(StartType t) {
  switch (t) {
    case StartType::Unknown: return "Unknown";
    case StartType::New: return "New";
    case StartType::Retry: return "Retry";
    case StartType::RV: return "RV";
  }
  // Reached only by a value outside the four named ones, which is then reported as its number.
  return std::to_string(static_cast<int>(t));
}

std::string AnltcRunData::MissionStartType() const { return Lower(StartTypeName(startType)); }

std::string AnltcRunData::MissionType() const { return levelType == LevelType::Bonus ? "bonus" : "standard"; }

std::string AnltcRunData::ZoneID() const {
  return levelType == LevelType::Bonus ? "null" : std::to_string(zoneNumber);
}

std::string AnltcRunData::BonusLevelID() const {
  return levelType == LevelType::Bonus ? MissionName() : "null";
}

std::string AnltcRunData::Run() const { return runNumber ? std::to_string(*runNumber) : "null"; }

std::string AnltcRunCompletedData::Medal() const {
  return startType == StartType::RV ? "rv" : Lower(MedalTypeName(medal));
}

std::string AnltcRunCompletedData::WatchedRV() const { return startType == StartType::RV ? "1" : "0"; }
