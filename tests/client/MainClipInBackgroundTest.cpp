// A source's main clip whose samples are not made yet is made on a worker: the play call returns at
// once, the clip starts sounding on a later poll once it is ready, and a stop or another play in
// between cancels that start. Runs on SDL's dummy audio driver.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "engine/audio/AudioClip.h"
#include "engine/audio/sdl/SdlMixerBackend.h"

using namespace engine;

namespace {

// A recipe that waits until the test lets it finish (or three seconds: a play that made the samples
// itself then fails the checks instead of hanging).
struct Gate {
  std::mutex m;
  std::condition_variable cv;
  bool open = false;
  bool started = false;
  void Open() {
    std::lock_guard<std::mutex> l(m);
    open = true;
    cv.notify_all();
  }
};

std::shared_ptr<AudioClip> GatedClip(const char* name, Gate& gate) {
  return AudioClip::MakeLazy(name, [&gate] {
    std::unique_lock<std::mutex> l(gate.m);
    gate.started = true;
    gate.cv.wait_for(l, std::chrono::seconds(3), [&] { return gate.open; });
    return std::vector<float>(AudioClip::SampleRate * 2, 0.25f);  // two seconds
  });
}

// Polls until `done` or about two seconds have passed.
template <class F>
bool PollUntil(SdlMixerBackend& b, F done) {
  for (int i = 0; i < 400; ++i) {
    b.Poll();
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

class MainClipInBackground : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_TRUE(backend.Open()) << backend.Error();
  }
  SdlMixerBackend backend;
};

TEST_F(MainClipInBackground, ThePlayReturnsAtOnceAndTheClipSoundsOnceMade) {
  Gate gate;
  auto clip = GatedClip("slow music", gate);
  backend.PlayOnSource(7, clip, 0.5f, true);
  // Still gated: had the play made the samples itself, it would never have returned.
  EXPECT_FALSE(clip->IsSynthesized());
  EXPECT_EQ(backend.WaitingSources(), 1u);
  backend.Poll();
  EXPECT_FALSE(backend.SourcePlaying(7)) << "nothing to play before the samples exist";
  gate.Open();
  EXPECT_TRUE(PollUntil(backend, [&] { return backend.SourcePlaying(7); }));
  EXPECT_EQ(backend.WaitingSources(), 0u);
  // Made once: the next play of the same clip starts at once.
  backend.StopSource(7);
  EXPECT_FALSE(backend.SourcePlaying(7));
  backend.PlayOnSource(7, clip, 0.5f, true);
  EXPECT_TRUE(backend.SourcePlaying(7));
}

TEST_F(MainClipInBackground, AStopOrAnotherPlayBeforeTheClipIsReadyCancelsItsStart) {
  struct Case {
    const char* what;
    bool stop;  // else a ready clip replaces the slow one
  };
  for (const Case& c : {Case{"stopped", true}, Case{"replaced", false}}) {
    SCOPED_TRACE(c.what);
    Gate gate;
    auto slow = GatedClip("slow music", gate);
    auto ready = AudioClip::Make("short", std::vector<float>(AudioClip::SampleRate / 10, 0.1f));
    backend.PlayOnSource(3, slow, 1.0f, true);
    if (c.stop) {
      backend.StopSource(3);
    } else {
      backend.PlayOnSource(3, ready, 1.0f, true);
      EXPECT_TRUE(backend.SourcePlaying(3)) << "a clip with samples starts at once";
    }
    gate.Open();
    ASSERT_TRUE(PollUntil(backend, [&] { return slow->IsSynthesized(); }));
    for (int i = 0; i < 5; ++i) backend.Poll();
    EXPECT_EQ(backend.WaitingSources(), 0u);
    EXPECT_EQ(backend.SourcePlaying(3), !c.stop) << "the slow clip never took the source over";
    backend.StopSource(3);
  }
}

}  // namespace
