// Boots the real game in the real client (window, GL, SDL input and sound) on SDL's offscreen driver,
// renders the game scene and checks the picture: the level's sky above, the track and the
// cheerleader in view. Then a bot plays one run to a clean landing and the stack-result banner must
// be on screen in its own colour. The pictures are kept in the build folder (client-shots/).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "app/sdl/ClientApp.h"
#include "client/CapturedClient.h"
#include "cheer/CameraController.h"
#include "cheer/CheerRig.h"
#include "cheer/Cheerleader.h"
#include "engine/anim/Tweens.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/gl/PngFile.h"
#include "engine/render/sdl/Window.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/GameController.h"
#include "game/LevelRoot.h"
#include "ui/GameUI.h"
#include "ui/StackResult.h"

namespace fs = std::filesystem;
using engine::Color;
using engine::Vector3;

namespace {

struct Pixel {
  int r, g, b;
};

struct Picture {
  std::vector<uint8_t> px;
  int w = 0, h = 0;
  // x from the left, y from the top.
  Pixel At(int x, int y) const {
    x = std::clamp(x, 0, w - 1);
    y = std::clamp(y, 0, h - 1);
    const uint8_t* p = &px[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4];
    return {p[0], p[1], p[2]};
  }
  // Viewport point (0..1, y up).
  Pixel AtViewport(float vx, float vy) const {
    return At(static_cast<int>(vx * static_cast<float>(w)), static_cast<int>((1.0f - vy) * static_cast<float>(h)));
  }
};

int Distance(Pixel p, const Color& c) {
  return std::abs(p.r - static_cast<int>(std::lround(c.r * 255))) +
         std::abs(p.g - static_cast<int>(std::lround(c.g * 255))) +
         std::abs(p.b - static_cast<int>(std::lround(c.b * 255)));
}
int Distance(Pixel a, Pixel b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); }

// Share of a grid of samples over the screen-pixel rect (origin bottom left) close to `c`.
float ShareNear(const Picture& pic, float x0, float y0, float x1, float y1, const Color& c, int tolerance) {
  int near = 0, n = 0;
  for (int i = 0; i < 12; ++i)
    for (int j = 0; j < 8; ++j) {
      const float x = x0 + (x1 - x0) * (static_cast<float>(i) + 0.5f) / 12.0f;
      const float y = y0 + (y1 - y0) * (static_cast<float>(j) + 0.5f) / 8.0f;
      ++n;
      if (Distance(pic.At(static_cast<int>(x), pic.h - 1 - static_cast<int>(y)), c) <= tolerance) ++near;
    }
  return static_cast<float>(near) / static_cast<float>(n);
}

class ClientSmokeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("LP_NUM_THREADS", "2", 0);
    char tmpl[] = "/tmp/tumblora-client-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dataDir = tmpl;
    shots = fs::path(TUMBLORA_BIN_DIR) / "client-shots";
    fs::create_directories(shots);
  }
  void TearDown() override {
    client.reset();
    std::error_code ec;
    fs::remove_all(dataDir, ec);
  }

  // Steps frames until the condition holds; false after `limit` frames.
  template <class F>
  bool FramesUntil(F&& condition, int limit) {
    for (int i = 0; i < limit; ++i) {
      if (condition()) return true;
      if (!client->Frame()) return false;
    }
    return condition();
  }
  Picture Shot(const std::string& name) {
    Picture p;
    EXPECT_TRUE(client->Frame(&p.px, &p.w, &p.h));
    EXPECT_GT(p.w, 0);
    std::string error;
    EXPECT_TRUE(engine::PngFile::Write((shots / name).string(), p.w, p.h, p.px, &error)) << error;
    return p;
  }
  static LevelRoot* Root() {
    GameController* gc = GameController::Current();
    return gc ? gc->activeRoot.Get() : nullptr;
  }

  std::string dataDir;
  fs::path shots;
  std::unique_ptr<ClientApp> client;
};

