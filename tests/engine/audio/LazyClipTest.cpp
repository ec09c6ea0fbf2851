// Clips made from a recipe: named and numbered at once, synthesized once on the first call that needs
// the samples (from whichever thread asks first), with the samples an eager clip of the recipe has.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/Synth.h"

namespace {

using engine::AudioClip;

std::vector<float> Tone() {
  engine::Synth::Params p = engine::Synth::DefaultParams("blip");
  return engine::Synth::Generate("blip", p);
}

TEST(LazyClipTest, SamplesAreMadeOnFirstNeedAndOnlyOnce) {
  std::atomic<int> made{0};
  auto clip = AudioClip::MakeLazy("tap", [&] {
    ++made;
    return Tone();
  });
  auto eager = AudioClip::Make("tap", Tone());
  EXPECT_EQ(clip->Name(), "tap");
  EXPECT_NE(clip->Id(), eager->Id());
  EXPECT_FALSE(clip->IsSynthesized());
  EXPECT_EQ(made, 0) << "naming and numbering a clip does not synthesize it";

  EXPECT_EQ(clip->Length(), eager->Length());
  EXPECT_TRUE(clip->IsSynthesized());
  EXPECT_EQ(clip->Samples(), eager->Samples());
  EXPECT_EQ(clip->Peak(), eager->Peak());
  EXPECT_EQ(clip->ToInt16(), eager->ToInt16());
  EXPECT_EQ(made, 1);
}

TEST(LazyClipTest, ThreadsAskingAtOnceGetOneSynthesis) {
  std::atomic<int> made{0};
  auto clip = AudioClip::MakeLazy("chime", [&] {
    ++made;
    return Tone();
  });
  std::vector<std::thread> askers;
  std::vector<size_t> counts(4);
  for (int i = 0; i < 4; ++i) askers.emplace_back([&, i] { counts[i] = clip->SampleCount(); });
  for (auto& t : askers) t.join();
  EXPECT_EQ(made, 1);
  for (size_t n : counts) EXPECT_EQ(n, Tone().size());
}

}  // namespace
