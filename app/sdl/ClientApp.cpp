#include "app/sdl/ClientApp.h"

#include "app/SdkStandInScreens.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string_view>
#include <system_error>
#include <thread>

#include "cheer/SoundResources.h"
#include "engine/audio/AudioClipCache.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/sdl/SdlMixerBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/HeapTrim.h"
#include "engine/core/ThreadPriority.h"
#include "engine/input/sdl/SdlInput.h"
#include "engine/platform/sdl/SdlHapticsService.h"
#include "engine/render/gl/PngFile.h"
#include "engine/render/gl/Renderer.h"
#include "engine/render/gl/UiRenderer.h"
#include "engine/render/sdl/Window.h"
#include "engine/ui/UISystem.h"

namespace {
// The bot plays in the runner's screen (1080 x 1920 pixels); the window's may be any size.
constexpr float kBotScreenW = 1080.0f, kBotScreenH = 1920.0f;
// The boot scene's load and its objects' start (see Open).
constexpr int kFramesBeforeWindow = 2;

// The mesh programs a launch drew, kept in the cache folder for the next launch's warm-up, with the
// build they were numbered by. None when missing, unreadable or another build's.
constexpr const char* kDrawnProgramsFile = "drawn-programs.txt";

std::optional<uint64_t> ReadDrawnPrograms(const std::string& folder, const std::string& stamp) {
  if (folder.empty() || stamp.empty()) return std::nullopt;
  std::ifstream in(std::filesystem::path(folder) / kDrawnProgramsFile);
  std::string keptStamp, mask;
  if (!std::getline(in, keptStamp) || keptStamp != stamp || !std::getline(in, mask)) return std::nullopt;
  uint64_t programs = 0;
  const char* end = mask.data() + mask.size();
  const auto [at, ec] = std::from_chars(mask.data(), end, programs, 16);
  if (ec != std::errc() || at != end) return std::nullopt;
  return programs;
}

// Written aside and renamed over the old one, so a reader never sees half of it.
void KeepDrawnPrograms(const std::string& folder, const std::string& stamp, uint64_t programs) {
  namespace fs = std::filesystem;
  if (folder.empty() || stamp.empty()) return;
  std::error_code ec;
  fs::create_directories(folder, ec);
  const fs::path file = fs::path(folder) / kDrawnProgramsFile;
  fs::path aside = file;
  aside += ".new";
  {
    std::ofstream out(aside, std::ios::trunc);
    char hex[17];
    const auto [end, err] = std::to_chars(hex, hex + sizeof hex, programs, 16);
    out << stamp << '\n' << std::string_view(hex, static_cast<size_t>(end - hex)) << '\n';
    if (err != std::errc() || !out.flush()) return;
  }
  fs::rename(aside, file, ec);
}
}  // namespace

ClientApp::ClientApp() = default;

ClientApp::~ClientApp() {
  // What this launch drew is what the next one readies while it boots; one that never showed a level
  // leaves the last record.
  if (renderer_ && firstLevelFrameSeconds_ >= 0)
    KeepDrawnPrograms(options_.cacheDir, BuildStamp(), renderer_->DrawnPrograms());
  stopWarming_ = true;
  if (soundWarmer_.joinable()) soundWarmer_.join();
  // The game first (its objects may still talk to the audio and input systems), then the GL
  // objects while the context lives, then the window.
  bot_.reset();
  engine_.reset();
  app_.reset();
  if (haptics_) {
    engine::HapticsService::SetInstance(nullptr);
    haptics_.reset();
  }
  input_.reset();
  renderer_.reset();
  window_.reset();
  // Every clip in the making has ended with the audio backend and the sound warmer.
  engine::AudioClipCache::SetFolder({}, {});
}

bool ClientApp::AudioOpen() const { return audio_ && audio_->IsOpen(); }

