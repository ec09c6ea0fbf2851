#pragma once
// The desktop client: the window (SDL2 + OpenGL ES 3.0), SDL input and SDL_mixer sound around the
// same Application the headless runner boots, and the frame loop:
//   SDL events -> input system (mouse = finger, Space = tap, Escape = back, focus = app focus)
//   -> bot (when autoplaying) -> Engine::Step(frame time) -> render -> swap.
// The frame time is the real one, clamped to the engine's maximum so a stall (a dragged window, a
// breakpoint) does not fast-forward the game; with fixedFrameTime every frame is 1/60 s, as in the
// runner, so a screenshot run sees the same game frame for frame.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/Application.h"
#include "app/Bot.h"

namespace engine {
class SdlHapticsService;
class Engine;
class Window;
class Renderer;
class SdlInput;
class SdlMixerBackend;
}  // namespace engine

class ClientApp {
 public:
  struct Options {
    // The data folder (see DefaultDataDir); empty keeps everything in memory.
    std::string dataDir;
    // Where things made once and kept for the next start go (see DefaultCacheDir): the sprite
    // atlases, the synthesized sounds and which shader programs the last start drew.
    // Empty: nothing is kept. Anything in it may be deleted at any time; it is made again.
    std::string cacheDir;
    int width = 540;  // window points
    int height = 960;
    bool hidden = false;
    bool vsync = true;
    // Every frame steps 1/60 s whatever the wall clock says.
    bool fixedFrameTime = false;
    // No sound device wanted: SDL's dummy driver plays into nothing.
    bool silent = false;
    // A bot plays (through the same finger events and button presses as a player).
    std::optional<Bot::Kind> autoplay;
    unsigned long long seed = 1;
    // Remote values set on top of the data folder's (as the runner's --remote).
    std::vector<std::pair<std::string, std::string>> remote;

    // A run whose frames are read back rather than watched (screenshots, tests): a hidden window,
    // no vsync, 1/60 s a frame and no sound device.
    Options& Captured() {
      hidden = true;
      vsync = false;
      fixedFrameTime = true;
      silent = true;
      return *this;
    }
  };

  static constexpr float FixedFrame = 1.0f / 60.0f;
  // Time each frame of the boot scene may give to readying the level's shaders (Renderer::WarmUp):
  // the boot scene waits at least 0.1 s doing little, and the level's first frame then does not.
  static constexpr double ShaderWarmUpSecondsPerFrame = 0.004;
  // Frames between handing the heaps' free pages back (engine::ReturnFreeHeapPages): 5 s at 60 fps,
  // at 0.4-0.7 ms a time. Without it the client's resident memory climbed 2-3 MB in a minute of play.
  static constexpr int HeapTrimFrames = 300;

  ClientApp();
  ~ClientApp();
  ClientApp(const ClientApp&) = delete;
  ClientApp& operator=(const ClientApp&) = delete;

  // Boots the game and opens the window, renderer, input and sound. The game's first two frames run
  // before the window is up (they count in FramesRun, not in FrameSeconds), so the SDK's start-up
  // overlaps the GL one. false with a one-line reason.
  bool Open(const Options& options, std::string* error);
  // One frame. With `capture` the rendered picture is read back (RGBA rows, top first) before the
  // swap. false once the game asked to quit (window closed, Engine::Quit).
  bool Frame(std::vector<uint8_t>* capture = nullptr, int* width = nullptr, int* height = nullptr);
  // Frames until quit or `maxFrames` (negative: no limit).
  void Run(long long maxFrames = -1);
  // A bot takes over the player's part from the next frame (or stops doing so).
  void StartAutoplay(Bot::Kind kind);
  void StopAutoplay() { bot_.reset(); }
  // Renders the current state once more and writes it as a PNG (no step).
  bool Screenshot(const std::string& path, std::string* error);

  engine::Engine& GetEngine() { return *engine_; }
  engine::Window& GetWindow() { return *window_; }
  engine::Renderer& GetRenderer() { return *renderer_; }
  Application& GetApplication() { return *app_; }
  unsigned long long FramesRun() const { return frames_; }
  // The sound device is open (from the first frame that finds the background open done).
  bool AudioOpen() const;

  // Seconds each frame's work took on the wall clock (events to swap; a vsync wait counts, the
  // frame-rate pause after it does not).
  const std::vector<float>& FrameSeconds() const { return frameSeconds_; }
  // The same for the frames drawn in the game scene: without vsync the boot's frames take a
  // millisecond each (it only waits), and hundreds of them would flatter the figures of play.
  const std::vector<float>& GameFrameSeconds() const { return gameFrameSeconds_; }
  // Wall seconds from Open() to the end of the first frame drawn in the game scene; negative before.
  float FirstGameFrameSeconds() const { return firstGameFrameSeconds_; }
  // "frames 120, frame time median 4.21 ms, p99 9.80 ms, peak memory 180.3 MB, first game frame
  // 0.312 s after start, level drawn 0.356 s after start; in the game scene 90 frames, median
  // 5.02 ms, p99 9.80 ms" (the parts after the memory once the game scene has drawn a frame).
  std::string StatsLine() const;
  // Value at quantile q (0..1) of the values (nearest rank); 0 for none.
  static float Quantile(std::vector<float> values, float q);
  // VmHWM of /proc/self/status in kilobytes; -1 where it cannot be read.
  static long PeakResidentKb();
  // $XDG_DATA_HOME/tumblora, else ~/.local/share/tumblora; empty when neither can be made out.
  static std::string DefaultDataDir();
  // $XDG_CACHE_HOME/tumblora, else ~/.cache/tumblora; empty when neither can be made out.
  static std::string DefaultCacheDir();
  // Names this build of the program: what the cached files are keyed by besides their own inputs,
  // since the code that makes them is an input too. The executable's size and modification time, so
  // any rebuild counts as new.
  static std::string BuildStamp();

 private:
  void PumpEvents();
  void Render();
  void WarmSounds();

  Options options_;
  std::unique_ptr<engine::Engine> engine_;
  std::unique_ptr<engine::Window> window_;
  std::unique_ptr<engine::Renderer> renderer_;
  std::unique_ptr<engine::SdlInput> input_;
  std::unique_ptr<engine::SdlHapticsService> haptics_;
  engine::SdlMixerBackend* audio_ = nullptr;  // owned by the engine's audio system
  std::unique_ptr<Application> app_;
  std::unique_ptr<Bot> bot_;
  std::vector<float> frameSeconds_, gameFrameSeconds_;
  std::chrono::steady_clock::time_point openedAt_{};
  float firstGameFrameSeconds_ = -1.0f;
  float firstLevelFrameSeconds_ = -1.0f;  // the end of the first game frame that drew the level
  bool shadersWarm_ = false;  // WarmUp is done, or the game scene came first
  std::chrono::steady_clock::time_point lastFrame_{};
  bool haveLastFrame_ = false;
  unsigned long long frames_ = 0;
  bool quit_ = false;
  std::thread soundWarmer_;
  std::atomic<bool> stopWarming_{false};
};
