// Notifications planning and its gate, the publisher bridge's music pause and banner, ads
// placements, and the small rules of the screens.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "FlowFixture.h"
#include "economy/GamePrefs.h"
#include "services/AdsCore.h"
#include "services/QuillManager.h"
#include "ui/CoinCorner.h"
#include "ui/DailyCoinPopup.h"
#include "ui/StackResult.h"

namespace {

class Notifications : public FlowTest {
 protected:
  // Stores level index 1, the value at which the gate opens, then runs the request routine for
  // three frames, enough for the check and the extra frame after it. The ASSERT leaves only this
  // helper when it fails, so the calling test still goes on. Init runs as the callback and the
  // channel it sets up is what the plans below use.
  void Authorize() {
    GamePrefs::SetLastFinishedLevel(1);
    owner = engine::GameObject::Create("Owner")->AddComponent<Owner>();
    owner->StartRoutine(NotificationsCore::RequestAuthorization([] { NotificationsCore::Init(); }));
    Step(3);
    ASSERT_TRUE(NotificationsCore::authorizationPassed);
  }
  Owner* owner = nullptr;
};

// Signed difference in minutes, positive when b is the later time. Both times are read as wall
// time, so a plan for the same hour tomorrow is 1440 minutes away.
double MinutesBetween(const engine::LocalDateTime& a, const engine::LocalDateTime& b) {
  return (b.WallSeconds() - a.WallSeconds()) / 60.0;
}
}  // namespace

TEST_F(Notifications, GateWaitsForTwoWonLevelsAndAFarEnoughLevel) {
  bool passed = false;
  owner = engine::GameObject::Create("Owner")->AddComponent<Owner>();
  bool gameOk = false;
  // The gate captures the local by reference, so setting gameOk later changes what the already
  // running routine sees.
  NotificationsCore::gameGate = [&] { return gameOk; };
  owner->StartRoutine(NotificationsCore::RequestAuthorization([&] { passed = true; }));
  // Index 0 means one won level. Ten frames with it must not open the gate, and index 1 alone must
  // not either while gameOk is false.
  GamePrefs::SetLastFinishedLevel(0);
  Step(10);
  NotificationsCore::ScheduleDailyCoinNoti();
  EXPECT_TRUE(notifications->Scheduled().empty()) << "nothing is planned before the gate";
  GamePrefs::SetLastFinishedLevel(1);
  Step(10);
  EXPECT_FALSE(passed) << "the game controller's level is not far enough";
  gameOk = true;
  // The first step lets the routine find both conditions met, and the callback comes in the second
  // step.
  Step(1);
  EXPECT_FALSE(passed) << "one more frame after the gate";
  Step(1);
  EXPECT_TRUE(passed);
  EXPECT_TRUE(NotificationsCore::authorizationPassed);
}

TEST_F(Notifications, PlansSevenDailyCoinRemindersAndOneComeBack) {
  Authorize();
  ASSERT_EQ(notifications->Channels().size(), 1u);
  EXPECT_EQ(notifications->Channels()[0].id, "generic");
  EXPECT_FALSE(notifications->Channels()[0].enableVibration);
  const engine::LocalDateTime launch{2024, 5, 1, 20, 0, 0.0};
  // A fixed clock makes the fire times exact: 20:00 less 0.3 h is 19:42, so the first reminder
  // falls on 2024-05-02 19:42, as the log line below expects.
  Clock::SetFixed(launch);
  NotificationsCore::ClearAll();
  NotificationsCore::ScheduleDailyCoinNoti(std::nullopt, static_cast<double>(-0.3f));
  NotificationsCore::ScheduleD3Noti();
  auto planned = notifications->Scheduled();
  ASSERT_EQ(planned.size(), 8u);
  std::set<int> ids;
  for (auto& n : planned) ids.insert(n.id);
  // Eight entries with eight different ids: 137 + k for the daily reminders k = 0 to 6, and 123
  // for the come-back message. A reused id would shrink the set.
  EXPECT_EQ(ids, (std::set<int>{123, 137, 138, 139, 140, 141, 142, 143}));
  for (auto& n : planned) {
    EXPECT_EQ(n.channel, "generic");
    EXPECT_EQ(n.title, "Tumblora");
    EXPECT_EQ(n.smallIcon, "noti_icon_small");
    EXPECT_EQ(n.group, "Tumblora");
    if (n.id == 123) {
      // Either text is accepted, so the test does not depend on which one is picked.
      EXPECT_TRUE(n.text == "Don't miss out on amazing flips! Tap to come play!" ||
                  n.text == "Your flippers miss you :( Tap to come play!")
          << n.text;
      EXPECT_NEAR(MinutesBetween(launch, n.fireTime), 3 * 24 * 60, 1e-6);
    } else {
      // The id gives the day: 137 is k = 0, due 1440 - 18 = 1422 minutes after launch, and 143 is
      // k = 6, due 10062 minutes after it.
      const int k = n.id - 137;
      EXPECT_EQ(n.text, "Your daily coin is ready! Tap to receive.");
      // 18 minutes (0.3 h in single precision) before the same time on each of the next 7 days.
      EXPECT_NEAR(MinutesBetween(launch, n.fireTime), (k + 1) * 24 * 60 - 18.0, 1e-4) << n.id;
    }
  }
  EXPECT_TRUE(LoggedTag("Core.Noti", "Scheduling daily coin notification"));
  EXPECT_TRUE(LoggedTag("Core.Noti", "Next noti: 2024-05-02 19:42"));

  // A second launch within the hour replaces them all.
  Clock::SetFixed(launch.AddHours(0.5));
  // Clearing first is part of the launch order. The count must stay at 8, not grow to 16.
  NotificationsCore::ClearAll();
  NotificationsCore::ScheduleDailyCoinNoti(std::nullopt, static_cast<double>(-0.3f));
  NotificationsCore::ScheduleD3Noti();
  planned = notifications->Scheduled();
  ASSERT_EQ(planned.size(), 8u);
  // Still measured from the first launch: 1440 - 18 + 30 = 1452 minutes. The front entry has to be
  // the reminder for the next day.
  EXPECT_NEAR(MinutesBetween(launch, planned.front().fireTime), 24 * 60 - 18.0 + 30, 1e-4);
}

