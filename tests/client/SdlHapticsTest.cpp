// Desktop haptics without a rumbling controller (as on a build machine): every pattern still
// reaches the log, and taking up and giving back SDL's controller subsystem can be repeated.
#include <gtest/gtest.h>

#include <SDL.h>

#include "engine/core/Log.h"
#include "engine/platform/sdl/SdlHapticsService.h"

namespace {

using engine::HapticPattern;

TEST(SdlHapticsTest, WithoutAControllerPatternsFallBackToTheLog) {
  engine::Log::ClearRing();
  engine::SdlHapticsService h;
  h.Play(HapticPattern::MediumImpact);  // before Initialize: the log only
  h.Initialize();
  ASSERT_TRUE(h.IsInitialized());
  EXPECT_NE(SDL_WasInit(SDL_INIT_GAMECONTROLLER), 0u);
  if (h.HasController()) GTEST_SKIP() << "a controller with motors is connected: " << h.ControllerName();
  h.Play(HapticPattern::Success);
  h.Play(HapticPattern::Failure);
  h.Update();
  EXPECT_EQ(h.Fallback().Count(HapticPattern::MediumImpact), 1);
  EXPECT_EQ(h.Fallback().Count(HapticPattern::Success), 1);
  EXPECT_EQ(h.Fallback().Count(HapticPattern::Failure), 1);
  EXPECT_EQ(h.RumbleCount(), 0);
  EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Message, "Haptics: Success"));
  EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Message, "Haptics: Failure"));
}

TEST(SdlHapticsTest, InitializeAndReleaseCanBeRepeated) {
  const bool before = SDL_WasInit(SDL_INIT_GAMECONTROLLER) != 0;
  {
    engine::SdlHapticsService h;
    h.Initialize();
    h.Initialize();
    h.Release();
    EXPECT_FALSE(h.IsInitialized());
    EXPECT_FALSE(h.HasController());
    h.Release();
    h.Play(HapticPattern::LightImpact);  // released: the log only
    EXPECT_EQ(h.Fallback().Count(HapticPattern::LightImpact), 1);
    h.Initialize();
    EXPECT_TRUE(h.IsInitialized());
  }  // destroyed while taken up: gives the subsystem back
  EXPECT_EQ(SDL_WasInit(SDL_INIT_GAMECONTROLLER) != 0, before);
}

}  // namespace
