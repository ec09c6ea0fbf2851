/*
 * Keeps synthesized samples in one file per clip and makes them again whenever the file does not
 * fit. LoadOrMake drives it: PathFor gives the file, Key sums up what the samples depend on, Load
 * checks and reads, and on failure the recipe runs and Save rewrites the file. Folder and build
 * stamp are shared by all threads and are touched only under one mutex.
 */
#include "engine/audio/AudioClipCache.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>

#include "engine/core/CacheFile.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

constexpr char kMagic[8] = {'T', 'B', 'S', 'N', 'D', 'C', 'L', 'P'};

// Written to the file as raw bytes. The fields sit on their natural alignment, which makes 40
// bytes without padding; a change here needs a new FormatVersion.
struct Header {
  char magic[8];
  uint32_t version;
  uint32_t bytesPerSample;
  uint64_t key;
  uint64_t samples;
  uint64_t checksum;
};

struct Settings {
  std::mutex mutex;
  std::string folder, buildStamp;
};
Settings& State() {
  static Settings s;
  return s;
}

// Letters, digits, '_' and '-' only: a clip's name never leads out of the folder.
bool PlainName(const std::string& name) {
  // A refused name is no error: PathFor then returns an empty path and the clip is made by its
  // recipe each time. A name with a space in it is such a case.
  if (name.empty() || name.size() > 64) return false;
  for (char c : name)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-'))
      return false;
  return true;
}

uint64_t SampleChecksum(const std::vector<float>& s) {
  return CacheFile::Checksum(CacheFile::ChecksumSeed, s.data(), s.size() * sizeof(float));
}

}  // namespace

void AudioClipCache::SetFolder(std::string folder, std::string buildStamp) {
  std::lock_guard<std::mutex> lock(State().mutex);
  State().folder = std::move(folder);
  State().buildStamp = std::move(buildStamp);
}

std::string AudioClipCache::PathFor(const std::string& clipName) {
  std::lock_guard<std::mutex> lock(State().mutex);
  if (State().folder.empty() || !PlainName(clipName)) return {};
  return (std::filesystem::path(State().folder) / ("sound-" + clipName + ".clip")).string();
}

// The layout version and sample size are hashed too, so a change of format, inputs or build no
// longer matches a kept file.
uint64_t AudioClipCache::Key(const std::string& clipName, const std::string& inputs, const std::string& buildStamp) {
  uint64_t h = CacheFile::KeySeed;
  const uint32_t fixed[2] = {FormatVersion, static_cast<uint32_t>(sizeof(float))};
  h = CacheFile::Hash(h, fixed, sizeof fixed);
  h = CacheFile::Hash(h, clipName);
  h = CacheFile::Hash(h, inputs);
  return CacheFile::Hash(h, buildStamp);
}

AudioClipCache::LoadResult AudioClipCache::Load(const std::string& path, uint64_t key, std::vector<float>* out) {
  std::ifstream in;
  Header h{};
  if (const LoadResult r = CacheFile::OpenHeader(path, kMagic, FormatVersion, key, &in, &h); r != LoadResult::Loaded)
    return r;
  // The count is checked before memory is reserved for it, since a damaged one could ask for any
  // amount. The limit is 26,460,000 samples, about 106 MB.
  if (h.bytesPerSample != sizeof(float) || h.samples > MaxSamples) return LoadResult::Damaged;
  std::vector<float> samples(static_cast<size_t>(h.samples));
  if (!in.read(reinterpret_cast<char*>(samples.data()), static_cast<std::streamsize>(samples.size() * sizeof(float))))
    return LoadResult::Damaged;
  // Nothing may follow the samples: a longer file is not the one we wrote.
  if (in.peek() != std::char_traits<char>::eof()) return LoadResult::Damaged;
  // The caller's vector is filled only after this last check, so a failed load leaves it
  // untouched.
  if (SampleChecksum(samples) != h.checksum) return LoadResult::Damaged;
  *out = std::move(samples);
  return LoadResult::Loaded;
}

bool AudioClipCache::Save(const std::string& path, uint64_t key, const std::vector<float>& samples,
                          std::string* error) {
  Header h{};
  std::memcpy(h.magic, kMagic, sizeof kMagic);
  h.version = FormatVersion;
  h.bytesPerSample = sizeof(float);
  h.key = key;
  h.samples = samples.size();
  h.checksum = SampleChecksum(samples);
  return CacheFile::WriteWhole(path, {{&h, sizeof h}, {samples.data(), samples.size() * sizeof(float)}}, error);
}

std::vector<float> AudioClipCache::LoadOrMake(const std::string& clipName, const std::string& inputs,
                                              const std::function<std::vector<float>()>& make, Origin* origin) {
  // Set first, so that the early return without a path also reports Made.
  if (origin) *origin = Origin::Made;
  const std::string path = inputs.empty() ? std::string() : PathFor(clipName);
  if (path.empty()) return make();
  std::string stamp;
  {
    // Held just long enough to copy the stamp, so loading and synthesis on other threads are not
    // held up. PathFor locks the same mutex, which is not recursive, and so must stay outside this
    // block.
    std::lock_guard<std::mutex> lock(State().mutex);
    stamp = State().buildStamp;
  }
  const uint64_t key = Key(clipName, inputs, stamp);
  std::vector<float> samples;
  const LoadResult r = Load(path, key, &samples);
  if (r == LoadResult::Loaded) {
    if (origin) *origin = Origin::FromCache;
    return samples;
  }
  // Results other than Stale and Damaged, such as a file that is not there, count as plainly Made.
  if (origin) *origin = r == LoadResult::Stale ? Origin::RemadeStale : r == LoadResult::Damaged ? Origin::RemadeDamaged : Origin::Made;
  if (r == LoadResult::Damaged) Log::Message("Sound cache " + path + " is damaged; synthesizing the clip again");
  samples = make();
  std::string why;
  // A failed save costs only the synthesis next time; the samples are still returned.
  if (!Save(path, key, samples, &why)) Log::Message("Sound not cached: " + why);
  return samples;
}

}  // namespace engine
