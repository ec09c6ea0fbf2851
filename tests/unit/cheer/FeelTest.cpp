// Haptics and sound: the setting checks, the coin rate limit, and which clip each play uses.
#include <memory>

#include "CheerFixture.h"
#include "cheer/SoundController.h"
#include "cheer/VibrateController.h"
#include "engine/audio/AudioSource.h"
#include "engine/platform/HapticsService.h"
#include "engine/platform/LocalHapticsService.h"

using engine::HapticPattern;
using Corvane::GameSettings;

namespace {

// Puts a local haptics service in place of the real one, so that tests can count which patterns
// were played.
class FeelTest : public CheerTest {
 protected:
  void SetUp() override {
    CheerTest::SetUp();
    // VibrateController is used through static calls, so its state would outlive a test. It is
    // reset before and after each one.
    VibrateController::ResetForTests();
    engine::HapticsService::SetInstance(&haptics);
  }
  void TearDown() override {
    // The service is a member of this fixture, so the global pointer must be cleared before the
    // fixture is destroyed, or it would dangle.
    engine::HapticsService::SetInstance(nullptr);
    VibrateController::ResetForTests();
    CheerTest::TearDown();
  }
  engine::LocalHapticsService haptics;
};

}  // namespace

TEST_F(FeelTest, EachEventPlaysItsPatternOnlyWithVibrationOn) {
  VibrateController::VibrateStart();
  EXPECT_TRUE(haptics.IsInitialized());  // taken up on first use, the setting being on
  VibrateController::VibrateJump();
  VibrateController::VibrateFlip();
  VibrateController::VibrateSeparatedJumpIn();
  VibrateController::VibrateThrowAway();
  VibrateController::VibrateStack();
  VibrateController::VibrateCrash();
  // The counts add up to 2 + 3 + 1 + 1 = 7, one pattern for each of the seven calls above.
  EXPECT_EQ(haptics.Count(HapticPattern::MediumImpact), 2);
  EXPECT_EQ(haptics.Count(HapticPattern::Success), 3);
  EXPECT_EQ(haptics.Count(HapticPattern::LightImpact), 1);
  EXPECT_EQ(haptics.Count(HapticPattern::Failure), 1);

  GameSettings::SetSetting(GameSettings::Setting::Vibration, false);
  // Changing the setting is followed by this call, which makes the controller act on it: switching
  // off releases the service once.
  VibrateController::OnVibrationSettingsChanged();
  EXPECT_FALSE(VibrateController::IsInitialised());
  EXPECT_FALSE(haptics.IsInitialized());
  EXPECT_EQ(haptics.ReleaseCount(), 1);
  VibrateController::VibrateCrash();
  VibrateController::VibrateCoin();
  EXPECT_EQ(haptics.Count(HapticPattern::Failure), 1);
  EXPECT_EQ(haptics.Count(HapticPattern::LightImpact), 1);

  // Switching it back on buzzes once at once.
  GameSettings::SetSetting(GameSettings::Setting::Vibration, true);
  VibrateController::OnVibrationSettingsChanged();
  EXPECT_TRUE(VibrateController::IsInitialised());
  EXPECT_TRUE(haptics.IsInitialized());
  // The two from the first part plus the buzz for switching on make 3.
  EXPECT_EQ(haptics.Count(HapticPattern::MediumImpact), 3);
}

// The calls come at 0, 0.1, 0.2 and about 0.267 s, and only the first and last buzz. A refused
// call must not restart the wait, or the last one, just 0.067 s after the third, would be refused
// too.
TEST_F(FeelTest, CoinsBuzzAtMostOnceAQuarterSecondOfRealTime) {
  VibrateController::VibrateCoin();
  Step(6);  // 0.1 s
  VibrateController::VibrateCoin();
  Step(6);  // 0.2 s
  VibrateController::VibrateCoin();
  EXPECT_EQ(haptics.Count(HapticPattern::LightImpact), 1);
  Step(4);  // 0.267 s after the first
  VibrateController::VibrateCoin();
  EXPECT_EQ(haptics.Count(HapticPattern::LightImpact), 2);
}

TEST_F(FeelTest, SoundPlaysNamedClipsOnTheEffectsSourceAndFollowsTheSetting) {
  // Created inactive, so both audio sources are wired up before the controller becomes active.
  engine::GameObject* go = engine::GameObject::Create("Sound", nullptr, false);
  auto* sound = go->AddComponent<SoundController>();
  auto* music = engine::GameObject::Create("Music", &go->GetTransform())->AddComponent<engine::AudioSource>();
  auto* clips = engine::GameObject::Create("Clips", &go->GetTransform())->AddComponent<engine::AudioSource>();
  sound->musicSource.Reset(music);
  sound->clipSource.Reset(clips);
  go->SetActive(true);

  sound->PlayCoinEat();
  // The flag picks the clip: false plays "stack", true plays "stackWin".
  sound->PlayStack(false);
  sound->PlayStack(true);
  sound->PlayRun();  // plays nothing
  sound->PlayWinFirework(0.3f);
  EXPECT_EQ(clips->CountPlays("coinEat"), 1u);
  EXPECT_EQ(clips->CountPlays("stack"), 1u);
  EXPECT_EQ(clips->CountPlays("stackWin"), 1u);
  ASSERT_NE(clips->LastPlay(), nullptr);
  EXPECT_EQ(clips->LastPlay()->clip, "winFirework");
  EXPECT_NEAR(clips->LastPlay()->volume, 0.3f, 1e-6f);
  // Five calls give four entries, since PlayRun adds none. The first entry is the coin, played at
  // a scale of 0.8.
  ASSERT_EQ(sound->plays.size(), 4u);
  EXPECT_FLOAT_EQ(sound->plays[0].volumeScale, 0.8f);

  GameSettings::SetSetting(GameSettings::Setting::Sound, false);
  sound->OnSoundSettingsChanged();
  EXPECT_FALSE(music->Enabled());
  EXPECT_FALSE(clips->Enabled());
  // With sound off, the request must not reach the clip source at all.
  sound->PlayCrash();
  EXPECT_EQ(clips->CountPlays("crash"), 0u);

  GameSettings::SetSetting(GameSettings::Setting::Sound, true);
  sound->OnSoundSettingsChanged();
  EXPECT_TRUE(music->Enabled());
  EXPECT_TRUE(clips->Enabled());
  // Switching sound back on plays one tap, so the player hears the change.
  EXPECT_EQ(clips->CountPlays("btnTap"), 1u);
}

TEST(SoundClips, EverySoundTableNameHasAClipAndUnknownNamesHaveNone) {
  // With the shipped sound table or without it, every name plays something.
  for (const char* name : {"btnTap", "coinRun", "ding", "positive", "negative", "swipeHeavy", "buy", "coinEat",
                           "coinChestEat", "footstep", "jump", "flipOne", "flipJump", "trampoline", "crystalShatter",
                           "hitCushion", "swingIn", "swingOut", "cannonIn", "cannonGood", "cannonBad", "crash",
                           "stack", "stackWin", "winDrumRoll", "winBoom", "winFlip", "winFinal", "winFirework"}) {
    auto clip = SoundController::GetClip(name);
    // Ends the test at the first name without a clip, before the pointer is used below.
    ASSERT_NE(clip, nullptr) << name;
    EXPECT_EQ(clip->Name(), name);
    EXPECT_GT(clip->SampleCount(), 0u);
  }
  EXPECT_EQ(SoundController::GetClip("nope"), nullptr);
}
