#pragma once
// The client's window: SDL2, portrait, resizable, high-DPI aware, with an OpenGL ES 3.0 context
// (vsync on). Works on a desktop, under Xvfb and with SDL_VIDEODRIVER=offscreen (EGL, no display).
#include <string>

struct SDL_Window;

namespace engine {

class Window {
 public:
  struct Options {
    std::string title = "Tumblora";
    int width = 540;   // in window points; the drawable may have more pixels on a high-DPI screen
    int height = 960;
    bool resizable = true;
    bool vsync = true;
    bool hidden = false;
  };

  Window() = default;
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Initialises SDL's video (if nobody did), opens the window and makes its GL context current.
  // False, with Error() telling why, when either cannot be had.
  bool Open(const Options& options);
  bool Open() { return Open(Options()); }
  void Close();
  bool IsOpen() const { return window_ != nullptr; }

  // Shows the frame; offscreen it waits until the frame is drawn.
  void SwapBuffers();
  // Size of the picture in pixels (what the renderer draws to) and of the window in points.
  int DrawableWidth() const;
  int DrawableHeight() const;
  int Width() const;
  int Height() const;
  void SetTitle(const std::string& title);

  SDL_Window* Handle() const { return window_; }
  const std::string& Error() const { return error_; }
  // "OpenGL ES 3.2 Mesa ... | llvmpipe ..." once open.
  const std::string& GlDescription() const { return glDescription_; }

 private:
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  bool ownsVideo_ = false;
  bool offscreen_ = false;
  std::string error_;
  std::string glDescription_;
};

}  // namespace engine
