/*
 * Computes the running hashes and number text that cache keys and checksums are built from, and
 * puts finished files on disk. Hash and Checksum keep no state: the caller passes the last result
 * back in as h, so buffers chain in order. WriteWhole fills a temporary file beside the target and
 * renames it over only once the flush has succeeded, so a failed write leaves the old file in
 * place.
 */
#include "engine/core/CacheFile.h"

#include <atomic>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

#include <unistd.h>

namespace engine {

uint64_t CacheFile::Hash(uint64_t h, const void* data, size_t n) {
  const auto* p = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < n; ++i) {
    h ^= p[i];
    h *= 1099511628211ull;
  }
  return h;
}

uint64_t CacheFile::Checksum(uint64_t h, const void* data, size_t n) {
  const auto* p = static_cast<const unsigned char*>(data);
  size_t i = 0;
  // Whole words first, then the tail by bytes, so the result depends on how data is cut into
  // calls: 12 bytes at once differ from 4 and then 8.
  for (; i + 8 <= n; i += 8) {
    uint64_t w;
    std::memcpy(&w, p + i, 8);
    h = (h ^ w) * 0x100000001B3ull;
    // Multiplying carries changes only upwards; this folds the high bits back into the low ones.
    h ^= h >> 29;
  }
  for (; i < n; ++i) h = (h ^ p[i]) * 0x100000001B3ull;
  return h;
}

void CacheFile::AppendNumber(std::string& ioText, float v) {
  char buf[32];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  ioText.append(buf, r.ptr);
  ioText += ',';
}

bool CacheFile::WriteWhole(const std::string& path, const std::vector<Part>& parts, std::string* error) {
  namespace fs = std::filesystem;
  auto fail = [&](const std::string& why) {
    if (error) *error = path + ": " + why;
    return false;
  };
  std::error_code ec;
  const fs::path target(path);
  if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
  if (ec) return fail("cannot make the folder (" + ec.message() + ")");
  // The process and a count in the temporary name: two clients starting at once, or two threads of
  // one, never write into one file.
  static std::atomic<unsigned long long> writes{0};
  const std::string temp =
      path + ".tmp" + std::to_string(static_cast<long>(::getpid())) + "-" + std::to_string(++writes);
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out) return fail("cannot be written");
    for (const Part& p : parts) out.write(static_cast<const char*>(p.data), static_cast<std::streamsize>(p.size));
    // Buffered bytes may fail only here, so the check must follow.
    out.flush();
    if (!out) {
      out.close();
      fs::remove(temp, ec);
      return fail("write failed (disk full?)");
    }
  }
  fs::rename(temp, target, ec);
  if (ec) {
    fs::remove(temp, ec);
    return fail("cannot be replaced (" + ec.message() + ")");
  }
  return true;
}

}  // namespace engine
