// Ads orchestration around the SDK: placement names, banner room, the ad network's listener and
// the native campaign view's switches.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FlowFixture.h"
#include "engine/platform/NativeCampaignPlayer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "services/AdNetworkEventListener.h"
#include "services/AdsCore.h"
#include "services/BannerPadding.h"
#include "PublishingSettings.h"
#include "services/PublishingConfig.h"
#include "services/QuillManager.h"
#include "ui/GamePreplay.h"
#include "ui/NativeController.h"
#include "ui/NativeToggler.h"

namespace {

class Ads : public FlowTest {};

// Indexed by the integer value of RewardedAdsType, so the order here must follow the enumeration.
const char* const kTypeNames[] = {"SecondChance", "MultiplyCoin_Normal", "MultiplyCoin_Bonus", "Skip",
                                  "MoreCoin",     "UnlockItem_Skin",     "UnlockItem_Hat"};

}  // namespace

TEST_F(Ads, EveryTypeShowsUnderItsNameAndItsRewardedInterstitialUnderTheNameWithSuffix) {
  for (int i = 0; i < 7; ++i) {
    const auto type = static_cast<RewardedAdsType>(i);
    EXPECT_EQ(RewardedAdsTypeName(type), kTypeNames[i]);
    AdsCore::ShowRewarded(type, nullptr, nullptr);
    AdsCore::ShowRewardedInterstitial(type, false, nullptr, nullptr);
    AdsCore::ShowRewarded(type, nullptr, nullptr);  // the same type maps to the same name every time
  }
  Step(3);
  // Seven types with two rewarded requests and one rewarded interstitial each give 14 and 7.
  ASSERT_EQ(sdk->RewardedRequests().size(), 14u);
  ASSERT_EQ(sdk->RewardedInterstitialRequests().size(), 7u);
  for (int i = 0; i < 7; ++i) {
    // The two rewarded requests of type i lie next to each other in the list: for "Skip", i = 3,
    // they are entries 6 and 7. The interstitials are kept in a list of their own, so they don't
    // shift these positions.
    EXPECT_EQ(sdk->RewardedRequests()[2 * i], kTypeNames[i]);
    EXPECT_EQ(sdk->RewardedRequests()[2 * i + 1], kTypeNames[i]);
    EXPECT_EQ(sdk->RewardedInterstitialRequests()[i], std::string(kTypeNames[i]) + "-rvInter");
  }
  EXPECT_EQ(AdsCore::RewardedInterstitialPlacement(RewardedAdsType::MultiplyCoin_Normal),
            "MultiplyCoin_Normal-rvInter");
  EXPECT_EQ(RewardedAdsLocationName(RewardedAdsLocation::PostLevel), "PostLevel");
}

TEST_F(Ads, RewardedInterstitialLogsItsRevenueRecord) {
  bool done = false;
  AdsCore::ShowRewardedInterstitial(RewardedAdsType::MultiplyCoin_Normal, true, [&] { done = true; }, nullptr);
  Step(2);
  EXPECT_TRUE(done);
  bool found = false;
  // Matches by prefix, up to the opening brace, because the test fixes the wording of the line but
  // not the revenue data that follows.
  for (const auto& e : engine::Log::Entries())
    if (e.text.rfind("DEBUG_QL:: AdsCore -> ShowRewardedInterstitial -> completed, shouldReward = TRUE, ilrd data:{",
                     0) == 0)
      found = true;
  EXPECT_TRUE(found);
  // Without fill the same call must take the other way out: the last callback runs instead of the
  // reward, and the log line carries null where the revenue record would be.
  sdk->GetSettings().rewardedInterstitialFill = false;
  bool skipped = false;
  AdsCore::ShowRewardedInterstitial(RewardedAdsType::MultiplyCoin_Normal, true, nullptr, [&] { skipped = true; });
  Step(2);
  EXPECT_TRUE(skipped);
  EXPECT_TRUE(Logged("DEBUG_QL:: AdsCore -> ShowRewardedInterstitial -> completed, shouldReward = FALSE, ilrd data:null"));
}

