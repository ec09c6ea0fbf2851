// Synthesized clips, the music loop, and sources that record what they play.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/MusicLoop.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/audio/Synth.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

using namespace engine;

namespace {

// Checks sounds by measuring their samples, and playback by what reaches a NullAudioBackend
// instead of a sound device. The synthesizer and music tests need no engine: they compare
// loudness, peaks, zero crossings and sample steps. The source tests step an Engine by hand at 60
// frames a second, so clip ends and recorded times follow from the number of frames. A play is
// then checked on two sides, in the source's own records and in the backend's counters and live
// volumes.
std::shared_ptr<AudioClip> MakeDefault(const std::string& kind) {
  return Synth::Make(kind, kind, Synth::DefaultParams(kind));
}

TEST(SynthTest, EverySoundIsAudibleBoundedAndEndsInSilence) {
  for (const std::string& kind : Synth::Names()) {
    // Silence would fail the loudness checks below.
    if (kind == "silence") continue;
    SCOPED_TRACE(kind);
    Synth::Params p = Synth::DefaultParams(kind);
    auto clip = Synth::Make(kind, kind, p);
    EXPECT_EQ(clip->Name(), kind);
    // Duration times sample rate need not be a whole number, so one sample of rounding is allowed.
    EXPECT_NEAR(static_cast<double>(clip->SampleCount()), p.duration * AudioClip::SampleRate, 1.0);
    EXPECT_GT(clip->Rms(), 0.02f);
    EXPECT_LE(clip->Peak(), 0.9f + 1e-6f);
    EXPECT_GT(clip->Peak(), 0.2f);
    for (float s : clip->Samples()) ASSERT_TRUE(std::isfinite(s));
    // A clip that stopped at a clearly nonzero value would end in an audible click.
    EXPECT_LT(std::fabs(clip->Samples().back()), 1e-3f);
  }
}

TEST(SynthTest, SoundsDifferFromOneAnother) {
  std::vector<std::shared_ptr<AudioClip>> clips;
  for (const std::string& kind : Synth::Names())
    if (kind != "silence") clips.push_back(MakeDefault(kind));
  for (size_t i = 0; i < clips.size(); ++i)
    for (size_t j = i + 1; j < clips.size(); ++j) {
      const auto& a = clips[i]->Samples();
      const auto& b = clips[j]->Samples();
      // The shorter clip is padded with zeros, so a difference in length counts as a difference in
      // sound.
      size_t n = std::max(a.size(), b.size());
      double diff = 0;
      for (size_t k = 0; k < n; ++k) {
        float x = k < a.size() ? a[k] : 0.0f, y = k < b.size() ? b[k] : 0.0f;
        diff += (x - y) * (x - y);
      }
      // The root mean square of the difference, so the limit does not depend on how long the clips
      // are.
      EXPECT_GT(std::sqrt(diff / static_cast<double>(n)), 0.02) << clips[i]->Name() << " vs " << clips[j]->Name();
    }
}

TEST(SynthTest, SameParametersSameSamplesAndPitchFollowsFrequency) {
  auto a = MakeDefault("noise_burst");
  auto b = MakeDefault("noise_burst");
  EXPECT_EQ(a->Samples(), b->Samples());
  Synth::Params p = Synth::DefaultParams("noise_burst");
  // Only the seed changes, so a difference in samples must come from the noise itself.
  p.seed = 99;
  EXPECT_NE(Synth::Make("n", "noise_burst", p)->Samples(), a->Samples());

  // A sine blip crosses zero twice per cycle.
  auto zeroCrossings = [](const std::vector<float>& s) {
    int n = 0;
    // Zero counts as not negative, so passing through an exact zero is counted once, not twice.
    for (size_t i = 1; i < s.size(); ++i)
      if ((s[i - 1] < 0) != (s[i] < 0)) ++n;
    return n;
  };
  Synth::Params lo{440, 0, 0.2f, 0.5f, Synth::Wave::Sine, 1};
  Synth::Params hi = lo;
  hi.frequency = 880;
  int zLo = zeroCrossings(Synth::Blip(lo)), zHi = zeroCrossings(Synth::Blip(hi));
  // 440 cycles a second for 0.2 seconds, crossing twice per cycle, gives 176; 166 to 186 passes.
  EXPECT_NEAR(zLo, 2 * 440 * 0.2, 10);
  // Measured against the lower blip's own count, so doubling the frequency must double the
  // crossings, to about 352.
  EXPECT_NEAR(zHi, 2 * zLo, 12);
}

TEST(SynthTest, UnknownKindFallsBackToABlipWithAWarning) {
  // Drops earlier messages, so the warning found below comes from this call.
  Log::ClearRing();
  auto clip = Synth::Make("btnTap", "kazoo", {});
  EXPECT_GT(clip->Rms(), 0.02f);
  EXPECT_TRUE(Log::Contains(LogLevel::Warning, "kazoo"));
  EXPECT_TRUE(Synth::IsKnown("coin_ding"));
  EXPECT_FALSE(Synth::IsKnown("kazoo"));
}

TEST(SynthTest, Int16ConversionClamps) {
  AudioClip c("c", {0.0f, 0.5f, -1.0f, 1.5f, -2.0f});
  // Full scale is 32767: 0.5 gives 16383.5, rounded to 16384, and 1.5 is held at 32767. The
  // negative side stops at -32767, so -2.0 does not reach -32768 or wrap round.
  EXPECT_EQ(c.ToInt16(), (std::vector<int16_t>{0, 16384, -32767, 32767, -32767}));
}

TEST(MusicLoopTest, LoopsSeamlesslyWithinItsLength) {
  auto clip = MusicLoop::Generate("music");
  EXPECT_GE(clip->Length(), 8.0f);
  EXPECT_LE(clip->Length(), 16.0f);
  EXPECT_NEAR(clip->Peak(), 0.5f, 1e-4f);
  EXPECT_GT(clip->Rms(), 0.05f);
  // The step from the last sample back to the first is no bigger than steps inside the clip.
  const auto& s = clip->Samples();
  float maxStep = 0;
  for (size_t i = 1; i < s.size(); ++i) maxStep = std::max(maxStep, std::fabs(s[i] - s[i - 1]));
  // When the clip repeats, its first sample follows its last, so a larger jump there would be
  // heard as a click on each pass.
  EXPECT_LE(std::fabs(s.front() - s.back()), maxStep);
  // Every bar has sound in it (no gaps in the loop).
  size_t bar = s.size() / 8;
  for (size_t b = 0; b < 8; ++b) {
    double sum = 0;
    for (size_t i = b * bar; i < (b + 1) * bar; ++i) sum += s[i] * s[i];
    EXPECT_GT(std::sqrt(sum / static_cast<double>(bar)), 0.03) << "bar " << b;
  }
}

class AudioSourceTest : public ::testing::Test {
 protected:
  AudioSourceTest() {
    auto backend = std::make_unique<NullAudioBackend>();
    // The raw pointer is taken before the move hands ownership to the AudioSystem. It is valid
    // only while the engine keeps this backend.
    null = backend.get();
    engine.GetSystem<AudioSystem>().SetBackend(std::move(backend));
    source = GameObject::Create("sound")->AddComponent<AudioSource>();
    ding = MakeDefault("coin_ding");
  }
  // One frame of exactly 1/60 second, so 30 calls make half a second.
  void Frame() { engine.Step(1.0f / 60.0f); }
  Engine engine;
  NullAudioBackend* null = nullptr;
  AudioSource* source = nullptr;
  std::shared_ptr<AudioClip> ding;
};

TEST_F(AudioSourceTest, OneShotsAreRecordedWithVolumeAndTimes) {
  // Moves both clocks and the frame number off zero, so the record is shown to hold the time of
  // the play.
  for (int i = 0; i < 30; ++i) Frame();
  source->SetVolume(0.5f);
  source->PlayOneShot(ding, 0.8f);
  ASSERT_EQ(source->Plays().size(), 1u);
  const AudioPlayRecord& r = source->Plays().front();
  EXPECT_EQ(r.clip, "coin_ding");
  // The source's volume times the play's own scale: 0.5 * 0.8 = 0.4. The backend must be given the
  // same product.
  EXPECT_FLOAT_EQ(r.volume, 0.4f);
  EXPECT_TRUE(r.oneShot);
  EXPECT_NEAR(r.gameTime, 0.5, 1e-6);
  EXPECT_NEAR(r.realTime, 0.5, 1e-6);
  EXPECT_EQ(r.frame, 30u);
  EXPECT_EQ(null->oneShots, 1);
  EXPECT_FLOAT_EQ(null->lastVolume, 0.4f);
  source->PlayOneShot(ding);
  EXPECT_EQ(source->CountPlays("coin_ding"), 2u);
}

TEST_F(AudioSourceTest, GameTimeStopsWhilePausedButPlaysStillHappen) {
  Frame();
  engine.SetTimeScale(0);
  for (int i = 0; i < 60; ++i) Frame();
  source->PlayOneShot(ding);
  // Only the first frame advanced game time, which stays at 1/60 second, while real time counts
  // all 61 frames.
  EXPECT_NEAR(source->LastPlay()->gameTime, 1.0 / 60.0, 1e-6);
  EXPECT_NEAR(source->LastPlay()->realTime, 61.0 / 60.0, 1e-6);
}

TEST_F(AudioSourceTest, DisabledOrInactiveSourcesPlayNothing) {
  source->SetEnabled(false);
  source->PlayOneShot(ding);
  // Enabled again before the object is deactivated, so each cause is tested alone.
  source->SetEnabled(true);
  source->GetGameObject().SetActive(false);
  source->PlayOneShot(ding);
  source->GetGameObject().SetActive(true);
  source->PlayOneShot(nullptr);  // a missing clip
  EXPECT_EQ(source->PlayCount(), 0u);
  EXPECT_EQ(null->oneShots, 0);
  // A normal play afterwards shows that the refused ones left the source usable.
  source->PlayOneShot(ding);
  EXPECT_EQ(source->PlayCount(), 1u);
}

TEST_F(AudioSourceTest, MusicLoopsUntilTheSourceIsSwitchedOff) {
  source->clip = MusicLoop::Generate("music");
  source->loop = true;
  source->playOnAwake = true;
  source->SetVolume(0.6f);
  source->Play();
  EXPECT_TRUE(source->IsPlaying());
  // Indexing sources with a missing key would add an entry, so its presence is asserted before the
  // volume is read.
  ASSERT_EQ(null->sources.count(source->InstanceId()), 1u);
  EXPECT_FLOAT_EQ(null->sources[source->InstanceId()], 0.6f);
  EXPECT_TRUE(source->LastPlay()->loop);
  EXPECT_FALSE(source->LastPlay()->oneShot);

  engine.GetSystem<AudioSystem>().SetMasterVolume(0.5f);
  // A change of master volume must reach a sound that is already playing: 0.6 * 0.5 = 0.3, without
  // another Play.
  EXPECT_FLOAT_EQ(null->sources[source->InstanceId()], 0.3f);
  source->SetVolume(1.0f);
  EXPECT_FLOAT_EQ(null->sources[source->InstanceId()], 0.5f);

  // The sound setting off disables the source: the music stops; on again, it starts over.
  source->SetEnabled(false);
  EXPECT_FALSE(source->IsPlaying());
  EXPECT_EQ(null->sources.count(source->InstanceId()), 0u);
  source->SetEnabled(true);
  EXPECT_TRUE(source->IsPlaying());
  // Starting over counts as a second play, though the test called Play once.
  EXPECT_EQ(source->CountPlays("music"), 2u);
  source->Stop();
  EXPECT_TRUE(null->sources.empty());
}

TEST_F(AudioSourceTest, SingleMainClipEndsAfterItsLength) {
  source->clip = ding;
  source->Play();
  EXPECT_TRUE(source->IsPlaying());
  // Half a second of frames is longer than the ding, and with no loop set the source must stop by
  // itself.
  for (int i = 0; i < 30; ++i) Frame();
  EXPECT_FALSE(source->IsPlaying());
}

TEST_F(AudioSourceTest, RecordsKeepTheNewestAndCountAll) {
  for (size_t i = 0; i < AudioSource::MaxRecords + 10; ++i) source->PlayOneShot(ding);
  EXPECT_EQ(source->Plays().size(), AudioSource::MaxRecords);
  // Ten plays more than the list can hold: the list stays at MaxRecords while the count goes on,
  // so the count cannot be taken from the list's size.
  EXPECT_EQ(source->PlayCount(), AudioSource::MaxRecords + 10);
}

}  // namespace
