#pragma once
// Object templates the game creates by name, and the scene's feel controllers (input, tutorial,
// camera, sound, environment), gathered in one place as their modules provide them.
class AppTemplates {
 public:
  AppTemplates() = delete;
  static void Register();
  static void BuildGameControllers();
};
