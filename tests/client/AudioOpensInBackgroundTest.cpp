// The sound device opens on a worker while the game boots: what is asked before it is open is kept
// and sounds once it is (each source's main clip, its last volume, the newest one-shots), a stop in
// between is kept too, and a device that cannot open, or a backend dropped while opening, loses
// nothing else and crashes nothing. Runs on SDL's dummy audio driver.
#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <thread>

#include "engine/audio/AudioClip.h"
#include "engine/audio/sdl/SdlMixerBackend.h"
#include "engine/core/Log.h"

using namespace engine;

namespace {

std::shared_ptr<AudioClip> Tone(const char* name, float seconds) {
  return AudioClip::Make(name, std::vector<float>(static_cast<size_t>(AudioClip::SampleRate * seconds), 0.2f));
}

// Polls until the device is open or about two seconds have passed.
bool PollUntilOpen(SdlMixerBackend& b) {
  for (int i = 0; i < 400 && b.IsOpening(); ++i) {
    b.Poll();
    if (b.IsOpening()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return b.IsOpen();
}

SdlMixerBackend::OpenOptions Dummy() {
  SdlMixerBackend::OpenOptions o;
  o.driver = "dummy";
  return o;
}

TEST(AudioOpensInBackground, WhatIsAskedBeforeTheDeviceIsOpenSoundsOnceItIs) {
  SdlMixerBackend backend;
  backend.OpenInBackground(Dummy());
  // The backend learns of the open only at a poll, so everything below is asked while opening.
  ASSERT_TRUE(backend.IsOpening());
  EXPECT_FALSE(backend.IsOpen());
  auto music = Tone("music", 3), other = Tone("other music", 3), effect = Tone("ding", 3);
  backend.PlayOnSource(1, music, 0.5f, true);
  backend.SetSourceVolume(1, 0.25f);
  backend.PlayOnSource(2, other, 1.0f, true);
  backend.StopSource(2);
  backend.PlayOneShot(effect, 1.0f);
  EXPECT_FALSE(backend.SourcePlaying(1));
  EXPECT_EQ(backend.WaitingSources(), 1u);

  ASSERT_TRUE(PollUntilOpen(backend)) << backend.Error();
  EXPECT_TRUE(backend.SourcePlaying(1)) << "the music asked for while opening";
  EXPECT_FALSE(backend.SourcePlaying(2)) << "stopped before the device was open";
  EXPECT_EQ(backend.OneShotsPlaying(), 1) << "the effect asked for while opening";
  EXPECT_EQ(backend.WaitingSources(), 0u);
  // From now on plays start at once.
  backend.PlayOnSource(2, other, 1.0f, false);
  EXPECT_TRUE(backend.SourcePlaying(2));
}

TEST(AudioOpensInBackground, OnlyAsManyEarlyOneShotsAsCanSoundTogetherAreKept) {
  SdlMixerBackend backend;
  backend.OpenInBackground(Dummy());
  auto effect = Tone("ding", 3);
  for (int i = 0; i < 3 * SdlMixerBackend::EffectChannels; ++i) backend.PlayOneShot(effect, 1.0f);
  ASSERT_TRUE(PollUntilOpen(backend)) << backend.Error();
  EXPECT_EQ(backend.OneShotsPlaying(), SdlMixerBackend::EffectChannels);
}

TEST(AudioOpensInBackground, ADriverWithoutADeviceFallsBackToTheDummyOneOrLeavesTheBackendSilent) {
  Log::SetEcho(false);
  Log::ClearRing();
  for (bool fallback : {true, false}) {
    SCOPED_TRACE(fallback ? "falls back" : "no fallback");
    SdlMixerBackend backend;
    SdlMixerBackend::OpenOptions o;
    o.driver = "no-such-driver";
    o.dummyWhenNoDevice = fallback;
    backend.OpenInBackground(o);
    auto music = Tone("music", 3);
    backend.PlayOnSource(4, music, 1.0f, true);
    backend.PlayOneShot(music, 1.0f);
    backend.FinishOpening();
    EXPECT_FALSE(backend.IsOpening());
    EXPECT_EQ(backend.IsOpen(), fallback);
    EXPECT_EQ(backend.SourcePlaying(4), fallback) << "kept while opening, heard only with a device";
    EXPECT_EQ(backend.WaitingSources(), 0u);
    if (fallback) {
      EXPECT_TRUE(Log::Contains(LogLevel::Warning, "No sound device"));
    } else {
      EXPECT_NE(backend.Error().find("no-such-driver"), std::string::npos) << backend.Error();
      EXPECT_TRUE(Log::Contains(LogLevel::Warning, "Audio is off"));
      EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u) << "a failed open leaves SDL's audio as it found it";
      backend.PlayOnSource(4, music, 1.0f, true);  // silent, and no crash
      backend.Poll();
      EXPECT_FALSE(backend.SourcePlaying(4));
    }
  }
  Log::SetEcho(true);
}

TEST(AudioOpensInBackground, ABackendDroppedWhileOpeningWaitsForTheWorkerAndLeavesAudioClosed) {
  for (int i = 0; i < 5; ++i) {
    SdlMixerBackend backend;
    backend.OpenInBackground(Dummy());
    backend.PlayOnSource(1, Tone("music", 1), 1.0f, true);
    backend.PlayOneShot(Tone("ding", 1), 1.0f);
  }
  EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
  SdlMixerBackend backend;
  EXPECT_TRUE(backend.Open(Dummy())) << backend.Error();
}

}  // namespace
