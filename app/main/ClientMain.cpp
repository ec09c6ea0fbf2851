// tumblora: the desktop client. A portrait window; mouse = finger, Space = tap and hold, Escape = back.
//   tumblora [--data DIR] [--screenshot FILE] [--frames N] [--autoplay gold] [--size WxH] [--stats] [--open SCREEN]
// --open SCREEN plays or presses its way to one screen (won, bonus, shop-skins, shop-hats, settings,
// daily, tomorrow, skip, pause, preplay, crash, stacked, bonus-run, more-coins) before the N frames start.
// --screenshot renders N frames (120 unless --frames says) at a fixed 1/60 s, writes the last one as a
// PNG and exits; without a display it runs on SDL's offscreen driver. --stats prints the frame time
// median and 99th percentile and the peak resident memory at exit.
#include <cstdio>
#include <cstdlib>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <optional>
#include <random>
#include <string>

#include "app/Bot.h"
#include "app/ScreenHook.h"
#include "app/main/BuildInfo.h"
#include "app/sdl/ClientApp.h"
#include "engine/core/Log.h"

namespace {

// Blocks from this size on are mapped on their own (glibc's starting value, kept fixed).
constexpr int kMmapThresholdBytes = 128 * 1024;
// Free space at the heap's top is given back only beyond this: a frame's own come and go (a few
// hundred kilobytes) would otherwise shrink and grow the heap every frame.
constexpr int kTrimThresholdBytes = 4 * 1024 * 1024;

const char* kUsage =
    "usage: tumblora [--data DIR] [--screenshot FILE] [--frames N] [--autoplay gold|silver|bronze|crash|idle] "
    "[--size WxH] [--stats] [--open SCREEN]";

struct Args {
  std::string data;
  std::string screenshot;
  std::optional<long long> frames;
  std::optional<Bot::Kind> autoplay;
  int width = 540, height = 960;
  bool stats = false;
  std::string open;
};

bool ParseCount(const std::string& s, long long& out) {
  try {
    size_t used = 0;
    const long long v = std::stoll(s, &used);
    if (used != s.size() || v < 1) return false;
    out = v;
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool ParseSize(const std::string& s, int& w, int& h) {
  const size_t x = s.find_first_of("xX");
  if (x == std::string::npos) return false;
  long long a = 0, b = 0;
  if (!ParseCount(s.substr(0, x), a) || !ParseCount(s.substr(x + 1), b)) return false;
  if (a > 8192 || b > 8192) return false;
  w = static_cast<int>(a);
  h = static_cast<int>(b);
  return true;
}

std::optional<std::string> Parse(int argc, char** argv, Args& a) {
  for (int i = 1; i < argc; ++i) {
    const std::string flag = argv[i];
    auto value = [&](std::string& out) -> bool {
      if (i + 1 >= argc) return false;
      out = argv[++i];
      return !out.empty();
    };
    std::string v;
    long long n = 0;
    if (flag == "--data") {
      if (!value(a.data)) return "--data needs a folder";
    } else if (flag == "--screenshot") {
      if (!value(a.screenshot)) return "--screenshot needs a file";
    } else if (flag == "--frames") {
      if (!value(v) || !ParseCount(v, n)) return "--frames needs a whole number of at least 1";
      a.frames = n;
    } else if (flag == "--autoplay") {
      if (!value(v)) return "--autoplay needs gold, silver, bronze, crash or idle";
      a.autoplay = Bot::ParseKind(v);
      if (!a.autoplay) return "unknown bot '" + v + "' (gold, silver, bronze, crash or idle)";
    } else if (flag == "--size") {
      if (!value(v) || !ParseSize(v, a.width, a.height)) return "--size needs WIDTHxHEIGHT, e.g. 540x960";
    } else if (flag == "--open") {
      if (!value(a.open) || !ScreenHook::Known(a.open))
        return "--open needs won, bonus, shop-skins, shop-hats, settings, daily, tomorrow, skip, pause, preplay, "
               "crash, stacked, bonus-run or more-coins";
    } else if (flag == "--stats") {
      a.stats = true;
    } else if (flag == "--help" || flag == "-h") {
      return std::string();
    } else {
      return "unknown flag '" + flag + "'";
    }
  }
  return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
#ifdef __GLIBC__
  // Big blocks (atlases and sounds in the making, loaded files) go straight back to the system when
  // freed. glibc would otherwise raise this bound to the largest block freed so far and keep the
  // later ones in its heap, which holds on to megabytes after the boot.
  mallopt(M_MMAP_THRESHOLD, kMmapThresholdBytes);
  mallopt(M_TRIM_THRESHOLD, kTrimThresholdBytes);
#endif
  if (BuildInfo::PrintVersionIfAsked(argc, argv, "tumblora")) return 0;
  Args args;
  if (auto error = Parse(argc, argv, args)) {
    if (error->empty()) {
      std::printf("%s\n", kUsage);
      return 0;
    }
    std::fprintf(stderr, "tumblora: %s\n%s\n", error->c_str(), kUsage);
    return 2;
  }
  const bool shot = !args.screenshot.empty();
  if (shot) {
    // A screenshot needs no display: SDL makes the GL context through EGL offscreen.
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if ((!display || !*display) && (!wayland || !*wayland)) setenv("SDL_VIDEODRIVER", "offscreen", 0);
  }
  engine::Log::SetEchoLevel(engine::LogLevel::Warning);

  ClientApp::Options o;
  o.dataDir = args.data.empty() ? ClientApp::DefaultDataDir() : args.data;
  if (o.dataDir.empty()) {
    std::fprintf(stderr, "tumblora: no data folder (set HOME or XDG_DATA_HOME, or give --data DIR)\n");
    return 2;
  }
  // With a data folder of its own, a run keeps its cache there too (a fresh folder is a fresh install).
  o.cacheDir = args.data.empty() ? ClientApp::DefaultCacheDir() : args.data + "/cache";
  o.width = args.width;
  o.height = args.height;
  o.autoplay = args.autoplay;
  if (shot) {
    o.Captured();
  } else {
    o.seed = std::random_device{}();
  }

  ClientApp client;
  std::string error;
  if (!client.Open(o, &error)) {
    std::fprintf(stderr, "tumblora: %s\n", error.c_str());
    return 1;
  }

  int status = 0;
  // --frames counts from the moment the screen is open.
  long long opened = 0;
  if (!args.open.empty()) {
    ScreenHook hook(args.open);
    constexpr int kOpenFrameLimit = 6000;
    int n = 0;
    while (!hook.Step() && ++n < kOpenFrameLimit)
      if (!client.Frame()) break;
    if (n >= kOpenFrameLimit) std::fprintf(stderr, "tumblora: could not open %s\n", args.open.c_str());
    opened = n;
  }
  if (shot) {
    client.Run(opened + args.frames.value_or(120));
    if (!client.Screenshot(args.screenshot, &error)) {
      std::fprintf(stderr, "tumblora: cannot write %s: %s\n", args.screenshot.c_str(), error.c_str());
      status = 1;
    }
  } else {
    client.Run(args.frames ? opened + *args.frames : -1);
  }
  if (args.stats) std::printf("%s\n", client.StatsLine().c_str());
  return status;
}
