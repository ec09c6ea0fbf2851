/*
 * Saves through libpng's row-by-row writer and loads through its simplified png_image interface.
 * Both directions return false on failure and put the reason in the error string if the caller
 * gave one.
 */
#include "engine/render/gl/PngFile.h"

#include <png.h>

#include <cstdio>
#include <cstdlib>

namespace engine {

bool PngFile::Write(const std::string& path, int w, int h, const std::vector<uint8_t>& rgba, std::string* error) {
  // The product is taken in size_t so large sizes do not overflow int; bytes beyond w * h * 4 are
  // ignored.
  if (w <= 0 || h <= 0 || rgba.size() < static_cast<size_t>(w) * static_cast<size_t>(h) * 4) {
    if (error) *error = "bad image size";
    return false;
  }
  // Write beside the target and rename, so a reader never sees half a file.
  std::string tmp = path + ".tmp";
  FILE* f = std::fopen(tmp.c_str(), "wb");
  if (!f) {
    if (error) *error = "cannot open " + tmp;
    return false;
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // libpng reports errors by jumping back to this setjmp, so this cleanup also serves failures in
  // the header, row and end calls below.
  if (!png || !info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    std::remove(tmp.c_str());
    if (error) *error = "libpng failed writing " + path;
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), 8, PNG_COLOR_TYPE_RGBA,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_compression_level(png, 3);
  png_write_info(png, info);
  for (int y = 0; y < h; ++y)
    png_write_row(png, const_cast<png_bytep>(rgba.data() + static_cast<size_t>(y) * static_cast<size_t>(w) * 4));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // Closing flushes the last buffered bytes, so it has to succeed before the rename replaces the
  // target.
  if (std::fclose(f) != 0 || std::rename(tmp.c_str(), path.c_str()) != 0) {
    std::remove(tmp.c_str());
    if (error) *error = "cannot finish " + path;
    return false;
  }
  return true;
}

bool PngFile::Read(const std::string& path, int& w, int& h, std::vector<uint8_t>& rgba, std::string* error) {
  png_image img{};
  img.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&img, path.c_str())) {
    if (error) *error = std::string("cannot read ") + path + ": " + img.message;
    return false;
  }
  img.format = PNG_FORMAT_RGBA;
  // The size macro depends on the format, which must therefore be set first. If decoding then
  // fails, rgba has already been resized while w and h are untouched.
  rgba.resize(PNG_IMAGE_SIZE(img));
  if (!png_image_finish_read(&img, nullptr, rgba.data(), 0, nullptr)) {
    if (error) *error = std::string("cannot decode ") + path + ": " + img.message;
    png_image_free(&img);
    return false;
  }
  w = static_cast<int>(img.width);
  h = static_cast<int>(img.height);
  return true;
}

}  // namespace engine
