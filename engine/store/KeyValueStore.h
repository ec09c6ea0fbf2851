#pragma once
// Integers, floats and texts under case-sensitive text keys, kept in one SQLite database.
// Every write is its own committed transaction in a WAL journal, so a killed process loses nothing
// that a write call had returned from (see kSynchronous in the source for what a power cut may cost).
// A value read with another type than it was written with reads as the default.
//
// Every row is read once when the store opens and reads are served from that copy. Nothing that
// reads is ever thrown away: a database that is read-only, owned by another user or locked by
// another process keeps its values, this session's changes stay in memory and are written out by a
// background retry as soon as the file takes them; a damaged database is moved aside (kept) and
// every row that still reads is copied into a fresh one.
#include <memory>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// Why the store cannot save right now (None: every write so far is in the file).
enum class StoreProblem {
  None,
  ReadOnly,     // the file or its folder may not be written (permissions, owner, read-only medium)
  Locked,       // another process holds the database
  NoSpace,      // the disk or the file-size limit is full
  Damaged,      // the file is not a sound database of this store
  Unavailable,  // no usable data folder, or the file cannot be read at all
};
const char* ToString(StoreProblem problem);

struct StoreStatus {
  StoreProblem problem = StoreProblem::None;
  std::string reason;  // what SQLite or the file system said
};

class KeyValueStore {
 public:
  struct OpenOptions {
    // A registered SQLite VFS by name; empty: the platform's own. Tests inject file faults this way.
    std::string vfs;
  };

  // Opens or creates <directory>/tumblora.db; never fails. What could not be used is logged once with
  // the path and the kind of problem, and the store keeps going in memory with whatever it could read.
  static std::unique_ptr<KeyValueStore> Open(const std::string& directory, const OpenOptions& options);
  static std::unique_ptr<KeyValueStore> Open(const std::string& directory) { return Open(directory, OpenOptions{}); }
  static std::unique_ptr<KeyValueStore> OpenInMemory();
  // Makes a last attempt at saving what is held in memory.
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

  // The database file ("" when there is none: in memory, or no usable data folder).
  const std::string& Path() const { return path_; }
  // Every write so far is saved in the file.
  bool IsPersistent();
  StoreStatus Status();
  // Tries at once to save what is held in memory (the background retry does this every second);
  // true when nothing is left unsaved.
  bool RetryNow();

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