bool ClientApp::Open(const Options& options, std::string* error) {
  options_ = options;
  openedAt_ = std::chrono::steady_clock::now();
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };

  renderer_ = std::make_unique<engine::Renderer>();
  // Without a stamp of this build a kept atlas could be an older build's drawing: no cache then.
  if (const std::string stamp = BuildStamp(); !options.cacheDir.empty() && !stamp.empty()) {
    renderer_->Ui().SetAtlasCache(options.cacheDir, stamp);
    engine::AudioClipCache::SetFolder(options.cacheDir, stamp);
  }
  // The sprites are read (or drawn) while the window and its GL context open.
  renderer_->Ui().PrepareAtlas();

  // The game boots before the window opens: its first frames set up the publisher SDK, whose remote
  // fetch (a network round trip) and the boot's minimum wait then run while the window and its GL
  // context open, which takes a tenth of a second or more. Until then the screen size is the window's
  // in points; the first frame with a window sets the real one.
  engine_ = std::make_unique<engine::Engine>();
  engine_->GetSystem<engine::UISystem>().SetScreenSize(
      engine::Vector2(static_cast<float>(options.width), static_cast<float>(options.height)));

  // Sound: the real device when there is one, else SDL's dummy driver so the game runs the same.
  // What plays before it is open starts once it is.
  auto backend = std::make_unique<engine::SdlMixerBackend>();
  audio_ = backend.get();
  engine_->GetSystem<engine::AudioSystem>().SetBackend(std::move(backend));

  app_ = std::make_unique<Application>();
  Application::Options ao;
  ao.dataDir = options.dataDir;
  ao.seed = options.seed;
  ao.remote = options.remote;
  // A stand-in ad runs a five-second countdown before it can be closed with its reward.
  ao.sdk.adSeconds = 5.0f;
  std::string why;
  if (!app_->Start(ao, &why)) return fail(why);
  SdkStandInScreens::Create(&app_->Sdk(), &app_->Notifications());
  // Two frames with nothing to draw them on yet (they count as frames run): the first loads the boot
  // scene, the second starts its objects, the SDK's set-up among them.
  for (int i = 0; i < kFramesBeforeWindow; ++i) {
    engine_->Step(FixedFrame);
    ++frames_;
  }
  lastFrame_ = std::chrono::steady_clock::now();
  haveLastFrame_ = true;

  window_ = std::make_unique<engine::Window>();
  engine::Window::Options wo;
  wo.width = options.width;
  wo.height = options.height;
  wo.hidden = options.hidden;
  wo.vsync = options.vsync;
  wo.resizable = true;
  if (!window_->Open(wo)) return fail(window_->Error());
  if (!renderer_->Init()) return fail(renderer_->Error());
  renderer_->SetWarmUpPrograms(engine::Renderer::PlainPrograms |
                               ReadDrawnPrograms(options.cacheDir, BuildStamp()).value_or(0));
  input_ = std::make_unique<engine::SdlInput>(window_->Handle());
  // The device opens on a worker while the game goes on.
  engine::SdlMixerBackend::OpenOptions audioOptions;
  if (options.silent) audioOptions.driver = "dummy";
  audioOptions.dummyWhenNoDevice = true;
  audio_->OpenInBackground(audioOptions);
  // A phone banner is 50 dp, about 7 % of a portrait screen's height; the first banner shows seconds
  // into the level.
  app_->Sdk().GetSettings().bannerHeight = static_cast<int>(std::lround(0.07 * window_->DrawableHeight()));
  // A connected game controller rumbles; without one the service logs, as the local one does.
  haptics_ = std::make_unique<engine::SdlHapticsService>();
  engine::HapticsService::SetInstance(haptics_.get());

  if (options.autoplay) StartAutoplay(*options.autoplay);
  return true;
}

