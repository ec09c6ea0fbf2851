#include "engine/render/sdl/Window.h"

#include <GLES3/gl3.h>
#include <SDL2/SDL.h>

#include <cstdio>
#include <string>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/core/ThreadPriority.h"

namespace engine {

namespace {
// The name Mesa's llvmpipe gives its rasteriser threads ("llvmpipe-0", ...).
constexpr std::string_view SoftwareRasteriserThreads = "llvmpipe-";
}  // namespace

Window::~Window() { Close(); }

bool Window::Open(const Options& o) {
  Close();
  error_.clear();
  if (!SDL_WasInit(SDL_INIT_VIDEO)) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      error_ = std::string("SDL video init failed: ") + SDL_GetError();
      return false;
    }
    ownsVideo_ = true;
  }
  // GLES 3.0 everywhere, so the desktop runs what the phone runs. On X11 GLX gives GLES contexts
  // itself and is the faster path (under Xvfb too); elsewhere (the offscreen driver, Wayland) ask
  // for EGL. Should GLX refuse, EGL is tried once more.
  const char* video = SDL_GetCurrentVideoDriver();
  const bool x11 = video && std::string(video) == "x11";
  for (bool egl : {!x11, true}) {
    SDL_SetHint(SDL_HINT_OPENGL_ES_DRIVER, egl ? "1" : "0");
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (o.resizable) flags |= SDL_WINDOW_RESIZABLE;
    flags |= o.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    window_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width, o.height, flags);
    if (!window_) {
      error_ = std::string("window creation failed: ") + SDL_GetError();
      Close();
      return false;
    }
    context_ = SDL_GL_CreateContext(window_);
    if (context_) break;
    error_ = std::string("GLES 3.0 context creation failed") + (egl ? " (EGL): " : " (GLX): ") + SDL_GetError();
    SDL_DestroyWindow(window_);
    window_ = nullptr;
    SDL_GL_UnloadLibrary();  // the next window loads the other one
    if (egl) break;
    Log::Message(error_ + "; trying EGL");
  }
  if (!context_) {
    Close();
    return false;
  }
  error_.clear();
  SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_));
  offscreen_ = video && std::string(video) == "offscreen";
  if (SDL_GL_SetSwapInterval(o.vsync ? 1 : 0) != 0 && o.vsync)
    Log::Message(std::string("vsync unavailable: ") + SDL_GetError());
  const char* ver = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  const char* ren = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  glDescription_ = std::string(ver ? ver : "?") + " | " + (ren ? ren : "?");
  int major = 0;
  if (ver && std::sscanf(ver, "OpenGL ES %d", &major) != 1) major = 0;
  if (major < 3) {
    error_ = "got " + glDescription_ + ", need OpenGL ES 3.0 or later";
    Close();
    return false;
  }
  Log::Message("GL: " + glDescription_);
  // llvmpipe starts its rasteriser threads with the context.
  if (const int spread = SpreadThreadsOverCores(SoftwareRasteriserThreads))
    Log::Message("GL: " + std::to_string(spread) + " rasteriser threads, each on cores of its own");
  return true;
}

void Window::Close() {
  if (context_) {
    // Let the driver's worker threads go idle and release the context before it is destroyed.
    if (window_ && SDL_GL_GetCurrentContext() == context_) {
      glFinish();
      SDL_GL_MakeCurrent(window_, nullptr);
    }
    SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  }
  context_ = nullptr;
  if (window_) SDL_DestroyWindow(window_);
  window_ = nullptr;
  if (ownsVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  ownsVideo_ = false;
}

void Window::SwapBuffers() {
  if (!window_) return;
  SDL_GL_SwapWindow(window_);
  // Offscreen there is no real swap (EGL pbuffer): nothing would flush the frame, so the driver
  // would queue frame after frame without drawing them (and without bound). Finish it here, which
  // also makes frame times mean what they say.
  if (offscreen_) glFinish();
}

int Window::DrawableWidth() const {
  int w = 0, h = 0;
  if (window_) SDL_GL_GetDrawableSize(window_, &w, &h);
  return w;
}
int Window::DrawableHeight() const {
  int w = 0, h = 0;
  if (window_) SDL_GL_GetDrawableSize(window_, &w, &h);
  return h;
}
int Window::Width() const {
  int w = 0, h = 0;
  if (window_) SDL_GetWindowSize(window_, &w, &h);
  return w;
}
int Window::Height() const {
  int w = 0, h = 0;
  if (window_) SDL_GetWindowSize(window_, &w, &h);
  return h;
}

void Window::SetTitle(const std::string& title) {
  if (window_) SDL_SetWindowTitle(window_, title.c_str());
}

}  // namespace engine
