// The SDK's stand-in screens in the real client, rendered offscreen: the banner strip along the
// bottom, the full-screen advertisement over everything, and a notification toast at the top.
// The pictures are kept in the build folder (client-shots/).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/SdkStandInScreens.h"
#include "app/sdl/ClientApp.h"
#include "client/CapturedClient.h"
#include "engine/render/gl/PngFile.h"
#include "game/GameController.h"
#include "game/LevelRoot.h"
#include "services/AdsCore.h"
#include "services/Clock.h"
#include "ui/UIKit.h"

namespace fs = std::filesystem;

namespace {

// Holds one rendered frame: four bytes per pixel with red, green and blue first, w pixels to a row
// and the top row first.
struct Shot {
  std::vector<uint8_t> px;
  int w = 0, h = 0;
  // Share of a grid of samples in the band [y0, y1] (fractions of the height from the top) within
  // `tolerance` of colour c.
  float ShareNear(float y0, float y1, engine::Color c, int tolerance) const {
    // Samples the centres of a 12 by 6 grid, 72 pixels whatever the size, so the band's very edges
    // are not read. In a picture 1200 wide the columns are 50, 150 and so on up to 1150.
    int near = 0, n = 0;
    for (int i = 0; i < 12; ++i)
      for (int j = 0; j < 6; ++j) {
        const int x = static_cast<int>((static_cast<float>(i) + 0.5f) / 12.0f * static_cast<float>(w));
        const int y = static_cast<int>((y0 + (y1 - y0) * (static_cast<float>(j) + 0.5f) / 6.0f) * static_cast<float>(h));
        // The clamp keeps a band outside 0 to 1 within px, but it needs a picture of at least one
        // pixel each way.
        const uint8_t* p = &px[(static_cast<size_t>(std::clamp(y, 0, h - 1)) * static_cast<size_t>(w) +
                                static_cast<size_t>(std::clamp(x, 0, w - 1))) * 4];
        // The distance is the sum over three channels, alpha left out, so a tolerance of 40 allows
        // about 13 per channel.
        const int d = std::abs(p[0] - static_cast<int>(std::lround(c.r * 255))) +
                      std::abs(p[1] - static_cast<int>(std::lround(c.g * 255))) +
                      std::abs(p[2] - static_cast<int>(std::lround(c.b * 255)));
        ++n;
        if (d <= tolerance) ++near;
      }
    return static_cast<float>(near) / static_cast<float>(n);
  }
};

class SdkScreens : public ::testing::Test {
 protected:
  void SetUp() override {
    // These must be set before the client starts SDL. The final argument 1 overrides the caller's
    // environment, while 0 leaves a thread count already chosen there.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("LP_NUM_THREADS", "2", 0);
    // mkdtemp writes the chosen name over the X's, so this has to be a writable array.
    char tmpl[] = "/tmp/tumblora-sdkscreens-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dataDir = tmpl;
    shots = fs::path(TUMBLORA_BIN_DIR) / "client-shots";
    fs::create_directories(shots);
  }
  void TearDown() override {
    // The client goes first, while its clock source and data folder still exist. The error_code
    // form keeps a failed removal from throwing.
    client.reset();
    Clock::SetSource(nullptr);
    std::error_code ec;
    fs::remove_all(dataDir, ec);
  }
  // Tests the condition before each frame and once after the last, so one that already holds costs
  // no frame. False also means that a frame failed.
  template <class F>
  bool FramesUntil(F&& condition, int limit) {
    for (int i = 0; i < limit; ++i) {
      if (condition()) return true;
      if (!client->Frame()) return false;
    }
    return condition();
  }
  // Draws one further frame to capture it. The checks are EXPECT because ASSERT cannot be used in
  // a function that returns a value.
  Shot Take(const std::string& name) {
    Shot s;
    EXPECT_TRUE(client->Frame(&s.px, &s.w, &s.h));
    std::string error;
    EXPECT_TRUE(engine::PngFile::Write((shots / name).string(), s.w, s.h, s.px, &error)) << error;
    return s;
  }
  std::string dataDir;
  fs::path shots;
  std::unique_ptr<ClientApp> client;
};

}  // namespace

TEST_F(SdkScreens, BannerThenAdvertisementThenToast) {
  Clock::SetFixed({2024, 5, 1, 20, 0, 0.0});
  client = OpenCapturedClient(dataDir);
  ASSERT_NE(client, nullptr);
  SdkStandInScreens* screens = SdkStandInScreens::Current();
  ASSERT_NE(screens, nullptr);
  ASSERT_TRUE(FramesUntil(
      [] {
        GameController* gc = GameController::Current();
        return gc && gc->activeRoot && gc->activeRoot->isReady;
      },
      1200));
  // The banner comes 2 s after the game scene.
  ASSERT_TRUE(FramesUntil([&] { return client->GetApplication().Sdk().BannerHeight() > 0; }, 200));
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(client->Frame());
  const Shot banner = Take("sdk-banner.png");
  const float bannerShare = 0.07f;  // of the window's height
  // The band runs from 0.944 to 0.995 of the height, just inside the strip's edges. Asking for 0.6
  // leaves room for what is drawn on it.
  EXPECT_GT(banner.ShareNear(1.0f - bannerShare * 0.8f, 0.995f, UIKit::Hex("1d1a2e"), 40), 0.6f)
      << "a dark banner strip along the bottom";
  EXPECT_LT(banner.ShareNear(0.3f, 0.6f, UIKit::Hex("1d1a2e"), 40), 0.1f) << "and only there";

  bool skipped = false;
  AdsCore::ShowRewarded(RewardedAdsType::Skip, [] {}, [&] { skipped = true; });
  ASSERT_TRUE(screens->AdShown());
  for (int i = 0; i < 10; ++i) ASSERT_TRUE(client->Frame());
  const Shot ad = Take("sdk-advertisement.png");
  EXPECT_GT(ad.ShareNear(0.0f, 0.06f, UIKit::Hex("120f24"), 40), 0.6f) << "the ad covers the top of the screen";
  EXPECT_GT(ad.ShareNear(0.3f, 0.45f, UIKit::Pink(), 60), 0.4f) << "with its card in the middle";
  // The skip callback may arrive some frames after the press, so its flag is polled.
  screens->OnAdClosePressed();
  ASSERT_TRUE(FramesUntil([&] { return skipped; }, 5)) << "closed early: skipped";

  engine::LocalNotification n;
  n.id = 137;
  n.title = "Tumblora";
  n.text = "Your daily coin is ready! Tap to receive.";
  // Thirty seconds ahead of the fixed clock. Moving the clock to 20:01 below makes it due without
  // any real waiting.
  n.fireTime = {2024, 5, 1, 20, 0, 30.0};
  std::string error;
  ASSERT_TRUE(client->GetApplication().Notifications().Send(n, &error)) << error;
  Clock::SetFixed({2024, 5, 1, 20, 1, 0.0});
  ASSERT_TRUE(FramesUntil([&] { return screens->ToastShown(); }, 90));
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(client->Frame());
  const Shot toast = Take("sdk-toast.png");
  EXPECT_GT(toast.ShareNear(0.045f, 0.11f, engine::Color::White(), 60), 0.4f) << "a light card at the top";
}
