// What the client keeps in its cache folder across starts. The game's item icons get their atlas on
// a worker as soon as the game scene registers them, with no frame waiting for it, and a later start
// reads it back instead of painting it: the icons' inputs are the same from one start to the next.
// The synthesized sounds are kept too, and a later start reads them without writing them again.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/Application.h"
#include "app/sdl/ClientApp.h"
#include "cheer/SoundResources.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/gl/Renderer.h"
#include "engine/render/gl/UiRenderer.h"

namespace fs = std::filesystem;

namespace {

class CacheFolderAcrossStarts : public ::testing::Test {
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
  // A captured run with the folder's data and cache.
  void OpenOnTheFolder(ClientApp& client) {
    ClientApp::Options o;
    o.dataDir = dir + "/data";
    o.cacheDir = dir + "/cache";
    o.Captured();
    std::string error;
    EXPECT_TRUE(client.Open(o, &error)) << error;
  }
  // Starts the client on the folder, runs to the game scene and until the icon atlas is in use.
  // Returns how it was come by; `frames` gets the frames it took after the game scene.
  engine::SpriteAtlas::Origin Start(int& frames) {
    // As in a new process: the sound table and its clips are made anew.
    SoundResources::Reset();
    ClientApp client;
    OpenOnTheFolder(client);
    int n = 0;
    while (n < 600 && client.GetEngine().ActiveScene().Name() != Application::GameSceneName && client.Frame()) ++n;
    EXPECT_EQ(client.GetEngine().ActiveScene().Name(), Application::GameSceneName);
    engine::UiRenderer& ui = client.GetRenderer().Ui();
    frames = 0;
    // A worker paints them: frames go on meanwhile (in real time too: nothing here waits for it).
    while (frames < 600 && !ui.IconsReady() && client.Frame()) ++frames;
    EXPECT_TRUE(ui.IconsReady());
    // The music and the effects are made (or read) by workers once the game is on screen.
    for (int i = 0; i < 600 && !AllSoundsMade(); ++i) {
      client.Frame();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(AllSoundsMade());
    return ui.IconAtlasOrigin();
  }
  static bool AllSoundsMade() {
    SoundResources* sounds = SoundResources::Instance();
    if (!sounds || !sounds->MusicClip() || !sounds->MusicClip()->IsSynthesized()) return false;
    for (const std::string& field : SoundResources::FieldNames())
      if (const engine::AudioClip* c = sounds->Clip(field); c && !c->IsSynthesized()) return false;
    return true;
  }
  // Starts the client on the folder and runs it until it has drawn a level: the mesh programs it was
  // to ready while booting, and those it drew.
  struct Shaders {
    uint64_t readied = 0, drawn = 0;
  };
  Shaders StartToALevel() {
    ClientApp client;
    OpenOnTheFolder(client);
    Shaders s;
    s.readied = client.GetRenderer().WarmUpPrograms();
    int n = 0;
    while (n < 600 && client.GetEngine().ActiveScene().Name() != Application::GameSceneName && client.Frame()) ++n;
    while (n < 600 && client.GetRenderer().LastStats().meshesDrawn == 0 && client.Frame()) ++n;
    EXPECT_GT(client.GetRenderer().LastStats().meshesDrawn, 0) << "no level drawn";
    s.drawn = client.GetRenderer().DrawnPrograms();
    return s;
  }
  // Starts the client on the folder and returns the picture of its 40th frame in the game scene
  // (the coin counter's sprites are the built-in atlas's).
  std::vector<uint8_t> GameScenePicture() {
    ClientApp client;
    OpenOnTheFolder(client);
    int n = 0;
    while (n < 600 && client.GetEngine().ActiveScene().Name() != Application::GameSceneName && client.Frame()) ++n;
    for (int i = 0; i < 39; ++i) client.Frame();
    std::vector<uint8_t> pixels;
    int w = 0, h = 0;
    client.Frame(&pixels, &w, &h);
    EXPECT_GT(w * h, 0);
    return pixels;
  }
  std::string dir;
};

// The inode of every kept sound file: a rewritten file (a new file renamed over it) has a new one.
std::map<std::string, ino_t> SoundFiles(const fs::path& cache) {
  std::map<std::string, ino_t> out;
  for (const auto& e : fs::directory_iterator(cache)) {
    const std::string name = e.path().filename().string();
    struct stat st {};
    if (name.rfind("sound-", 0) == 0 && ::stat(e.path().c_str(), &st) == 0) out[name] = st.st_ino;
  }
  return out;
}

TEST_F(CacheFolderAcrossStarts, ALaterStartReadsTheIconsAndSoundsBackFromTheCache) {
  int frames = 0;
  EXPECT_EQ(Start(frames), engine::SpriteAtlas::Origin::Built);
  EXPECT_TRUE(fs::exists(fs::path(dir) / "cache" / "icon-atlas.bin"));
  EXPECT_TRUE(fs::exists(fs::path(dir) / "cache" / "sprite-atlas.bin"));
  const fs::path cache = fs::path(dir) / "cache";
  const auto sounds = SoundFiles(cache);
  EXPECT_TRUE(sounds.count("sound-music.clip"));
  EXPECT_TRUE(sounds.count("sound-coinEat.clip"));
  size_t clips = 1;  // the music
  for (const std::string& field : SoundResources::FieldNames()) clips += SoundResources::Instance()->Clip(field) ? 1 : 0;
  EXPECT_EQ(sounds.size(), clips) << "every clip kept";
  EXPECT_EQ(Start(frames), engine::SpriteAtlas::Origin::FromCache)
      << "the icons' inputs changed between two starts of the same build and content";
  EXPECT_EQ(SoundFiles(cache), sounds) << "read back, not made and written again";
}

// The atlas's pixels go from the file to the texture a band at a time, and are never all held in
// memory: a file damaged in its pixels (its header intact) is still found out, and drawn again.
TEST_F(CacheFolderAcrossStarts, AnAtlasFileDamagedInItsPixelsIsDrawnAgainNotShown) {
  const std::vector<uint8_t> good = GameScenePicture();
  const fs::path atlas = fs::path(dir) / "cache" / "sprite-atlas.bin";
  ASSERT_TRUE(fs::exists(atlas));
  const auto size = fs::file_size(atlas);
  {
    // Every pixel after the header zeroed: transparent sprites, were they uploaded as read.
    std::fstream f(atlas, std::ios::in | std::ios::out | std::ios::binary);
    const std::string zeros(static_cast<size_t>(size) - 256, '\0');
    f.seekp(256);
    f.write(zeros.data(), static_cast<std::streamsize>(zeros.size()));
  }
  constexpr const char* kRedrawn = "is damaged; drawing the sprites again";
  engine::Log::ClearRing();
  EXPECT_EQ(GameScenePicture(), good);
  EXPECT_TRUE(engine::Log::Contains(kRedrawn));
  engine::Log::ClearRing();
  EXPECT_EQ(GameScenePicture(), good) << "the file written again, and read back";
  EXPECT_FALSE(engine::Log::Contains(kRedrawn));
}

// Readying a program costs memory in a software GL, so a start readies the plain programs and those
// the last start drew, and nothing else.
TEST_F(CacheFolderAcrossStarts, ALaterStartReadiesTheShadersTheLastOneDrew) {
  constexpr uint64_t plain = engine::Renderer::PlainPrograms;
  const Shaders first = StartToALevel();
  EXPECT_EQ(first.readied, plain) << "nothing kept yet";
  EXPECT_NE(first.drawn & ~plain, 0u) << "a level draws more than the plain programs: the test shows nothing";
  const Shaders second = StartToALevel();
  EXPECT_EQ(second.readied, plain | first.drawn);

  // A record it cannot use is as none.
  const fs::path record = fs::path(dir) / "cache" / "drawn-programs.txt";
  ASSERT_TRUE(fs::exists(record));
  const std::string stamp = ClientApp::BuildStamp();
  for (const std::string& text : {std::string("another build\n1b\n"), stamp + "\nnot a mask\n", stamp + "\n", std::string()}) {
    SCOPED_TRACE(text);
    std::ofstream(record, std::ios::trunc) << text;
    EXPECT_EQ(StartToALevel().readied, plain);
  }
}

}  // namespace
