#pragma once
// Damage as a phone's flash can do it to a store file, byte for byte.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// Points the sixth cell of the table's first leaf page (page 2, a store of fewer than ~40 short rows)
// past the end of the page. Returns false when the file does not look like that.
inline bool DamageOneCellPointer(const std::string& file) {
  std::string bytes;
  {
    std::ifstream in(file, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  const size_t page = 4096, cell = 5;
  if (bytes.size() < 2 * page || static_cast<unsigned char>(bytes[page]) != 0x0a) return false;
  bytes[page + 8 + 2 * cell] = static_cast<char>(0x0f);
  bytes[page + 8 + 2 * cell + 1] = static_cast<char>(0xfc);  // 4092: the cell runs off the page
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << bytes;
  return static_cast<bool>(out);
}

// The moved-aside main files in `dir` ("tumblora.db.damaged-..."), without their -wal/-shm companions.
inline std::vector<std::string> DamagedFiles(const std::string& dir) {
  std::vector<std::string> out;
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    std::string name = e.path().filename().string();
    if (name.rfind("tumblora.db.damaged-", 0) == 0 && !name.ends_with("-wal") && !name.ends_with("-shm"))
      out.push_back(e.path().string());
  }
  return out;
}
