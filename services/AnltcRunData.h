#pragma once
// Analytics records of one run, built from a cheerleader at the moment of the event, and the texts
// the run events carry.
#include <optional>
#include <string>
#include <type_traits>

#include "engine/platform/PublisherSdk.h"
#include "game/GameBook.h"
#include "game/LevelType.h"
#include "game/MedalType.h"

class AnltcRunData {
 public:
  // Same numbers as the cheerleader's spawn type; Rewarded becomes RV.
  enum class StartType : int { Unknown = 0, New = 1, Retry = 2, RV = 3 };

  int zoneNumber = -1;  // -1 on a bonus level
  int levelNumber = 0;
  int totalLevelNumber = 0;
  std::optional<int> runNumber;
  bool isLastRun = false;
  LevelType levelType = LevelType::Normal;
  StartType startType = StartType::Unknown;
  bool online = false;

  AnltcRunData() = default;
  virtual ~AnltcRunData() = default;

  // Reads the cheerleader's level root, spawn type and the SDK's connectivity. Written against the
  // cheerleader's fields only, so the records do not tie this library to her class.
  template <class Cheer>
  void ReadFrom(Cheer& cheer) {
    auto* root = RawPointer(cheer.levelRoot);
    if (!root) return;
    levelType = root->levelType;
    levelNumber = root->levelIndex + 1;
    totalLevelNumber = root->totalLevelIndex + 1;
    zoneNumber = -1;
    if (levelType != LevelType::Bonus)
      if (GameBook* book = GameBook::Book()) zoneNumber = book->GetZoneNumber(root->levelIndex);
    bool last = false;
    std::optional<int> index = root->GetCheerRunIndex(&cheer, last);
    runNumber = index ? std::optional<int>(*index + 1) : std::nullopt;
    isLastRun = last;
    startType = StartTypeFromSpawn(static_cast<int>(cheer.spawnType));
    online = engine::PublisherSdk::Get().IsOnline();
  }

  static StartType StartTypeFromSpawn(int spawnType);
  // A plain pointer or a weak reference, as a pointer (null when empty).
  template <class P>
  static auto* RawPointer(const P& p) {
    if constexpr (std::is_pointer_v<P>) {
      return p;
    } else {
      return p.Get();
    }
  }
  static std::string StartTypeName(StartType t);  // "Unknown", "New", "Retry", "RV"

  std::string MissionName() const { return std::to_string(totalLevelNumber); }
  int MissionID() const { return totalLevelNumber; }
  // "unknown", "new", "retry" or "rv"
  std::string MissionStartType() const;
  // "bonus" or "standard"
  std::string MissionType() const;
  // "null" on a bonus level, else the zone number
  std::string ZoneID() const;
  // the mission name on a bonus level, else "null"
  std::string BonusLevelID() const;
  // the run number, or "null"
  std::string Run() const;
};

class AnltcRunStartedData : public AnltcRunData {};

class AnltcRunCompletedData : public AnltcRunData {
 public:
  MedalType medal = MedalType::None;

  template <class Cheer>
  void ReadFrom(Cheer& cheer) {
    AnltcRunData::ReadFrom(cheer);
    medal = cheer.medal;
  }
  // "rv" for a rewarded start, else the medal's name in lower case
  std::string Medal() const;
  // "1" for a rewarded start, else "0"
  std::string WatchedRV() const;
};

class AnltcRunFailedData : public AnltcRunData {};
