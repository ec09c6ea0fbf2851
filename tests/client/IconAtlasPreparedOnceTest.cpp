// The game's item icons get their atlas on a worker as soon as the game scene registers them, with
// no frame waiting for it, and a later start with the same cache folder reads it back instead of
// painting it: the icons' inputs are the same from one start to the next.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/Application.h"
#include "app/sdl/ClientApp.h"
#include "engine/core/Engine.h"
#include "engine/render/gl/Renderer.h"
#include "engine/render/gl/UiRenderer.h"

namespace fs = std::filesystem;

namespace {

class IconAtlasPreparedOnce : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("LP_NUM_THREADS", "2", 0);
    char tmpl[] = "/tmp/tumblora-icons-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = tmpl;
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  // Starts the client on the folder, runs to the game scene and until the icon atlas is in use.
  // Returns how it was come by; `frames` gets the frames it took after the game scene.
  engine::SpriteAtlas::Origin Start(int& frames) {
    ClientApp client;
    ClientApp::Options o;
    o.dataDir = dir + "/data";
    o.cacheDir = dir + "/cache";
    o.hidden = true;
    o.vsync = false;
    o.fixedFrameTime = true;
    o.silent = true;
    std::string error;
    EXPECT_TRUE(client.Open(o, &error)) << error;
    int n = 0;
    while (n < 600 && client.GetEngine().ActiveScene().Name() != Application::GameSceneName && client.Frame()) ++n;
    EXPECT_EQ(client.GetEngine().ActiveScene().Name(), Application::GameSceneName);
    engine::UiRenderer& ui = client.GetRenderer().Ui();
    frames = 0;
    // A worker paints them: frames go on meanwhile (in real time too: nothing here waits for it).
    while (frames < 600 && !ui.IconsReady() && client.Frame()) ++frames;
    EXPECT_TRUE(ui.IconsReady());
    return ui.IconAtlasOrigin();
  }
  std::string dir;
};

TEST_F(IconAtlasPreparedOnce, ALaterStartReadsTheIconsBackFromTheCache) {
  int frames = 0;
  EXPECT_EQ(Start(frames), engine::SpriteAtlas::Origin::Built);
  EXPECT_TRUE(fs::exists(fs::path(dir) / "cache" / "icon-atlas.bin"));
  EXPECT_TRUE(fs::exists(fs::path(dir) / "cache" / "sprite-atlas.bin"));
  EXPECT_EQ(Start(frames), engine::SpriteAtlas::Origin::FromCache)
      << "the icons' inputs changed between two starts of the same build and content";
}

}  // namespace
