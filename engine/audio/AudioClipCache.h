#pragma once
// Synthesized clips kept between runs, so a later start plays its music and effects from a file
// instead of synthesizing them again (the music alone takes about 80 ms of a core).
//
// One file per clip, <folder>/sound-<clip name>.clip, keyed by a hash of the clip's name, its
// recipe's inputs (what the samples depend on besides the code) and the build stamp (the code):
// a file for other inputs, a truncated or damaged one, is never used; the clip is then synthesized
// again and the file rewritten. A folder that cannot be written only means nothing is kept.
//
// The folder is process-wide and empty unless the client sets one: the headless runner keeps no
// files (and synthesizes nothing it does not play).
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/CacheFile.h"

namespace engine {

class AudioClipCache {
 public:
  // Bumped whenever the file layout changes.
  static constexpr uint32_t FormatVersion = 1;
  // The longest clip a file may claim (ten minutes); anything longer is damage.
  static constexpr uint64_t MaxSamples = 10ull * 60 * 44100;

  // Empty folder: nothing kept. Safe to call while clips are being made on other threads.
  static void SetFolder(std::string folder, std::string buildStamp);

  // The file of a clip; empty without a folder or for a name that is not a plain file name.
  static std::string PathFor(const std::string& clipName);
  static uint64_t Key(const std::string& clipName, const std::string& inputs, const std::string& buildStamp);

  using LoadResult = CacheFile::LoadResult;
  static LoadResult Load(const std::string& path, uint64_t key, std::vector<float>* out);
  static bool Save(const std::string& path, uint64_t key, const std::vector<float>& samples, std::string* error);

  // How LoadOrMake came by the samples.
  enum class Origin { Made, FromCache, RemadeStale, RemadeDamaged };
  // The kept samples when the file is good for these inputs; else `make`'s, kept for next time.
  // Empty inputs (not known) or no folder: `make`'s, nothing kept.
  static std::vector<float> LoadOrMake(const std::string& clipName, const std::string& inputs,
                                       const std::function<std::vector<float>()>& make, Origin* origin = nullptr);
};

}  // namespace engine
