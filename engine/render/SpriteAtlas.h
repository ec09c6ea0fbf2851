#pragma once
// The UI's sprite atlas: every procedural sprite in one premultiplied RGBA8 picture, each in its own
// slot with a gutter, plus the whole mip chain (2x2 box filter), all made on the CPU so the GL side
// only uploads it.
//
// Rasterising the sprites is one of the larger costs of the client's start, and the pixels depend
// only on the drawing code, the sprite size and the list of names. So the atlas can be kept in a
// cache file, keyed by a hash of those inputs (the caller's build stamp stands for the code): a
// file made for other inputs, or one that is truncated or damaged, is never used; the atlas is then
// built again and the file rewritten. A cache that cannot be written only means no cache.
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/CacheFile.h"
#include "engine/render/SpriteLibrary.h"

namespace engine {

class SpriteAtlas {
 public:
  // Pixels of transparent gutter around each sprite, so the mip levels do not bleed into the next.
  static constexpr int Pad = 8;
  static constexpr int Columns = 8;
  // Bumped whenever the file layout or the way the atlas is made changes.
  static constexpr uint32_t FormatVersion = 2;

  struct Slot {
    float u0, v0, u1, v1;
  };
  struct Level {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  // rows top to bottom
  };

  // How LoadOrBuild came by the atlas.
  enum class Origin { Built, FromCache, RebuiltStale, RebuiltDamaged };

  // Rasterises every name (SpriteLibrary) at spriteSize pixels and makes the mip chain.
  static SpriteAtlas Build(const std::vector<std::string>& names, int spriteSize);
  // The same from copies of a game's registered painters (on any thread: it reads nothing shared).
  static SpriteAtlas Build(const std::vector<SpriteLibrary::RegisteredSprite>& sprites, int spriteSize);
  // Hash of everything the pixels depend on: with `inputs`, what each name's painter draws from
  // (by position; built-in sprites depend on the code alone).
  static uint64_t Key(const std::vector<std::string>& names, int spriteSize, const std::string& buildStamp,
                      const std::vector<std::string>& inputs = {});

  // Reads the cache file into *out when it was made for `key` (and these names and size) and is
  // whole. Missing when there is no readable file, Stale when it was made for other inputs, Damaged
  // when it is truncated or its pixels do not match their checksum.
  using LoadResult = CacheFile::LoadResult;
  static LoadResult Load(const std::string& path, uint64_t key, const std::vector<std::string>& names,
                         int spriteSize, SpriteAtlas* out);
  // Writes the file whole or not at all (a temporary file renamed over it). false with the reason.
  bool Save(const std::string& path, uint64_t key, std::string* error) const;

  // Where LoadOrBuild leaves the pixels.
  enum class Pixels {
    InMemory,  // in Levels()
    // In the cache file, when it is good or was just written (Levels() empty, PixelsInFile()); in
    // memory when there is no such file. For a GPU upload through ReadBands: a driver makes the
    // texture's storage whole (llvmpipe zeroes it) before the first pixel goes in, so an atlas held
    // in memory beside it is the atlas twice over, 5.5 MB more at that moment.
    LeftInFile,
  };
  // The cache file when it is usable, else a fresh build, written back to the file. An empty path
  // builds without a cache. With Pixels::LeftInFile a file is checked whole, its pixels read through
  // a small buffer and not kept.
  static SpriteAtlas LoadOrBuild(const std::string& path, const std::string& buildStamp,
                                 const std::vector<std::string>& names, int spriteSize, Origin* origin = nullptr,
                                 Pixels pixels = Pixels::InMemory);
  // The same for registered painters; never cached when one of them does not name its inputs.
  static SpriteAtlas LoadOrBuild(const std::string& path, const std::string& buildStamp,
                                 const std::vector<SpriteLibrary::RegisteredSprite>& sprites, int spriteSize,
                                 Origin* origin = nullptr, Pixels pixels = Pixels::InMemory);

  // Rows [y, y + rows) of mip level `level`, `width` pixels wide (valid during the call only).
  struct Band {
    int level, y, width, rows;
    const uint8_t* rgba;
  };
  bool PixelsInFile() const { return !file_.empty(); }
  // The pixels left in the cache file, every level top to bottom in bands of at most `bandRows`
  // rows (rounded down to even, at least 2), read through one buffer of that size. Checked as Load
  // checks a file, the checksum once the last band is handed over: anything but Loaded (the file
  // gone, rewritten or damaged since) means the bands were not this atlas. Missing when the pixels
  // are not in a file.
  LoadResult ReadBands(int bandRows, const std::function<void(const Band&)>& sink) const;

  const std::vector<std::string>& Names() const { return names_; }
  const std::vector<Level>& Levels() const { return levels_; }
  // The size of level 0 and the number of levels, wherever the pixels are.
  int Width() const;
  int Height() const;
  int LevelCount() const;
  // The slot of a name; nullptr for one not in the atlas.
  const Slot* Find(const std::string& name) const;

 private:
  using PaintAt = std::function<bool(size_t index, int size, std::vector<uint8_t>& rgba)>;
  static SpriteAtlas BuildWith(const std::vector<std::string>& names, int spriteSize, const PaintAt& paint);
  static SpriteAtlas LoadOrBuildWith(const std::string& path, uint64_t key, const std::vector<std::string>& names,
                                     int spriteSize, const PaintAt& paint, Origin* origin, Pixels pixels);
  void Layout(const std::vector<std::string>& names, int spriteSize);
  void LeaveInFile(const std::string& path, uint64_t key);
  void MakeMips();

  std::vector<std::string> names_;
  std::unordered_map<std::string, Slot> slots_;
  std::vector<Level> levels_;
  int spriteSize_ = 0;
  std::string file_;  // where the pixels are when not in levels_, and the key they were cached by
  uint64_t key_ = 0;
};

}  // namespace engine
