#pragma once
// Desktop (and Android) input through SDL2, turned into the input system's raw events:
//   left mouse button      -> finger 0 (mouse events SDL makes up from touches are ignored)
//   touch fingers          -> the lowest free finger index, kept for the touch's life
//   keys                   -> Key values (Space, Escape, arrows, letters...); the Android back
//                             button is Escape; key repeats are dropped
//   window focus           -> Engine::SetFocus (losing it also lifts every finger and key)
// Positions become screen pixels of the drawable, origin bottom left, y up, the same space the
// UI and the renderer use.
#include <cstdint>
#include <map>

#include "engine/core/Math.h"
#include "engine/input/Key.h"

union SDL_Event;
struct SDL_Window;

namespace engine {

class SdlInput {
 public:
  explicit SdlInput(SDL_Window* window) : window_(window) {}

  // Feeds one SDL event; true when it was input this layer used.
  bool HandleEvent(const SDL_Event& e);

  static Key TranslateScancode(int scancode);

 private:
  Vector2 WindowToScreen(float x, float y) const;
  Vector2 TouchToScreen(float nx, float ny) const;
  int IndexForTouch(int64_t fingerId, bool create);

  SDL_Window* window_;
  bool mouseDown_ = false;
  std::map<int64_t, int> touchIndex_;
};

}  // namespace engine
