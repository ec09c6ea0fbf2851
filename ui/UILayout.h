#pragma once
// Builds the game scene's whole interface as real UI objects on one canvas at the 1080 x 1920
// reference: the screen controller, the managed screens (in-game, win, bonus win, lost, shop), the
// separate pause screen, the tutorial prompts and, on top, the popups.
namespace engine {
class GameObject;
class Transform;
}  // namespace engine

class UILayout {
 public:
  UILayout() = delete;
  // The canvas root (active) with everything under it.
  static engine::GameObject* Build();
  // The boot scene's panel that can cover it while the notification question is pending.
  static engine::GameObject* BuildBootBlocker();
  static void BuildPause(engine::Transform* screens);
};