TEST(BannerPaddingRule, ScalesByThePartOfTheScreenTheCanvasCovers) {
  struct Case {
    int banner;
    float canvasPixels, screenPixels;
    int expected;
  };
  // The expected height is banner * canvas / screen, cut to an integer: 151 * 960 / 1920 = 75.5
  // gives 75. A canvas height of 0 is a case of its own that returns the banner height unscaled,
  // as the formula would give 0 and leave no room for the banner.
  const Case cases[] = {
      {150, 1920, 1920, 150},  // a canvas over the whole screen
      {150, 960, 1920, 75},    // a canvas over the lower half
      {151, 960, 1920, 75},    // truncated toward zero
      {150, 0, 1920, 150},     // no canvas: screen pixels
      {0, 1920, 1920, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(BannerPadding::ScaledHeight(c.banner, c.canvasPixels, c.screenPixels), c.expected)
        << c.banner << " on " << c.canvasPixels << "/" << c.screenPixels;
}

TEST_F(Ads, BannerPaddingFollowsTheBannerStatus) {
  engine::Canvas* canvas = engine::Canvas::Create("Canvas");
  // Both elements are created inactive, so that type is already set when SetActive(true) enables
  // the component and it applies its first height.
  engine::RectTransform* backdrop = engine::RectTransform::Create("Backdrop", &canvas->GetGameObject().GetTransform(), false);
  backdrop->SetAnchors({0, 0}, {1, 0.3f});
  auto* pull = backdrop->GetGameObject().AddComponent<BannerPadding>();
  pull->type = BannerPadding::PaddingType::PullTopDown;
  engine::RectTransform* content = engine::RectTransform::Create("Content", &canvas->GetGameObject().GetTransform(), false);
  content->Stretch();
  auto* lift = content->GetGameObject().AddComponent<BannerPadding>();
  lift->type = BannerPadding::PaddingType::PullBottomUp;
  backdrop->GetGameObject().SetActive(true);
  content->GetGameObject().SetActive(true);
  EXPECT_EQ(pull->AppliedHeight(), 0) << "no banner yet";
  EXPECT_TRUE(Logged("Applying banner height 0 on Backdrop"));

  sdk->ShowBanner();
  Step();
  // The headless screen is 1080 x 1920 and the canvas covers it at scale 1.
  EXPECT_EQ(pull->AppliedHeight(), 150);
  // PullTopDown brings the top anchor down from 0.3 to the bottom anchor and puts the pivot at the
  // lower edge. With the anchors together the size no longer depends on the parent, so the
  // backdrop is exactly as high as the banner.
  EXPECT_FLOAT_EQ(backdrop->AnchorMax().y, backdrop->AnchorMin().y);
  EXPECT_FLOAT_EQ(backdrop->Pivot().y, 0.0f);
  EXPECT_FLOAT_EQ(backdrop->Size().y, 150.0f);
  // PullBottomUp works on a stretched element instead: its lower edge moves up by the banner
  // height.
  EXPECT_FLOAT_EQ(content->OffsetMin().y, 150.0f);
  EXPECT_TRUE(Logged("Applying banner height 150 on Content"));

  // Disabled: later changes leave it alone; enabled again it takes the current height.
  content->GetGameObject().SetActive(false);
  // The event hands 90 to its subscribers but does not change the height the SDK itself reports.
  // That is why the backdrop goes to 90, while the content, enabled again afterwards, asks the SDK
  // and gets 150.
  sdk->BannerStatusChanged().Invoke(90);
  EXPECT_FLOAT_EQ(backdrop->Size().y, 90.0f);
  EXPECT_FLOAT_EQ(content->OffsetMin().y, 150.0f);
  content->GetGameObject().SetActive(true);
  EXPECT_FLOAT_EQ(content->OffsetMin().y, 150.0f) << "the SDK's current height";
  EXPECT_EQ(sdk->BannerStatusChanged().Count(), 2u) << "one subscription each, however often enabled";
}

TEST_F(Ads, ApprovalThenEarlyCloseWithinTheHoldFinishesOnceNotApproved) {
  auto* listener = engine::GameObject::Create("Listener")->AddComponent<AdNetworkEventListener>();
  int approved = 0, cancelled = 0;
  listener->onRewardApproved = [&] { ++approved; };
  listener->onRewardCancelled = [&] { ++cancelled; };
  const std::string finishedFalse = "Reward ads finished. Approved: False";
  const std::string finishedTrue = "Reward ads finished. Approved: True";

  // An approval does not finish at once. It starts a hold, with FinishPending true, so that an
  // early close arriving shortly after can still overrule it.
  sdk->AdNetworkEvent().Invoke("OnRewardedAdEvent REWARDAPPROVED");
  EXPECT_TRUE(Logged("AppLoving event: OnRewardedAdEvent REWARDAPPROVED"));
  EXPECT_TRUE(listener->FinishPending());
  Step(30);  // 0.5 s
  // Closing early ends the hold immediately and finishes as not approved, with no further frame
  // needed.
  sdk->AdNetworkEvent().Invoke("USERCLOSEDEARLY");
  EXPECT_FALSE(listener->FinishPending());
  // One more second is run so that an approval left pending would show up as a second finish or a
  // call to onRewardApproved.
  Step(60);  // well past the hold
  EXPECT_EQ(cancelled, 1);
  EXPECT_EQ(approved, 0);
  size_t finishes = 0;
  for (const auto& e : engine::Log::Entries())
    if (e.text.find("Reward ads finished.") != std::string::npos) ++finishes;
  EXPECT_EQ(finishes, 1u) << "finished once";
  EXPECT_TRUE(LoggedTag("Core.Ads", finishedFalse));

  // The callbacks were cleared by finishing; an approval alone now finishes after the hold.
  sdk->AdNetworkEvent().Invoke("REWARDAPPROVED");
  // At 60 frames a second, 44 frames are 0.733 s and 46 are 0.767 s, so these two checks pin the
  // end of the hold between those times. Changing the hold or the frame step means recounting
  // both.
  Step(44);
  EXPECT_FALSE(LoggedTag("Core.Ads", finishedTrue)) << "0.73 s: still holding";
  Step(2);
  EXPECT_TRUE(LoggedTag("Core.Ads", finishedTrue));
  EXPECT_EQ(approved, 0) << "no callback registered any more";
  sdk->AdNetworkEvent().Invoke("REWARDREJECTED");
  // A rejection finishes within the Invoke itself. The count of 2 is this one plus the early close
  // above, and the comparison uses the whole formatted line, with its tag and colour.
  EXPECT_EQ(CountLogged(Corvane::SuperLog::Format(finishedFalse, "Core.Ads", Corvane::SuperLog::TagColor("Core.Ads"))), 2u);
}

TEST_F(Ads, LoadFailuresAreLoggedWithTheNetworksNames) {
  engine::GameObject::Create("Listener")->AddComponent<AdNetworkEventListener>();
  struct Case {
    int code;
    const char* text;
  };
  // The text is the code followed by its name. The last two rows, -5 and 0, are codes without a
  // name and must fall back to "unspecified errorCode" instead of being dropped.
  const Case cases[] = {{204, "AppLoving load ad fail: 204 - NO_FILL"},
                        {-102, "AppLoving load ad fail: -102 - FETCH_AD_TIMEOUT"},
                        {-103, "AppLoving load ad fail: -103 - NO_NETWORK"},
                        {-100, "AppLoving load ad fail: -100 - ERROR_CODE_IO_EXCEPTION"},
                        {-6, "AppLoving load ad fail: -6 - UNABLE_TO_RENDER_AD"},
                        {-1, "AppLoving load ad fail: -1 - UNSPECIFIED_ERROR"},
                        {-700, "AppLoving load ad fail: -700 - UNABLE_TO_PREPARE_NATIVE_AD"},
                        {-200, "AppLoving load ad fail: -200 - UNABLE_TO_PRECACHE_RESOURCES"},
                        {-201, "AppLoving load ad fail: -201 - UNABLE_TO_PRECACHE_IMAGE_RESOURCES"},
                        {-202, "AppLoving load ad fail: -202 - UNABLE_TO_PRECACHE_VIDEO_RESOURCES"},
                        {-300, "AppLoving load ad fail: -300 - INCENTIVIZED_NO_AD_PRELOADED"},
                        {-400, "AppLoving load ad fail: -400 - INCENTIVIZED_UNKNOWN_SERVER_ERROR"},
                        {-500, "AppLoving load ad fail: -500 - INCENTIVIZED_SERVER_TIMEOUT"},
                        {-600, "AppLoving load ad fail: -600 - INCENTIVIZED_USER_CLOSED_VIDEO"},
                        {-900, "AppLoving load ad fail: -900 - INVALID_URL"},
                        {-5, "AppLoving load ad fail: -5 - unspecified errorCode"},
                        {0, "AppLoving load ad fail: 0 - unspecified errorCode"}};
  for (const Case& c : cases) {
    sdk->AdLoadFailed().Invoke(c.code);
    EXPECT_TRUE(Logged(c.text)) << c.code;
  }
}

TEST_F(Ads, NoFillReachesTheListenerAndLeavesNothingReady) {
  engine::GameObject::Create("Listener")->AddComponent<AdNetworkEventListener>();
  engine::LocalPublisherSdk::Settings s;
  // No request is ever filled and a failed load is tried again after one second, which keeps the
  // number of frames needed small.
  s.fillRate = 0;
  s.retrySeconds = 1;
  engine::LocalPublisherSdk empty(s);
  // The listener subscribed to the fixture's SDK; move it over by re-creating it.
  engine::PublisherSdk::SetInstance(&empty);
  engine::GameObject::Create("Listener2")->AddComponent<AdNetworkEventListener>();
  // 125 frames are about 2.08 s, enough for the first load and retries at one and two seconds.
  // Hence at least three NO_FILL lines are expected below.
  Step(125);  // two retries
  EXPECT_FALSE(AdsCore::IsRewardedAvailable());
  EXPECT_FALSE(AdsCore::IsRewardedInterstitialAvailable(true));
  EXPECT_GE(CountLogged("AppLoving load ad fail: 204 - NO_FILL"), 3u);
  bool skipped = false;
  // With nothing loaded the call must still answer: the reward callback fails the test if it runs,
  // and the other one has to.
  AdsCore::ShowRewarded(RewardedAdsType::Skip, [] { FAIL() << "no ad, no reward"; }, [&] { skipped = true; });
  Step();
  EXPECT_TRUE(skipped);
  // SetInstance was given the address of a local object that is destroyed when the test returns,
  // so the fixture's SDK has to be put back before that.
  engine::PublisherSdk::SetInstance(sdk.get());
}

namespace {
// Holds a card with its NativeController and a separate toggler that drives it. Build is called by
// the tests instead of by the setup, so that a test can change the SDK's settings before the
// components come alive.
class Native : public FlowTest {
 protected:
  void Build() {
    auto* card = engine::RectTransform::Create("Card");
    auto* picture = card->GetGameObject().AddComponent<engine::Image>();
    border = engine::GameObject::Create("Border", &card->GetGameObject().GetTransform());
    // The card is switched off before the controller is added, so that border and editorVideo are
    // in place when it is first enabled. The image is not assigned here: the controller has to
    // pick it up from its own object.
    card->GetGameObject().SetActive(false);
    controller = card->GetGameObject().AddComponent<NativeController>();
    controller->border.Reset(border);
    controller->editorVideo = "test.mp4";
    card->GetGameObject().SetActive(true);
    ASSERT_EQ(controller->image.Get(), picture);
    // Created last, because the toggler looks for the controller in the scene and must find it
    // there already.
    toggler = engine::GameObject::Create("Preplay")->AddComponent<NativeEventToggler>();
  }
  NativeController* controller = nullptr;
  NativeEventToggler* toggler = nullptr;
  engine::GameObject* border = nullptr;
};
}  // namespace

TEST_F(Native, TheCardFollowsThePreplayScreenAndTheSdksEvents) {
  Build();
  EXPECT_TRUE(Logged("NativeCampaing::Controller::SetupVideoPlayer:: Adding Components!!"));
  ASSERT_TRUE(controller->videoPlayer);
  EXPECT_EQ(controller->videoPlayer->video, "test.mp4");
  EXPECT_FALSE(controller->IsShowing());
  EXPECT_FALSE(border->ActiveSelf());
  ASSERT_EQ(toggler->nativeController.Get(), controller) << "found in the scene";
  EXPECT_TRUE(toggler->TogglePending()) << "enabled: toggles on after 0.02 s";
  // Three frames are 0.05 s, past the 0.02 s delay.
  Step(3);
  EXPECT_TRUE(sdk->NativeShown());
  EXPECT_TRUE(controller->IsShowing());
  EXPECT_TRUE(border->ActiveSelf());

  // Ending a level asks for the card to be hidden after the delay. The start that follows at once
  // comes while that toggle is pending and does not replace it, so the card ends up hidden.
  GamePreplay::LevelEnded.Invoke();
  GamePreplay::LevelStarted.Invoke();  // within 0.02 s: dropped
  EXPECT_TRUE(Logged("NativeToggler::Native Controller not found!!!"));
  Step(3);
  EXPECT_FALSE(controller->IsShowing()) << "the first toggle took effect";
  EXPECT_FALSE(border->ActiveSelf());
  EXPECT_FALSE(sdk->NativeShown());

  // A covering element hides the view while it is shown.
  GamePreplay::LevelStarted.Invoke();
  Step(3);
  ASSERT_TRUE(controller->IsShowing());
  // Created inactive so that the later SetActive(true) is what enables the NativeToggler. Hiding
  // is expected at once, without a frame in between; after the cover goes away the card is checked
  // two frames later.
  auto* cover = engine::GameObject::Create("Cover", nullptr, false);
  cover->AddComponent<NativeToggler>();
  cover->SetActive(true);
  EXPECT_FALSE(controller->IsShowing());
  cover->SetActive(false);
  Step(2);
  EXPECT_TRUE(controller->IsShowing());
}

TEST_F(Native, NoCampaignNoCard) {
  // Set before Build, since the toggler asks for the card as soon as it is enabled. Ten frames are
  // well past the delay, so a card that is merely late would be caught.
  sdk->GetSettings().nativeFill = false;
  Build();
  Step(10);
  EXPECT_FALSE(controller->IsShowing());
  EXPECT_FALSE(border->ActiveSelf());
}

TEST_F(Ads, PublishingKeysComeFromTheBuildNeverFromTheAsset) {
  // Made-up values of the right shapes: an asset that carries keys has them ignored, unlogged.
  const std::string fakeLovin(86, 'k');
  const std::string fakeFlyer(22, 'f');
  nlohmann::json j = {{"googleAppPackageName", "com.example.flips"},
                      {"adsEnabled", false},
                      {"appLovinKey", fakeLovin},
                      {"appsFlyerDevKey", fakeFlyer}};
  PublishingConfig c;
  engine::JsonReader reader(j, "PublishingConfig.json");
  FromJson(reader, c);
  EXPECT_FALSE(c.adsEnabled);
  EXPECT_EQ(c.googleAppPackageName, "com.example.flips");
  EXPECT_TRUE(c.appLovinKey.empty());
  EXPECT_TRUE(c.appsFlyerDevKey.empty());
  // The warning names the field that was ignored, and the loop below makes sure that neither value
  // is quoted in any entry.
  EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Warning, "\"appLovinKey\" is a build setting"));
  for (const auto& e : engine::Log::Entries()) {
    EXPECT_EQ(e.text.find(fakeLovin), std::string::npos) << "a key never reaches the log";
    EXPECT_EQ(e.text.find(fakeFlyer), std::string::npos);
  }

  // The build's check, on the same rules.
  EXPECT_EQ(c.Validate(), "NULL APPSFLYER KEY,\nNULL APPLOVIN KEY");
  c.appLovinKey = fakeLovin;
  c.appsFlyerDevKey = fakeFlyer;
  EXPECT_EQ(c.Validate(), "");
  // Each value is spoiled in a different way: a digit at the same length of 22, one character too
  // many (87 instead of 86), and question marks in the package name. Validate reports a malformed
  // value with the same text as an empty one, in a fixed order joined by a comma and a line break.
  c.appsFlyerDevKey[3] = '1';
  c.appLovinKey += "k";
  c.googleAppPackageName = "com.ostrin.???";
  EXPECT_EQ(c.Validate(), "NULL GOOGLE APP PACKAGE NAME,\nNULL APPSFLYER KEY,\nNULL APPLOVIN KEY");
  // Without settings in this build's environment the effective keys are empty, not invented.
  const PublishingConfig effective = PublishingConfig::Effective();
  // Compares emptiness instead of the values, so the test holds for builds with and without a key,
  // and a failure prints true or false but not the key.
  EXPECT_EQ(effective.appLovinKey.empty(), std::string(PublishingSettings::AppLovinKey).empty());
}

