#pragma once
// RGBA8 images to and from PNG files (libpng). Rows run top to bottom.
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

struct PngFile {
  static bool Write(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba,
                    std::string* error = nullptr);
  static bool Read(const std::string& path, int& width, int& height, std::vector<uint8_t>& rgba,
                   std::string* error = nullptr);
};

}  // namespace engine
