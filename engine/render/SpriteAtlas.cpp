/*
 * Packs sprites into one grid picture with its mip chain and keeps the result in a checked cache
 * file. LoadOrBuild hashes the inputs into a key and tries the file; if that fails, BuildWith lays
 * out the slots, paints each sprite into its own and makes the mips, and Save writes them back.
 * Pixels end up either in levels_ or in the file named by file_, from which ReadBands fetches them
 * later. Drawing, file checks and size queries share AtlasSize and LevelSizes, so a change there
 * also alters which cached files are accepted.
 */
#include "engine/render/SpriteAtlas.h"

#include <algorithm>
#include <cstring>
#include <fstream>

#include "engine/core/CacheFile.h"
#include "engine/core/Log.h"
#include "engine/render/SpriteLibrary.h"

namespace engine {

namespace {

constexpr char kMagic[8] = {'T', 'B', 'S', 'P', 'A', 'T', 'L', 'S'};
// Rows per read when a file is only checked: a buffer of about 0.4 MB for a 1,664-pixel-wide atlas.
constexpr int kCheckRows = 64;
// The largest atlas side a file may claim; anything above is damage, not a picture.
constexpr uint32_t kMaxSide = 16384;

// Checksum of the pixels, so checking a cached atlas costs far less than drawing it.
uint64_t PixelHash(const std::vector<SpriteAtlas::Level>& levels) {
  // Each level's checksum seeds the next, so ReadBands has to take the levels in this same order
  // to reach the same value.
  uint64_t h = CacheFile::ChecksumSeed;
  for (const auto& l : levels) h = CacheFile::Checksum(h, l.rgba.data(), l.rgba.size());
  return h;
}

// Save writes this struct out as raw bytes, so its layout is the file format. The fields are
// ordered to need no padding on usual platforms: key starts at byte 16, payloadBytes at 32, and
// the whole is 48 bytes. A change here needs a new FormatVersion.
struct Header {
  char magic[8];
  uint32_t version;
  uint32_t levels;
  uint64_t key;
  uint32_t width, height;
  uint64_t payloadBytes;
  uint64_t payloadHash;
};

// The mip level sizes GL gives a w x h texture, down to 1 x 1.
std::vector<std::pair<int, int>> LevelSizes(int w, int h) {
  // Both sides are halved, rounding down, and a side that reaches 1 stays there: 1664 x 624 goes
  // through 104 x 39, 52 x 19 and 3 x 1 to 1 x 1, eleven levels in all.
  std::vector<std::pair<int, int>> out{{w, h}};
  while (w > 1 || h > 1) {
    w = std::max(1, w / 2);
    h = std::max(1, h / 2);
    out.emplace_back(w, h);
  }
  return out;
}

// Rows are rounded up and at least one, so even an empty list gives a picture with some height.
// For 23 names at 192 pixels, a slot is 192 + 2 * 8 = 208, the rows are (23 + 7) / 8 = 3, and the
// atlas is 1664 x 624.
std::pair<int, int> AtlasSize(size_t names, int spriteSize) {
  const int slot = spriteSize + 2 * SpriteAtlas::Pad;
  const int rows = static_cast<int>((names + SpriteAtlas::Columns - 1) / SpriteAtlas::Columns);
  return {slot * SpriteAtlas::Columns, slot * std::max(rows, 1)};
}

}  // namespace

// Slots fill left to right, then down, by position in names. The UVs cover the sprite without its
// gutter: in a 1664 x 624 atlas of 192-pixel sprites, index 9 is column 1, row 1, starts at pixel
// (216, 216) and gets u0 = 216 / 1664. A name listed twice keeps the later slot. BuildWith repeats
// this placement when it copies pixels, so the two must change together.
void SpriteAtlas::Layout(const std::vector<std::string>& names, int spriteSize) {
  names_ = names;
  spriteSize_ = spriteSize;
  slots_.clear();
  const auto [aw, ah] = AtlasSize(names.size(), spriteSize);
  const int slot = spriteSize + 2 * Pad;
  for (size_t i = 0; i < names.size(); ++i) {
    const int ox = static_cast<int>(i % Columns) * slot + Pad, oy = static_cast<int>(i / Columns) * slot + Pad;
    slots_[names[i]] = {static_cast<float>(ox) / static_cast<float>(aw), static_cast<float>(oy) / static_cast<float>(ah),
                        static_cast<float>(ox + spriteSize) / static_cast<float>(aw),
                        static_cast<float>(oy + spriteSize) / static_cast<float>(ah)};
  }
}

SpriteAtlas SpriteAtlas::Build(const std::vector<std::string>& names, int spriteSize) {
  return BuildWith(names, spriteSize, [&names](size_t i, int size, std::vector<uint8_t>& rgba) {
    return SpriteLibrary::Rasterize(names[i], size, rgba);
  });
}

namespace {
std::vector<std::string> NamesOf(const std::vector<SpriteLibrary::RegisteredSprite>& sprites) {
  std::vector<std::string> names;
  for (const auto& s : sprites) names.push_back(s.name);
  return names;
}
// A registered painter's bitmap, always size x size (a painter that gets it wrong draws nothing).
bool PaintRegistered(const SpriteLibrary::RegisteredSprite& s, int size, std::vector<uint8_t>& rgba) {
  if (!s.paint) return false;
  s.paint(size, rgba);
  const size_t bytes = static_cast<size_t>(size) * static_cast<size_t>(size) * 4;
  // BuildWith copies whole rows out of this buffer, so a bitmap that is too short would be read
  // past its end.
  if (rgba.size() != bytes) rgba.assign(bytes, 0);
  return true;
}
}  // namespace

SpriteAtlas SpriteAtlas::Build(const std::vector<SpriteLibrary::RegisteredSprite>& sprites, int spriteSize) {
  return BuildWith(NamesOf(sprites), spriteSize, [&sprites](size_t i, int size, std::vector<uint8_t>& rgba) {
    return PaintRegistered(sprites[i], size, rgba);
  });
}

SpriteAtlas SpriteAtlas::BuildWith(const std::vector<std::string>& names, int spriteSize, const PaintAt& paint) {
  SpriteAtlas a;
  a.Layout(names, spriteSize);
  const auto [aw, ah] = AtlasSize(names.size(), spriteSize);
  Level base;
  base.width = aw;
  base.height = ah;
  // The zero fill is what makes the gutters, the unused slots of the last row and any skipped
  // sprite transparent.
  base.rgba.assign(static_cast<size_t>(aw) * static_cast<size_t>(ah) * 4, 0);
  const int slot = spriteSize + 2 * Pad;
  const size_t row = static_cast<size_t>(spriteSize) * 4;
  // One buffer serves all the sprites, so a painter may find the previous sprite's bytes in it and
  // has to write every pixel itself.
  std::vector<uint8_t> px;
  for (size_t i = 0; i < names.size(); ++i) {
    if (!paint(i, spriteSize, px)) continue;
    const int ox = static_cast<int>(i % Columns) * slot + Pad, oy = static_cast<int>(i / Columns) * slot + Pad;
    for (int y = 0; y < spriteSize; ++y)
      std::memcpy(&base.rgba[(static_cast<size_t>(oy + y) * static_cast<size_t>(aw) + static_cast<size_t>(ox)) * 4],
                  &px[static_cast<size_t>(y) * row], row);
  }
  a.levels_.push_back(std::move(base));
  a.MakeMips();
  return a;
}

void SpriteAtlas::MakeMips() {
  const auto sizes = LevelSizes(levels_[0].width, levels_[0].height);
  for (size_t l = 1; l < sizes.size(); ++l) {
    // The push_back at the end of the loop may move the storage src points into, so the reference
    // is taken afresh for each level and not used after the push.
    const Level& src = levels_[l - 1];
    Level dst;
    dst.width = sizes[l].first;
    dst.height = sizes[l].second;
    dst.rgba.resize(static_cast<size_t>(dst.width) * static_cast<size_t>(dst.height) * 4);
    // Each texel averages the 2 x 2 block above it (premultiplied colours average correctly); an
    // odd last row or column of the level above is left out, a side of 1 repeats its texel.
    for (int y = 0; y < dst.height; ++y) {
      const int y0 = std::min(2 * y, src.height - 1), y1 = std::min(2 * y + 1, src.height - 1);
      for (int x = 0; x < dst.width; ++x) {
        const int x0 = std::min(2 * x, src.width - 1), x1 = std::min(2 * x + 1, src.width - 1);
        auto at = [&](int sx, int sy) {
          return &src.rgba[(static_cast<size_t>(sy) * static_cast<size_t>(src.width) + static_cast<size_t>(sx)) * 4];
        };
        const uint8_t *a = at(x0, y0), *b = at(x1, y0), *c = at(x0, y1), *d = at(x1, y1);
        uint8_t* o = &dst.rgba[(static_cast<size_t>(y) * static_cast<size_t>(dst.width) + static_cast<size_t>(x)) * 4];
        // The sum is an int, so four bytes cannot overflow it, and the + 2 rounds to nearest: 255,
        // 0, 0, 0 gives 257 / 4 = 64, where plain division would give 63.
        for (int k = 0; k < 4; ++k) o[k] = static_cast<uint8_t>((a[k] + b[k] + c[k] + d[k] + 2) / 4);
      }
    }
    levels_.push_back(std::move(dst));
  }
}

uint64_t SpriteAtlas::Key(const std::vector<std::string>& names, int spriteSize, const std::string& buildStamp,
                         const std::vector<std::string>& inputs) {
  uint64_t h = CacheFile::KeySeed;
  // Constants that shape the picture are part of the key, so after a change of Pad or Columns a
  // file with the old layout no longer matches.
  const uint32_t fixed[4] = {FormatVersion, static_cast<uint32_t>(spriteSize), static_cast<uint32_t>(Pad),
                             static_cast<uint32_t>(Columns)};
  h = CacheFile::Hash(h, fixed, sizeof fixed);
  // Terminators separate the strings, so no two lists hash the same run of bytes.
  for (size_t i = 0; i < names.size(); ++i) {
    h = CacheFile::Hash(h, names[i]);
    h = CacheFile::Hash(h, i < inputs.size() ? inputs[i] : std::string());
  }
  h = CacheFile::Hash(h, buildStamp.data(), buildStamp.size());
  return h;
}

const SpriteAtlas::Slot* SpriteAtlas::Find(const std::string& name) const {
  auto it = slots_.find(name);
  return it == slots_.end() ? nullptr : &it->second;
}

namespace {
// Opens a cache file and checks everything before its pixels: made for `key`, and sized as an atlas
// of these names at this size must be. On Loaded, `in` is at the first pixel.
CacheFile::LoadResult OpenPixels(const std::string& path, uint64_t key, size_t names, int spriteSize, std::ifstream* in,
                                 Header* outHeader, std::vector<std::pair<int, int>>* outSizes) {
  using LoadResult = CacheFile::LoadResult;
  Header& h = *outHeader;
  if (const LoadResult r = CacheFile::OpenHeader(path, kMagic, SpriteAtlas::FormatVersion, key, in, &h); r != LoadResult::Loaded)
    return r;
  const auto [aw, ah] = AtlasSize(names, spriteSize);
  // The expected size comes from the names and the sprite size, and the header must agree with it.
  // The level buffers are later sized from the expected values, so a damaged width never sets how
  // much memory is taken.
  if (h.width > kMaxSide || h.height > kMaxSide || static_cast<int>(h.width) != aw || static_cast<int>(h.height) != ah)
    return LoadResult::Damaged;
  *outSizes = LevelSizes(aw, ah);
  if (h.levels != outSizes->size()) return LoadResult::Damaged;
  uint64_t bytes = 0;
  for (auto [w, hh] : *outSizes) bytes += static_cast<uint64_t>(w) * static_cast<uint64_t>(hh) * 4;
  if (h.payloadBytes != bytes) return LoadResult::Damaged;
  return LoadResult::Loaded;
}
}  // namespace

SpriteAtlas::LoadResult SpriteAtlas::Load(const std::string& path, uint64_t key, const std::vector<std::string>& names,
                                          int spriteSize, SpriteAtlas* out) {
  std::ifstream in;
  Header h{};
  std::vector<std::pair<int, int>> sizes;
  if (const LoadResult r = OpenPixels(path, key, names.size(), spriteSize, &in, &h, &sizes); r != LoadResult::Loaded)
    return r;
  // Filled locally and moved to *out only after the last check, so a failed load leaves the
  // caller's atlas as it was.
  SpriteAtlas a;
  for (auto [w, hh] : sizes) {
    Level l;
    l.width = w;
    l.height = hh;
    l.rgba.resize(static_cast<size_t>(w) * static_cast<size_t>(hh) * 4);
    if (!in.read(reinterpret_cast<char*>(l.rgba.data()), static_cast<std::streamsize>(l.rgba.size())))
      return LoadResult::Damaged;
    a.levels_.push_back(std::move(l));
  }
  // Nothing may follow the pixels: a longer file is not the one we wrote.
  if (in.peek() != std::char_traits<char>::eof()) return LoadResult::Damaged;
  if (PixelHash(a.levels_) != h.payloadHash) return LoadResult::Damaged;
  a.Layout(names, spriteSize);
  *out = std::move(a);
  return LoadResult::Loaded;
}

SpriteAtlas::LoadResult SpriteAtlas::ReadBands(int bandRows, const std::function<void(const Band&)>& sink) const {
  if (file_.empty()) return LoadResult::Missing;
  std::ifstream in;
  Header h{};
  std::vector<std::pair<int, int>> sizes;
  if (const LoadResult r = OpenPixels(file_, key_, names_.size(), spriteSize_, &in, &h, &sizes); r != LoadResult::Loaded)
    return r;
  // Even: every band but a level's last is then a whole number of the checksum's 8-byte words, and
  // the checksum of the bands in turn is that of the whole level.
  bandRows = std::max(2, bandRows & ~1);
  std::vector<uint8_t> band;
  uint64_t sum = CacheFile::ChecksumSeed;
  for (size_t l = 0; l < sizes.size(); ++l) {
    const auto [w, hh] = sizes[l];
    const size_t rowBytes = static_cast<size_t>(w) * 4;
    for (int y = 0; y < hh; y += bandRows) {
      // The last band of a level may be shorter: 312 rows in bands of 64 come as four of 64 and
      // one of 56. A band never spans two levels, as their widths differ.
      const int rows = std::min(bandRows, hh - y);
      band.resize(rowBytes * static_cast<size_t>(rows));
      if (!in.read(reinterpret_cast<char*>(band.data()), static_cast<std::streamsize>(band.size())))
        return LoadResult::Damaged;
      sum = CacheFile::Checksum(sum, band.data(), band.size());
      sink({static_cast<int>(l), y, w, rows, band.data()});
    }
  }
  if (in.peek() != std::char_traits<char>::eof()) return LoadResult::Damaged;
  return sum == h.payloadHash ? LoadResult::Loaded : LoadResult::Damaged;
}

// Worked out from the names and sprite size rather than from levels_, which is empty while the
// pixels are in the file.
int SpriteAtlas::Width() const { return AtlasSize(names_.size(), spriteSize_).first; }
int SpriteAtlas::Height() const { return AtlasSize(names_.size(), spriteSize_).second; }
int SpriteAtlas::LevelCount() const { return static_cast<int>(LevelSizes(Width(), Height()).size()); }

// Drops the pixels and records the file as their place. The caller must know the file is good, or
// replace the atlas when it proves not to be, as LoadOrBuildWith does.
void SpriteAtlas::LeaveInFile(const std::string& path, uint64_t key) {
  levels_.clear();
  levels_.shrink_to_fit();
  file_ = path;
  key_ = key;
}

bool SpriteAtlas::Save(const std::string& path, uint64_t key, std::string* error) const {
  if (levels_.empty()) {
    if (error) *error = path + ": no atlas to write";
    return false;
  }
  Header h{};
  std::memcpy(h.magic, kMagic, sizeof kMagic);
  h.version = FormatVersion;
  h.levels = static_cast<uint32_t>(levels_.size());
  h.key = key;
  h.width = static_cast<uint32_t>(levels_[0].width);
  h.height = static_cast<uint32_t>(levels_[0].height);
  for (const Level& l : levels_) h.payloadBytes += l.rgba.size();
  h.payloadHash = PixelHash(levels_);
  // The parts only point at h and the level buffers, which outlive the WriteWhole call. Level 0
  // goes first, the order in which Load and ReadBands read.
  std::vector<CacheFile::Part> parts{{&h, sizeof h}};
  for (const Level& l : levels_) parts.push_back({l.rgba.data(), l.rgba.size()});
  return CacheFile::WriteWhole(path, parts, error);
}

SpriteAtlas SpriteAtlas::LoadOrBuild(const std::string& path, const std::string& buildStamp,
                                     const std::vector<std::string>& names, int spriteSize, Origin* origin,
                                     Pixels pixels) {
  return LoadOrBuildWith(path, Key(names, spriteSize, buildStamp), names, spriteSize,
                         [&names](size_t i, int size, std::vector<uint8_t>& rgba) {
                           return SpriteLibrary::Rasterize(names[i], size, rgba);
                         },
                         origin, pixels);
}

SpriteAtlas SpriteAtlas::LoadOrBuild(const std::string& path, const std::string& buildStamp,
                                     const std::vector<SpriteLibrary::RegisteredSprite>& sprites, int spriteSize,
                                     Origin* origin, Pixels pixels) {
  const std::vector<std::string> names = NamesOf(sprites);
  std::vector<std::string> inputs;
  bool known = true;
  for (const auto& s : sprites) {
    inputs.push_back(s.inputs);
    // One sprite without inputs turns the cache off for the whole atlas: its pixels could change
    // with no change in the key, and an old file would pass as current. The empty path below tells
    // LoadOrBuildWith so.
    known = known && !s.inputs.empty();
  }
  return LoadOrBuildWith(known ? path : std::string(), Key(names, spriteSize, buildStamp, inputs), names, spriteSize,
                         [&sprites](size_t i, int size, std::vector<uint8_t>& rgba) {
                           return PaintRegistered(sprites[i], size, rgba);
                         },
                         origin, pixels);
}

SpriteAtlas SpriteAtlas::LoadOrBuildWith(const std::string& path, uint64_t key, const std::vector<std::string>& names,
                                         int spriteSize, const PaintAt& paint, Origin* origin, Pixels pixels) {
  if (path.empty()) {
    if (origin) *origin = Origin::Built;
    return BuildWith(names, spriteSize, paint);
  }
  SpriteAtlas a;
  LoadResult r;
  if (pixels == Pixels::LeftInFile) {
    // The whole file is read and checked here, a band at a time, and nothing kept: damage is found
    // on this thread, and the upload's read comes from the system's file cache, not the disk.
    a.Layout(names, spriteSize);
    // ReadBands finds the file through file_ and key_, so this comes before the check. If the
    // check fails, the assignment from BuildWith below replaces the whole atlas, these fields
    // included.
    a.LeaveInFile(path, key);
    r = a.ReadBands(kCheckRows, [](const Band&) {});
  } else {
    r = Load(path, key, names, spriteSize, &a);
  }
  if (r == LoadResult::Loaded) {
    if (origin) *origin = Origin::FromCache;
    return a;
  }
  if (origin) *origin = r == LoadResult::Stale ? Origin::RebuiltStale : r == LoadResult::Damaged ? Origin::RebuiltDamaged : Origin::Built;
  if (r == LoadResult::Damaged) Log::Message("Sprite atlas cache " + path + " is damaged; drawing the sprites again");
  a = BuildWith(names, spriteSize, paint);
  std::string why;
  // The pixels are dropped only once the file holds them. After a failed Save they stay in memory
  // even when LeftInFile was asked for, so a caller has to look at PixelsInFile.
  if (!a.Save(path, key, &why)) Log::Message("Sprite atlas not cached: " + why);
  else if (pixels == Pixels::LeftInFile) a.LeaveInFile(path, key);
  return a;
}

}  // namespace engine