TEST_F(Notifications, OverrideHoursCountFromMidnightAndFailuresAreLogged) {
  Authorize();
  Clock::SetFixed({2024, 5, 1, 20, 0, 0.0});
  // With an override of 10 the hour of the clock, 20:00, no longer matters: the plans stand at
  // 10:00 from 2 May, the day after launch, to 8 May.
  NotificationsCore::ScheduleDailyCoinNoti(10.0);
  auto planned = notifications->Scheduled();
  ASSERT_EQ(planned.size(), 7u);
  EXPECT_EQ(planned.front().fireTime.ToString(), "2024-05-02 10:00:00");
  EXPECT_EQ(planned.back().fireTime.ToString(), "2024-05-08 10:00:00");
  notifications->SetFailSends(true);
  NotificationsCore::ScheduleD3Noti(9.0);
  // Counts errors in the whole log, which SetUp emptied, so the seven successful plans must have
  // logged none and the failed one exactly one.
  size_t errors = 0;
  for (auto& e : engine::Log::Entries())
    if (e.level == engine::LogLevel::Error) ++errors;
  EXPECT_EQ(errors, 1u);
  notifications->SetFailSends(false);
  NotificationsCore::ClearAll();
  EXPECT_TRUE(notifications->Scheduled().empty());
}

TEST_F(FlowTest, MusicPauseFollowsTheSoundSetting) {
  using Corvane::GameSettings;
  auto* go = engine::GameObject::Create("Quill", nullptr, false);
  auto* quill = go->AddComponent<QuillManager>();
  go->SetActive(true);
  Step();
  EXPECT_EQ(sdk->SetupCount(), 1);
  ASSERT_EQ(QuillManager::Instance(), quill);
  // A second bridge removes itself.
  engine::Ref<QuillManager> other(engine::GameObject::Create("Quill2")->AddComponent<QuillManager>());
  Step();
  // The Ref turns false once its component is destroyed. A raw pointer could not show that.
  EXPECT_FALSE(other);
  EXPECT_EQ(QuillManager::Instance(), quill);

  EXPECT_TRUE(GameSettings::GetSettingBool(GameSettings::Setting::Sound, true));
  sdk->ShowInterstitial("fail", nullptr);  // a filled ad pauses the music while it plays
  // The pause is visible in the Sound setting itself and within the same call, before a frame has
  // passed. The next step ends the ad and restores it.
  EXPECT_FALSE(GameSettings::GetSettingBool(GameSettings::Setting::Sound, true));
  Step();
  EXPECT_TRUE(GameSettings::GetSettingBool(GameSettings::Setting::Sound, true));

  GameSettings::SetSetting(GameSettings::Setting::Sound, false);
  // Sound is already off here, so the pause records that in wasGameMuted. Without this memory the
  // resume would switch on a sound the player had turned off. The resume also clears the flag for
  // the next pause.
  quill->OnPauseGameMusic(true);
  EXPECT_TRUE(quill->wasGameMuted);
  quill->OnPauseGameMusic(false);
  EXPECT_FALSE(GameSettings::GetSettingBool(GameSettings::Setting::Sound, true)) << "the player's mute stays";
  EXPECT_FALSE(quill->wasGameMuted);
}

