/*
 * Turns SDL events into calls on the input system, with HandleEvent as the entry point that picks
 * a path by event type. Mouse and touch share one set of finger indices, which mouseDown_ and
 * touchIndex_ track from a down event to its matching up. A move or up with no recorded down is
 * turned away. Losing focus clears both records before everything held is released.
 */
#include "engine/input/sdl/SdlInput.h"

#include <SDL.h>

#include <set>

#include "engine/core/Engine.h"
#include "engine/input/InputSystem.h"

namespace engine {

namespace {
InputSystem& In() { return Engine::Current().GetSystem<InputSystem>(); }

// Only real changes reach the game (SDL also reports focus when the window first opens).
void Focus(bool on) {
  if (Engine::Current().HasFocus() != on) Engine::Current().SetFocus(on);
}
}  // namespace

// Relies on Key listing its letters, 1 to 9 and F1 to F12 in the same unbroken order as SDL, so an
// offset is enough: scancode C is two past A and gives Key::A + 2.
Key SdlInput::TranslateScancode(int scancode) {
  auto sc = static_cast<SDL_Scancode>(scancode);
  if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z)
    return static_cast<Key>(static_cast<int>(Key::A) + (sc - SDL_SCANCODE_A));
  if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9)
    return static_cast<Key>(static_cast<int>(Key::Num1) + (sc - SDL_SCANCODE_1));
  if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12)
    return static_cast<Key>(static_cast<int>(Key::F1) + (sc - SDL_SCANCODE_F1));
  switch (sc) {
    // SDL places 0 after 9, outside the 1 to 9 run above, so it needs its own case.
    case SDL_SCANCODE_0: return Key::Num0;
    case SDL_SCANCODE_SPACE: return Key::Space;
    case SDL_SCANCODE_ESCAPE:
    case SDL_SCANCODE_AC_BACK: return Key::Escape;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER: return Key::Return;
    case SDL_SCANCODE_TAB: return Key::Tab;
    case SDL_SCANCODE_BACKSPACE: return Key::Backspace;
    case SDL_SCANCODE_LEFT: return Key::Left;
    case SDL_SCANCODE_RIGHT: return Key::Right;
    case SDL_SCANCODE_UP: return Key::Up;
    case SDL_SCANCODE_DOWN: return Key::Down;
    default: return Key::Unknown;
  }
}

// Scales by drawable over window size, which differ on high-density displays, then flips y. With
// an 800x600 window and a 1600x1200 drawable, (100, 50) becomes (200, 1100).
Vector2 SdlInput::WindowToScreen(float x, float y) const {
  int ww = 1, wh = 1, dw = 1, dh = 1;
  if (window_) {
    SDL_GetWindowSize(window_, &ww, &wh);
    SDL_GL_GetDrawableSize(window_, &dw, &dh);
    if (dw <= 0 || dh <= 0) {
      dw = ww;
      dh = wh;
    }
  }
  float sx = ww > 0 ? static_cast<float>(dw) / static_cast<float>(ww) : 1.0f;
  float sy = wh > 0 ? static_cast<float>(dh) / static_cast<float>(wh) : 1.0f;
  return {x * sx, static_cast<float>(dh) - y * sy};
}

// SDL gives touch positions as fractions of the window, so only the drawable size is needed: on
// 1000x2000, (0.25, 0.1) becomes (250, 1800).
Vector2 SdlInput::TouchToScreen(float nx, float ny) const {
  int dw = 1, dh = 1;
  if (window_) SDL_GL_GetDrawableSize(window_, &dw, &dh);
  return {nx * static_cast<float>(dw), (1.0f - ny) * static_cast<float>(dh)};
}

// Only a finger down passes `create`; for moves and ups an unknown finger gives -1 and the event
// is dropped.
int SdlInput::IndexForTouch(int64_t fingerId, bool create) {
  auto it = touchIndex_.find(fingerId);
  if (it != touchIndex_.end()) return it->second;
  if (!create) return -1;
  std::set<int> used;
  // A held mouse button owns finger 0, so new touches then start from 1. With 0 and 2 taken, a new
  // touch gets 1.
  if (mouseDown_) used.insert(0);
  for (auto& [id, index] : touchIndex_) used.insert(index);
  int index = 0;
  while (used.count(index)) ++index;
  touchIndex_[fingerId] = index;
  return index;
}

bool SdlInput::HandleEvent(const SDL_Event& e) {
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return false;
      if (mouseDown_) return true;
      mouseDown_ = true;
      In().InjectFingerDown(0, WindowToScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
      return true;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) return false;
      In().InjectFingerMove(0, WindowToScreen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
      return true;
    case SDL_MOUSEBUTTONUP:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !mouseDown_) return false;
      mouseDown_ = false;
      In().InjectFingerUp(0, WindowToScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
      return true;
    case SDL_FINGERDOWN: {
      int index = IndexForTouch(static_cast<int64_t>(e.tfinger.fingerId), true);
      In().InjectFingerDown(index, TouchToScreen(e.tfinger.x, e.tfinger.y));
      return true;
    }
    case SDL_FINGERMOTION: {
      int index = IndexForTouch(static_cast<int64_t>(e.tfinger.fingerId), false);
      if (index < 0) return false;
      In().InjectFingerMove(index, TouchToScreen(e.tfinger.x, e.tfinger.y));
      return true;
    }
    case SDL_FINGERUP: {
      int index = IndexForTouch(static_cast<int64_t>(e.tfinger.fingerId), false);
      if (index < 0) return false;
      touchIndex_.erase(static_cast<int64_t>(e.tfinger.fingerId));
      In().InjectFingerUp(index, TouchToScreen(e.tfinger.x, e.tfinger.y));
      return true;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      Key k = TranslateScancode(e.key.keysym.scancode);
      if (k == Key::Unknown) return false;
      // A repeat still counts as used but injects nothing.
      if (e.key.repeat == 0) In().InjectKey(k, e.type == SDL_KEYDOWN);
      return true;
    }
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
        Focus(true);
        return true;
      }
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        // Button-up events may never come for a window without focus.
        mouseDown_ = false;
        // With the records gone, a late move or up for an old touch finds no index and cannot
        // follow the release below.
        touchIndex_.clear();
        In().InjectReleaseAll();
        Focus(false);
        return true;
      }
      return false;
    case SDL_APP_WILLENTERBACKGROUND:
      mouseDown_ = false;
      touchIndex_.clear();
      In().InjectReleaseAll();
      Focus(false);
      return true;
    // Focus does nothing here if a window event has already restored the focus.
    case SDL_APP_DIDENTERFOREGROUND:
      Focus(true);
      return true;
    default: return false;
  }
}

}  // namespace engine
