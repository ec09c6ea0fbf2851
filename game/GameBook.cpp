/*
 * Loads the two shipped books on demand, builds the book in play from one of them and answers
 * level and zone lookups on it. The books live in one set of static slots that the loaders,
 * MakeBook and the test hooks share. Book hands out the made copy once MakeBook has run, so code
 * that needs the A/B pick must run after it.
 */
#include "game/GameBook.h"

#include <fmt/format.h>

#include "engine/core/ConfigAsset.h"
#include "corvane/SuperLog.h"
#include "engine/core/Log.h"
#include "services/ABTestConfig.h"

std::function<bool(const Level&)> GameBook::mapHasPool;
std::function<std::optional<int>(const Level&)> GameBook::mapTheme;

namespace {
// The loaded flags are apart from the pointers so that a missing asset is looked up once, not on
// each call. hasMade likewise tells a failed build from one that hasn't run.
struct BookSlots {
  bool loadedA = false;
  bool loadedPool = false;
  std::unique_ptr<GameBook> bookA;
  std::unique_ptr<GameBook> bookPool;
  std::unique_ptr<GameBook> made;
  bool hasMade = false;
};
BookSlots& Slots() {
  static BookSlots slots;
  return slots;
}

std::shared_ptr<const Level> Wrapped(const std::vector<std::shared_ptr<const Level>>& list, int i) {
  const int n = static_cast<int>(list.size());
  if (n == 0) return nullptr;
  // The remainder takes the sign of i, so a negative one is moved up: with 5 levels, -1 gives -1
  // and then 4, and 7 gives 2.
  int r = i % n;
  if (r < 0) r += n;
  return list[static_cast<size_t>(r)];
}

std::optional<int> ThemeOf(const std::shared_ptr<const Level>& level) {
  if (!level || !GameBook::mapTheme) return std::nullopt;
  return GameBook::mapTheme(*level);
}

void ReadLevelList(engine::JsonReader& r, const char* field, std::vector<std::shared_ptr<const Level>>& out) {
  std::vector<std::string> names;
  // When the read fails the list keeps what it held; it is cleared only once new names are in
  // hand.
  if (!r.Read(field, names)) return;
  out.clear();
  for (const std::string& nm : names) out.push_back(Level::Load(nm));
}
}  // namespace

GameBook* GameBook::BookA() {
  BookSlots& s = Slots();
  if (!s.loadedA) {
    s.loadedA = true;
    s.bookA = engine::LoadConfigAsset<GameBook>(ResourceName);
  }
  return s.bookA.get();
}

GameBook* GameBook::BookPool() {
  BookSlots& s = Slots();
  if (!s.loadedPool) {
    s.loadedPool = true;
    s.bookPool = engine::LoadConfigAsset<GameBook>(PoolResourceName);
  }
  return s.bookPool.get();
}

GameBook* GameBook::Book() {
  BookSlots& s = Slots();
  return s.hasMade ? s.made.get() : BookA();
}

void GameBook::MakeBook() {
  BookSlots& s = Slots();
  const GameBook* source = BookA();
  ABTestConfig* ab = ABTestConfig::Instance();
  if (ab && ab->UsePool) {
    Corvane::LogTag("Core", "Using Pool book");
    source = BookPool();
    if (!source) {
      // Playing on without a book would leave nothing to play; the non-pool book is the safe pick.
      engine::Log::Warning("GameBook_Pool is missing; falling back to the non-pool book");
      source = BookA();
    }
  } else {
    Corvane::LogTag("Core", "Using Non-pool book");
  }
  // Set even when no source was found, so Book then returns nullptr instead of going back to
  // BookA.
  s.hasMade = true;
  s.made = source ? std::make_unique<GameBook>(*source) : nullptr;
  if (!s.made) {
    engine::Log::Error("No GameBook asset to build from");
    return;
  }
  Corvane::LogTag("Core", fmt::format("Built dynamic GameBook. With {0} levels, {1} bonus levels, {2} pool levels.",
                                   s.made->levels.size(), s.made->bonusLevels.size(), s.made->PoolLevelCount()));
}

void GameBook::SetBooks(std::unique_ptr<GameBook> bookA, std::unique_ptr<GameBook> bookPool) {
  BookSlots& s = Slots();
  // Marking both as loaded keeps a null argument null; otherwise the next BookA or BookPool call
  // would load the file.
  s.loadedA = s.loadedPool = true;
  s.bookA = std::move(bookA);
  s.bookPool = std::move(bookPool);
  s.made.reset();
  s.hasMade = false;
}

// Destroys the held books, so pointers got earlier from Book, BookA or BookPool must not be used
// afterwards.
void GameBook::ResetBooks() { Slots() = BookSlots(); }

std::shared_ptr<const Level> GameBook::GetLevel(int lvlIndex) const { return Wrapped(levels, lvlIndex); }

std::shared_ptr<const Level> GameBook::GetBonusLevel(int lvlIndex) const { return Wrapped(bonusLevels, lvlIndex); }

int GameBook::GetZoneNumber(int lvlIndex) {
  if (zones.empty()) zones.push_back(1);
  if (lvlIndex < 0) return 1;
  // Extends the cache one index at a time from the last known zone. Themes 0, 0, 1 give zones 1,
  // 1, 2; index 3 wraps to the first level, whose theme 0 differs from 1, and gets zone 3. Two
  // levels without a theme compare equal and share a zone. Cached numbers aren't recomputed, so
  // mapTheme must be set before the first call.
  while (static_cast<int>(zones.size()) <= lvlIndex) {
    const int k = static_cast<int>(zones.size());
    const int previous = zones.back();
    zones.push_back(ThemeOf(GetLevel(k - 1)) == ThemeOf(GetLevel(k)) ? previous : previous + 1);
  }
  return zones[static_cast<size_t>(lvlIndex)];
}

int GameBook::PoolLevelCount() const {
  int count = 0;
  if (!mapHasPool) return 0;
  for (const auto& level : levels)
    if (level && mapHasPool(*level)) ++count;
  return count;
}

bool GameBook::ValidateLevels() const {
  for (const auto& level : levels) {
    if (!level) {
      engine::Log::Error("GAMEBOOK GOT NULL LEVEL");
      return false;
    }
  }
  engine::Log::Message("GameBook & levels are fine!");
  return true;
}

void FromJson(engine::JsonReader& r, GameBook& book) {
  ReadLevelList(r, "levels", book.levels);
  ReadLevelList(r, "bonusLevels", book.bonusLevels);
}