// The game's first frames run while the window opens, so the SDK's remote fetch (a network round
// trip) and the boot's minimum wait overlap the GL start-up instead of following it.
TEST_F(ClientSmokeTest, TheBootStartsTheSdkBeforeTheWindowIsOpen) {
  client = OpenCapturedClient(dataDir);
  ASSERT_NE(client, nullptr);
  EXPECT_EQ(client->GetApplication().Sdk().SetupCount(), 1) << "the SDK is set up only after Open";
  EXPECT_EQ(client->GetEngine().ActiveScene().Name(), Application::BootSceneName);
  EXPECT_TRUE(client->FrameSeconds().empty()) << "a frame was timed before there was a window to draw it";
  // Sized from the window, which opened after the SDK was made.
  EXPECT_EQ(client->GetApplication().Sdk().GetSettings().bannerHeight,
            static_cast<int>(std::lround(0.07 * client->GetWindow().DrawableHeight())));
  // The first frame with a window draws the boot screen at the window's size.
  const Picture boot = Shot("boot.png");
  EXPECT_EQ(boot.w, client->GetWindow().DrawableWidth());
  EXPECT_EQ(boot.h, client->GetWindow().DrawableHeight());
}

TEST_F(ClientSmokeTest, GameSceneThenStackBanner) {
  client = OpenCapturedClient(dataDir);
  ASSERT_NE(client, nullptr);

  // Boot scene, remote wait, game scene, first cheerleader ready at the start line.
  ASSERT_TRUE(FramesUntil(
      [] {
        LevelRoot* r = Root();
        return r && r->isReady && r->currentCheerleader;
      },
      1200))
      << "the game scene never got a cheerleader ready";
  for (int i = 0; i < 30; ++i) ASSERT_TRUE(client->Frame());  // let the camera and the screens settle
  // The boot's frames are timed, but not as the game's.
  EXPECT_GE(client->GameFrameSeconds().size(), 30u);
  EXPECT_LT(client->GameFrameSeconds().size(), client->FrameSeconds().size());
  EXPECT_NE(client->StatsLine().find("; in the game scene " + std::to_string(client->GameFrameSeconds().size()) + " frames"),
            std::string::npos)
      << client->StatsLine();

  LevelRoot* root = Root();
  ASSERT_NE(root, nullptr);
  ASSERT_TRUE(root->environment.has_value()) << "the level has no environment entry";
  const Color sky = root->environment->skyColor;
  CameraController* camera = CameraController::Current();
  ASSERT_NE(camera, nullptr);
  ASSERT_TRUE(camera->cam);
  Cheerleader* cheer = root->currentCheerleader.Get();
  ASSERT_NE(cheer, nullptr);

  const Picture game = Shot("game.png");
  ASSERT_EQ(game.w, client->GetWindow().DrawableWidth());

  // The upper part is the level theme's sky (the screens cover some of it), the lower part is not.
  const float h = static_cast<float>(game.h), w = static_cast<float>(game.w);
  EXPECT_GE(ShareNear(game, 0, h * 0.6f, w, h, sky, 24), 0.35f)
      << "the upper part is not the sky colour " << sky.r << "," << sky.g << "," << sky.b;
  EXPECT_LE(ShareNear(game, 0, 0, w, h * 0.4f, sky, 24), 0.05f) << "sky in the lower part";

  // Not blank, not one colour.
  std::set<int> colours;
  for (int y = 0; y < game.h; y += 7)
    for (int x = 0; x < game.w; x += 7) {
      const Pixel p = game.At(x, y);
      colours.insert((p.r >> 4) << 8 | (p.g >> 4) << 4 | (p.b >> 4));
    }
  EXPECT_GE(colours.size(), 20u);

  // The cheerleader is in view and drawn: her chest projects inside the picture onto something
  // that is neither sky nor the track around her feet.
  engine::Camera& cam = *camera->cam;
  const Vector3 chest = cheer->GetTransform().Position() + Vector3(0, 1.1f, 0);
  const Vector3 v = cam.WorldToViewportPoint(chest);
  ASSERT_GT(v.z, 0.0f);
  EXPECT_GT(v.x, 0.1f);
  EXPECT_LT(v.x, 0.9f);
  EXPECT_GT(v.y, 0.1f);
  EXPECT_LT(v.y, 0.9f);
  // The track a few metres ahead of her, at ground level.
  const Vector3 track = cam.WorldToViewportPoint(cheer->GetTransform().Position() + Vector3(0, 0.01f, 3.0f));
  ASSERT_GT(track.z, 0.0f);
  const Pixel trackPx = game.AtViewport(track.x, track.y);
  EXPECT_GT(Distance(trackPx, sky), 60) << "the track is not drawn ahead of her";
  int herPixels = 0;
  for (int dy = -12; dy <= 12; dy += 3)
    for (int dx = -8; dx <= 8; dx += 2) {
      const Pixel p = game.At(static_cast<int>(v.x * static_cast<float>(game.w)) + dx,
                              static_cast<int>((1.0f - v.y) * static_cast<float>(game.h)) + dy);
      if (Distance(p, sky) > 80 && Distance(p, trackPx) > 80) ++herPixels;
    }
  EXPECT_GE(herPixels, 20) << "no cheerleader where the camera says she stands";

  root = nullptr;  // the level may be replaced from here on
  cheer = nullptr;
  // A bot plays one run; the banner stays up once she has landed (the bot is stopped before it
  // could press continue).
  client->StartAutoplay(Bot::Kind::Gold);
  // (A crashed run restarts the level with a new level root: ask for the current one each frame.)
  ASSERT_TRUE(FramesUntil(
      [] {
        LevelRoot* r = Root();
        return r && r->userStackedCount() >= 1;
      },
      6000))
      << "no clean landing";
  client->StopAutoplay();
  StackResult* banner = nullptr;
  ASSERT_TRUE(FramesUntil(
      [&banner] {
        GameUI* ui = GameUI::Current();
        banner = ui ? ui->stackResult.Get() : nullptr;
        // Up and done popping in (its continue takes a press from the first frame on).
        return banner && banner->IsShown() && banner->IsContinueAvailable() &&
               !engine::Tweens::IsTweening(banner->ScaleTag());
      },
      900))
      << "the stack-result banner did not come up";
  const Picture stacked = Shot("stack.png");

  // The banner is drawn: its largest solid panel covers its rect in its own colour (on a tie the
  // later one, which is drawn on top, e.g. a panel over its drop shadow).
  engine::Image* panel = nullptr;
  float best = 0;
  for (engine::Image* img : banner->GetGameObject().GetComponentsInChildren<engine::Image>(false)) {
    engine::RectTransform* rt = img->GetRectTransform();
    const bool solid = img->sprite.empty() || img->sprite == "rect" || img->sprite == "panel_rounded";
    if (!rt || !img->Enabled() || !solid || img->EffectiveColor().a < 0.99f) continue;
    const engine::Rect r = rt->ScreenRect();
    if (r.width * r.height >= best) {
      best = r.width * r.height;
      panel = img;
    }
  }
  ASSERT_NE(panel, nullptr) << "the stack-result banner has no image to show";
  const engine::Rect r = panel->GetRectTransform()->ScreenRect();
  const Color c = panel->EffectiveColor();
  EXPECT_GE(ShareNear(stacked, r.x, r.y, r.x + r.width, r.y + r.height, c, 40), 0.5f)
      << "banner rect (" << r.x << ", " << r.y << ", " << r.width << ", " << r.height << ") is not in the banner colour "
      << c.r << "," << c.g << "," << c.b;
  EXPECT_LT(ShareNear(game, r.x, r.y, r.x + r.width, r.y + r.height, c, 40), 0.5f)
      << "the game shot already had the banner colour there";
}

}  // namespace