TEST_F(Ads, AnAdThatNeverEndedDoesNotKeepThePlayersSoundOff) {
  using Corvane::GameSettings;
  auto* quill = engine::GameObject::Create("Quill")->AddComponent<QuillManager>();
  Step();
  // The pause is written to the Sound setting itself, so it would outlive the process if nothing
  // undid it.
  quill->OnPauseGameMusic(true);
  EXPECT_FALSE(GameSettings::GetSettingBool(GameSettings::Setting::Sound, true));
  // The process dies with the ad up: the next launch's bridge gives the sound back.
  engine::DestroyImmediate(&quill->GetGameObject());
  // Cached values are static and survive the destroyed object. Clearing them makes the next reads
  // come from PlayerPrefs, as in a new process.
  GameSettings::ClearCaches();
  engine::GameObject::Create("Quill")->AddComponent<QuillManager>();
  EXPECT_TRUE(GameSettings::GetSettingBool(GameSettings::Setting::Sound, false));
  EXPECT_FALSE(engine::PlayerPrefs::HasKey(QuillManager::SoundPausedByAdKey));

  // A player who muted the game stays muted, ad or no ad, launch or no launch.
  GameSettings::SetSetting(GameSettings::Setting::Sound, false);
  // The sound is already off by the player's choice, so the pause must leave no marker. With one,
  // the next launch would take the mute for the ad's and switch the sound back on.
  QuillManager::Instance()->OnPauseGameMusic(true);
  EXPECT_FALSE(engine::PlayerPrefs::HasKey(QuillManager::SoundPausedByAdKey));
}