void ClientApp::WarmSounds() {
  // The clips are synthesized when first played; once the game is on screen a worker makes the rest,
  // so a sound's first play does not stall a frame (one wanted before its turn is made at once, once).
  // Not earlier: during the boot it would only compete with it.
  SoundResources* sounds = SoundResources::Instance();
  if (!sounds) return;
  std::vector<std::shared_ptr<engine::AudioClip>> clips;
  if (auto music = sounds->MusicClip()) clips.push_back(music);
  for (const std::string& field : SoundResources::FieldNames())
    if (auto clip = sounds->SharedClip(field)) clips.push_back(clip);
  soundWarmer_ = std::thread([this, clips = std::move(clips)] {
    engine::LowerThisThreadPriority();
    for (const auto& clip : clips) {
      if (stopWarming_) return;
      clip->SampleCount();
    }
  });
}

void ClientApp::StartAutoplay(Bot::Kind kind) {
  bot_ = Bot::Make(kind, options_.seed);
  bot_->perform = [this](const PlayerAction& a) {
    PlayerAction scaled = a;
    const engine::Vector2 screen = engine_->GetSystem<engine::UISystem>().ScreenSize();
    scaled.x = a.x * screen.x / kBotScreenW;
    scaled.y = a.y * screen.y / kBotScreenH;
    Bot::Apply(scaled);
  };
}

void ClientApp::PumpEvents() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    if (e.type == SDL_QUIT) {
      engine_->Quit();
      continue;
    }
    // A hidden window (screenshots, tests) never has the user's focus: do not let it pause the game.
    if (options_.hidden && e.type == SDL_WINDOWEVENT &&
        (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED))
      continue;
    input_->HandleEvent(e);
  }
}

void ClientApp::Render() {
  renderer_->Render(window_->DrawableWidth(), window_->DrawableHeight());
}

bool ClientApp::Frame(std::vector<uint8_t>* capture, int* width, int* height) {
  if (quit_ || engine_->QuitRequested()) return false;
  const auto start = std::chrono::steady_clock::now();
  float dt = FixedFrame;
  if (!options_.fixedFrameTime && haveLastFrame_)
    dt = std::clamp(std::chrono::duration<float>(start - lastFrame_).count(), 0.0f, engine::Engine::MaximumDeltaTime);
  lastFrame_ = start;
  haveLastFrame_ = true;

  PumpEvents();
  if (haptics_) haptics_->Update();
  engine_->GetSystem<engine::UISystem>().SetScreenSize(
      engine::Vector2(static_cast<float>(window_->DrawableWidth()), static_cast<float>(window_->DrawableHeight())));
  if (bot_) bot_->BeforeFrame(frames_);
  engine_->Step(dt);
  ++frames_;
  if (!shadersWarm_) {
    // Only while the boot scene waits; a level that has begun readies what it draws as it goes.
    if (engine_->ActiveScene().Name() == Application::GameSceneName) shadersWarm_ = true;
    else shadersWarm_ = renderer_->WarmUp(ShaderWarmUpSecondsPerFrame);
  }
  Render();
  if (capture) {
    int w = 0, h = 0;
    renderer_->ReadPixels(*capture, w, h);
    if (width) *width = w;
    if (height) *height = h;
  }
  window_->SwapBuffers();
  // Inside the frame's time, so the frame figures carry its cost.
  if (frames_ % HeapTrimFrames == 0) engine::ReturnFreeHeapPages();
  const auto end = std::chrono::steady_clock::now();
  frameSeconds_.push_back(std::chrono::duration<float>(end - start).count());
  if (engine_->ActiveScene().Name() == Application::GameSceneName) gameFrameSeconds_.push_back(frameSeconds_.back());
  if (firstGameFrameSeconds_ < 0 && engine_->ActiveScene().Name() == Application::GameSceneName) {
    firstGameFrameSeconds_ = std::chrono::duration<float>(end - openedAt_).count();
    WarmSounds();
  }
  if (firstLevelFrameSeconds_ < 0 && firstGameFrameSeconds_ >= 0 && renderer_->LastStats().meshesDrawn > 0)
    firstLevelFrameSeconds_ = std::chrono::duration<float>(end - openedAt_).count();

  // Without vsync (or on a faster screen) keep to the game's frame rate.
  const int fps = engine_->TargetFrameRate();
  if (!options_.fixedFrameTime && fps > 0) {
    const auto due = start + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                 std::chrono::duration<double>(1.0 / fps));
    if (std::chrono::steady_clock::now() + std::chrono::microseconds(500) < due) std::this_thread::sleep_until(due);
  }
  if (engine_->QuitRequested()) quit_ = true;
  return !quit_;
}

