// The device mixes in the clips' own format, so what a play puts into the mix is the clip's samples
// themselves, times the volume: nothing resampled or rounded to 16 bits, and a sample that strays
// outside [-1, 1] clipped before the volume, as a 16-bit copy would have had it. Read back from
// SDL_mixer's post-mix hook on SDL's dummy audio driver.
#include <gtest/gtest.h>

#include <SDL_mixer.h>

#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/sdl/SdlMixerBackend.h"

using namespace engine;

namespace {

struct Capture {
  std::mutex m;
  std::vector<float> mixed;

  static void Hook(void* self, Uint8* stream, int bytes) {
    auto* c = static_cast<Capture*>(self);
    const auto* s = reinterpret_cast<const float*>(stream);
    std::lock_guard<std::mutex> l(c->m);
    c->mixed.insert(c->mixed.end(), s, s + bytes / static_cast<int>(sizeof(float)));
  }

  // The mix from its first sound on, once `count` samples of it are in (or after about two seconds).
  std::vector<float> Sounding(size_t count) {
    for (int i = 0; i < 400; ++i) {
      {
        std::lock_guard<std::mutex> l(m);
        size_t first = 0;
        while (first < mixed.size() && mixed[first] == 0.0f) ++first;
        if (mixed.size() - first >= count)
          return std::vector<float>(mixed.begin() + static_cast<std::ptrdiff_t>(first),
                                    mixed.begin() + static_cast<std::ptrdiff_t>(first + count));
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return {};
  }
};

TEST(ClipSamplesReachTheMix, APlaySoundsTheClipsOwnSamplesTimesItsVolume) {
  // A clip whose every sample is non-zero (the mix's start is found by its first sound).
  std::vector<float> ramp;
  for (int i = 0; i < 3000; ++i) ramp.push_back(0.9f - 1.7f * static_cast<float>(i % 100) / 99.0f + 0.0001f);
  struct Case {
    const char* name;
    std::vector<float> samples;
    float volume;
    std::vector<float> heard;
  };
  std::vector<float> halfRamp;
  for (float s : ramp) halfRamp.push_back(s * 0.5f);
  const Case cases[] = {
      {"full volume: the samples exactly", ramp, 1.0f, ramp},
      {"half volume: each sample halved", ramp, 0.5f, halfRamp},
      {"out of range: clipped, then halved", {1.5f, -2.0f, 0.25f, 1.0f, -1.0f}, 0.5f, {0.5f, -0.5f, 0.125f, 0.5f, -0.5f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SdlMixerBackend backend;
    SdlMixerBackend::OpenOptions dummy;
    dummy.driver = "dummy";
    ASSERT_TRUE(backend.Open(dummy)) << backend.Error();
    EXPECT_EQ(backend.Description(), "44100 Hz, 1 channel");
    Capture capture;
    Mix_SetPostMix(&Capture::Hook, &capture);
    backend.PlayOneShot(AudioClip::Make(c.name, c.samples), c.volume);
    const std::vector<float> heard = capture.Sounding(c.heard.size());
    Mix_SetPostMix(nullptr, nullptr);
    backend.Close();
    ASSERT_EQ(heard.size(), c.heard.size()) << "the clip never sounded in full";
    for (size_t i = 0; i < heard.size(); ++i) ASSERT_FLOAT_EQ(heard[i], c.heard[i]) << "sample " << i;
  }
}

}  // namespace
