#pragma once
// Files the client makes once and keeps for its next start (sprite atlases, synthesized sounds).
// Each is keyed by a hash of everything its contents depend on and checked by a checksum when read,
// so a file from other inputs or a damaged one is made again instead of trusted. Written whole or
// not at all: a temporary file renamed over the old one. Anything kept may be deleted at any time.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace engine {

class CacheFile {
 public:
  // Missing: no file; Stale: a good file, but of another version or for other inputs; Damaged: not
  // what we write (cut short, padded, another magic, a checksum that does not match).
  enum class LoadResult { Loaded, Missing, Stale, Damaged };

  static constexpr uint64_t KeySeed = 1469598103934665603ull;
  static constexpr uint64_t ChecksumSeed = 0x9E3779B97F4A7C15ull;

  // FNV-1a over the bytes, continuing from h: for keys.
  static uint64_t Hash(uint64_t h, const void* data, size_t n);
  static uint64_t Hash(uint64_t h, const std::string& s) { return Hash(h, s.c_str(), s.size() + 1); }
  // Eight bytes at a time, continuing from h: cheap enough for megabytes of payload. Catches
  // damage, not tampering.
  static uint64_t Checksum(uint64_t h, const void* data, size_t n);

  // Appends v as the shortest text that reads back to the same float, then a comma: for the
  // inputs texts cached things are keyed by (equal text only for equal values).
  static void AppendNumber(std::string& ioText, float v);

  // Opens `path` and reads its fixed header (a struct starting with char magic[8], then fields named
  // version and key), checking those three. Loaded means only that: the caller checks the rest.
  template <class Header>
  static LoadResult OpenHeader(const std::string& path, const char (&magic)[8], uint32_t version, uint64_t key,
                               std::ifstream* outIn, Header* outHeader) {
    outIn->open(path, std::ios::binary);
    if (!*outIn) return LoadResult::Missing;
    if (!outIn->read(reinterpret_cast<char*>(outHeader), sizeof(Header))) return LoadResult::Damaged;
    if (std::memcmp(outHeader->magic, magic, sizeof magic) != 0) return LoadResult::Damaged;
    if (outHeader->version != version || outHeader->key != key) return LoadResult::Stale;
    return LoadResult::Loaded;
  }

  struct Part {
    const void* data;
    size_t size;
  };
  // Writes the parts, in order, as the file at `path` (its folder made if need be). false, with the
  // path and the reason, when it cannot; the old file (if any) is then untouched.
  static bool WriteWhole(const std::string& path, const std::vector<Part>& parts, std::string* error);
};

}  // namespace engine