TEST_F(FlowTest, BannerOnlyTwoSecondsAfterTheGameSceneLoads) {
  engine::Engine::RegisterScene("Other", [](engine::Scene&) {});
  engine::Engine::RegisterScene("GameScene", [](engine::Scene&) {});
  engine::GameObject::Create("Quill")->AddComponent<QuillManager>();
  eng->LoadSceneAsync("Other");
  // 200 frames are about 3.3 s, well past the two-second delay, so it is the scene's name that
  // keeps the banner away.
  Step(200);
  EXPECT_EQ(sdk->BannerShowCount(), 0);
  eng->LoadSceneAsync("GameScene");
  // 119 frames are 1.98 s, just short of the delay. The three further frames reach 2.03 s, which
  // leaves room for the frame of the load and for rounding.
  Step(119);
  EXPECT_EQ(sdk->BannerShowCount(), 0);
  Step(3);
  EXPECT_EQ(sdk->BannerShowCount(), 1);
  EXPECT_EQ(sdk->BannerHeight(), 150);
}

TEST_F(FlowTest, AdPlacementsAndOutcomes) {
  int completed = 0, skipped = 0;
  AdsCore::ShowRewarded(RewardedAdsType::MultiplyCoin_Bonus, [&] { ++completed; }, [&] { ++skipped; });
  AdsCore::ShowRewardedInterstitial(RewardedAdsType::MultiplyCoin_Normal, true, [&] { ++completed; },
                                    [&] { ++skipped; });
  EXPECT_EQ(completed + skipped, 0) << "answers come on a later frame";
  Step();
  EXPECT_EQ(completed, 2);
  // Each kind of ad keeps its own request list. The rewarded video is asked for under the plain
  // type name, the rewarded interstitial with "-rvInter" appended.
  EXPECT_EQ(sdk->RewardedRequests(), std::vector<std::string>{"MultiplyCoin_Bonus"});
  EXPECT_EQ(sdk->RewardedInterstitialRequests(), std::vector<std::string>{"MultiplyCoin_Normal-rvInter"});
  EXPECT_TRUE(Logged("DEBUG_QL:: AdsCore -> ShowRewarded -> completed, shouldReward = TRUE"));

  sdk->GetSettings().rewardedFill = false;
  // The third callback fails the test if it runs, so an unfilled request has to end through the
  // skipped callback alone.
  AdsCore::ShowRewarded(RewardedAdsType::Skip, [&] { ++completed; }, [&] { ++skipped; }, [] { FAIL(); });
  Step(2);
  EXPECT_EQ(skipped, 1) << "an unavailable video ends like a skipped one";
  EXPECT_EQ(completed, 2);
  EXPECT_TRUE(Logged("DEBUG_QL:: AdsCore -> ShowRewarded -> completed, shouldReward = FALSE"));
}

TEST_F(FlowTest, CoinCornerCountsAtItsSpeed) {
  GamePrefs::SetCoin(100);
  auto* corner = engine::GameObject::Create("Corner")->AddComponent<Corvane::CoinCorner>();
  // Without an argument the corner takes the stored coin count, 100. With one, as at the end of
  // the test, it shows that number.
  corner->ResetValue();
  EXPECT_EQ(corner->DisplayedValue(), 100);
  corner->ShiftCoin(30);
  // 30 coins in 1.5 s and, further down, 10 coins in 0.5 s: both are 20 coins a second. 45 frames
  // are 0.75 s, half way, and 92 frames are 1.53 s, just past the end.
  EXPECT_FLOAT_EQ(corner->RunTime(100, 130), 1.5f);
  Step(45);
  EXPECT_LT(corner->DisplayedValue(), 130);
  Step(47);
  EXPECT_EQ(corner->DisplayedValue(), 130);
  corner->ShiftCoin(10);
  EXPECT_FLOAT_EQ(corner->RunTime(130, 140), 0.5f);
  Step(32);
  EXPECT_EQ(corner->DisplayedValue(), 140);
  EXPECT_FALSE(corner->IsRunning());
  corner->ResetValue(7);
  EXPECT_EQ(corner->DisplayedValue(), 7);
}

TEST(ScreenRules, DailyCoinFlightAndStackTitles) {
  EXPECT_EQ(DailyCoinPopup::FlightCoinCount(3), 4);
  EXPECT_EQ(DailyCoinPopup::FlightCoinCount(40), 20);
  EXPECT_EQ(DailyCoinPopup::FlightCoinCount(10), 7);
  // Index 0, Normal and a third argument of 1 together give the fixed praise, even with a gold
  // medal. The lines below change the type, the third argument or the index, and the medal decides
  // the title again.
  EXPECT_EQ(StackResult::TitleFor(0, LevelType::Normal, 1, MedalType::Gold), "Nice job!");
  EXPECT_EQ(StackResult::TitleFor(0, LevelType::Bonus, 1, MedalType::Gold), "GOLD") << "the first bonus level";
  EXPECT_EQ(StackResult::TitleFor(0, LevelType::Normal, 2, MedalType::Silver), "SILVER");
  EXPECT_EQ(StackResult::TitleFor(3, LevelType::Normal, 1, MedalType::None), "NO MEDAL");
  EXPECT_EQ(StackResult::TitleFor(3, LevelType::Normal, 1, MedalType::Bronze), "BRONZE");
}
