#pragma once
// Damage as a phone's flash can do it to a store file, byte for byte.
#include <fstream>
#include <iterator>
#include <string>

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
