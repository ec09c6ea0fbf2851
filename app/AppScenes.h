#pragma once
// The application's scenes, built in code: "Boot" (start-up services) and "GameScene" (the game
// controller, input and tutorial, the feel controllers and every screen and popup).
namespace engine {
class Scene;
}

class AppScenes {
 public:
  AppScenes() = delete;
  static void Register();
  static void BuildBoot(engine::Scene& scene);
  static void BuildGame(engine::Scene& scene);
  // The screens and popups of the game scene, under one root object.
  static void BuildUI();
};
