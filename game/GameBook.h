#pragma once
// The ordered catalogue of normal and bonus levels. Two books ship, with and without pool levels;
// an A/B switch picks one at start and the pick stays for the whole run.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/JsonReader.h"
#include "game/Level.h"

class GameBook {
 public:
  static constexpr const char* ResourceName = "GameBook";
  static constexpr const char* PoolResourceName = "GameBook_Pool";

  // A level whose file is missing stays as an empty entry so later indexes keep their place.
  std::vector<std::shared_ptr<const Level>> levels;
  std::vector<std::shared_ptr<const Level>> bonusLevels;
  // Zone number of each normal index, filled on demand; a cache of this book only.
  std::vector<int> zones;

  // The shipped assets (loaded on first use; nullptr when missing) and the book in play.
  static GameBook* BookA();
  static GameBook* BookPool();
  // The book made by MakeBook, or BookA before MakeBook has run.
  static GameBook* Book();
  // Copies the pool or the non-pool book (by ABTestConfig's UsePool) into Book.
  static void MakeBook();
  // Tests: replace the two shipped books and forget the made one; ResetBooks reloads from files.
  static void SetBooks(std::unique_ptr<GameBook> bookA, std::unique_ptr<GameBook> bookPool);
  static void ResetBooks();

  // Lookups wrap around both ways: index n plays level 0 again, index -1 the last level.
  // nullptr for an empty list or a missing level.
  std::shared_ptr<const Level> GetLevel(int lvlIndex) const;
  std::shared_ptr<const Level> GetBonusLevel(int lvlIndex) const;
  // Zone number (from 1) of a normal index: a new zone starts where the map theme changes.
  int GetZoneNumber(int lvlIndex);
  // Normal levels whose map holds a pool object.
  int PoolLevelCount() const;
  // Build-time check of the normal-level list; logs "GAMEBOOK GOT NULL LEVEL" and returns false on
  // a missing entry.
  bool ValidateLevels() const;

  // Map queries that the level maps answer once they exist. Unset: no pool, no theme.
  static std::function<bool(const Level&)> mapHasPool;
  static std::function<std::optional<int>(const Level&)> mapTheme;
};

// {"levels": ["Level001", ...], "bonusLevels": ["Bonus01", ...]}: level asset names.
void FromJson(engine::JsonReader& r, GameBook& book);