void ClientApp::Run(long long maxFrames) {
  while (maxFrames < 0 || static_cast<long long>(frames_) < maxFrames)
    if (!Frame()) break;
}

bool ClientApp::Screenshot(const std::string& path, std::string* error) {
  Render();
  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
  renderer_->ReadPixels(rgba, w, h);
  window_->SwapBuffers();
  if (w <= 0 || h <= 0) {
    if (error) *error = "nothing was rendered";
    return false;
  }
  return engine::PngFile::Write(path, w, h, rgba, error);
}

float ClientApp::Quantile(std::vector<float> values, float q) {
  if (values.empty()) return 0.0f;
  std::sort(values.begin(), values.end());
  const double rank = std::ceil(std::clamp(q, 0.0f, 1.0f) * static_cast<double>(values.size()));
  const size_t i = rank < 1 ? 0 : static_cast<size_t>(rank) - 1;
  return values[std::min(i, values.size() - 1)];
}

long ClientApp::PeakResidentKb() {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  }
  return -1;
}

std::string ClientApp::StatsLine() const {
  char buf[260];
  const long kb = PeakResidentKb();
  std::snprintf(buf, sizeof buf, "frames %zu, frame time median %.2f ms, p99 %.2f ms, peak memory %s",
                frameSeconds_.size(), Quantile(frameSeconds_, 0.5f) * 1000.0f, Quantile(frameSeconds_, 0.99f) * 1000.0f,
                kb < 0 ? "unknown" : (std::to_string(kb / 1024) + "." + std::to_string(kb % 1024 * 10 / 1024) + " MB").c_str());
  std::string line = buf;
  if (firstGameFrameSeconds_ >= 0) {
    std::snprintf(buf, sizeof buf, ", first game frame %.3f s after start", firstGameFrameSeconds_);
    line += buf;
  }
  if (firstLevelFrameSeconds_ >= 0) {
    std::snprintf(buf, sizeof buf, ", level drawn %.3f s after start", firstLevelFrameSeconds_);
    line += buf;
  }
  if (!gameFrameSeconds_.empty()) {
    std::snprintf(buf, sizeof buf, "; in the game scene %zu frames, median %.2f ms, p99 %.2f ms", gameFrameSeconds_.size(),
                  Quantile(gameFrameSeconds_, 0.5f) * 1000.0f, Quantile(gameFrameSeconds_, 0.99f) * 1000.0f);
    line += buf;
  }
  return line;
}

namespace {
// The game's folder under an XDG base folder: $<variable>/tumblora, else ~/<underHome>/tumblora;
// empty when neither is set.
std::string XdgFolder(const char* variable, const char* underHome) {
  const char* xdg = std::getenv(variable);
  if (xdg && *xdg) return std::string(xdg) + "/tumblora";
  const char* home = std::getenv("HOME");
  if (home && *home) return std::string(home) + "/" + underHome + "/tumblora";
  return {};
}
}  // namespace

std::string ClientApp::DefaultDataDir() { return XdgFolder("XDG_DATA_HOME", ".local/share"); }

std::string ClientApp::DefaultCacheDir() { return XdgFolder("XDG_CACHE_HOME", ".cache"); }

std::string ClientApp::BuildStamp() {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  const auto size = fs::file_size(exe, ec);
  if (ec) return {};
  const auto time = fs::last_write_time(exe, ec);
  if (ec) return {};
  return exe.string() + ":" + std::to_string(size) + ":" + std::to_string(time.time_since_epoch().count());
}
