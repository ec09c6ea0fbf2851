#pragma once
// Integers, floats and texts under case-sensitive text keys, kept in one SQLite database.
// Every write is its own committed transaction (WAL journal), so a killed process loses nothing
// that a write call had returned from. A value read with another type than it was written with
// reads as the default.
#include <memory>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class KeyValueStore {
 public:
  // Opens or creates <directory>/tumblora.db. A database that cannot be opened or is damaged is
  // moved aside (kept, never deleted), the error is logged with its path, and a fresh database is
  // started in its place; a locked database is retried briefly and then handled the same way.
  // If no database can be made at all, the store keeps its values in memory (IsPersistent false).
  static std::unique_ptr<KeyValueStore> Open(const std::string& directory);
  static std::unique_ptr<KeyValueStore> OpenInMemory();
  ~KeyValueStore();
  KeyValueStore(const KeyValueStore&) = delete;
  KeyValueStore& operator=(const KeyValueStore&) = delete;

  int GetInt(const std::string& key, int defaultValue = 0);
  void SetInt(const std::string& key, int value);
  float GetFloat(const std::string& key, float defaultValue = 0.0f);
  void SetFloat(const std::string& key, float value);
  std::string GetString(const std::string& key, const std::string& defaultValue = "");
  void SetString(const std::string& key, const std::string& value);
  bool HasKey(const std::string& key);
  void DeleteKey(const std::string& key);
  void DeleteAll();

  // The database file ("" in memory).
  const std::string& Path() const { return path_; }
  bool IsPersistent() const { return !path_.empty(); }

 private:
  KeyValueStore() = default;
  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::string path_;
};

// The process-wide store that the game's façades read and write. It is an in-memory store until
// the application opens its data folder with Use(KeyValueStore::Open(dir)).
class PlayerPrefs {
 public:
  static KeyValueStore& Store();
  static void Use(std::unique_ptr<KeyValueStore> store);
  static int GetInt(const std::string& key, int defaultValue = 0) { return Store().GetInt(key, defaultValue); }
  static void SetInt(const std::string& key, int value) { Store().SetInt(key, value); }
  static float GetFloat(const std::string& key, float defaultValue = 0.0f) { return Store().GetFloat(key, defaultValue); }
  static void SetFloat(const std::string& key, float value) { Store().SetFloat(key, value); }
  static std::string GetString(const std::string& key, const std::string& defaultValue = "") {
    return Store().GetString(key, defaultValue);
  }
  static void SetString(const std::string& key, const std::string& value) { Store().SetString(key, value); }
  static bool HasKey(const std::string& key) { return Store().HasKey(key); }
  static void DeleteKey(const std::string& key) { Store().DeleteKey(key); }
  static void DeleteAll() { Store().DeleteAll(); }
};

}  // namespace engine
