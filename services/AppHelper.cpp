/*
 * Polls the back-key sources once a frame and quits the application when no listener claims the
 * press.
 */
#include "services/AppHelper.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"

engine::Event<> AppHelper::OnBackKeyPressed;
bool AppHelper::thisFrameBackKeyUsed = false;
std::function<bool()> AppHelper::backKeySource;
bool AppHelper::pendingPress_ = false;

void AppHelper::Update() {
  thisFrameBackKeyUsed = false;
  bool down = pendingPress_ || engine::Input::GetKeyDown(engine::Key::Escape) || (backKeySource && backKeySource());
  // Cleared before the listeners run, so a PressBackKey call made inside a handler counts for the
  // next frame.
  pendingPress_ = false;
  if (!down) return;
  OnBackKeyPressed.Invoke();
  if (!thisFrameBackKeyUsed) {
    engine::Log::Message("Quiting application from back key");
    engine::Engine::Current().Quit();
  }
}
