#pragma once
// The scene's environment: sky and fog colour of the running level's theme, the global dim the win
// sequence fades in, and the world gravity of the level.
#include <optional>

#include "corvane/SingletonMono.h"
#include "engine/core/Math.h"
#include "track/EnvironmentEntry.h"

class LevelRoot;

class EnvironmentController : public Corvane::SingletonMono<EnvironmentController> {
 public:
  static constexpr const char* GlobalDimName = "_Global_Dim";
  static constexpr const char* GlobalDimColorName = "_Global_DimColor";

  float winDimAmount = 0.35f;
  engine::Color dimSkyColor = engine::Color::Cyan();
  engine::Color modelDimColor = engine::Color::Black();
  std::optional<EnvironmentEntry> currentEnvironment;

  void OnEnable() override;
  void OnDisable() override;

  // Right after a level is created: gravity, sky entry and no dim, for the game controller's
  // active level root.
  void OnGameStart();
  // The same for a given level root (nothing without one).
  void ApplyLevel(const LevelRoot* root);
  void OnGameEnd() {}
  void WinDim(float time);
  // Fades "_Global_Dim" to `dim` over `time` seconds (at once when time <= 0), replacing a running fade.
  void DimEnvironment(float dim, float time);
  // Fog colour, and the main camera's background when there is one.
  void UpdateSky();

  engine::Color normalSkyColor() const;
  float GlobalDim() const;
  void SetGlobalDim(float v);

  // World gravity of a level: the level type's value times the level root's factor.
  static engine::Vector3 LevelGravity(bool bonus, float gravityMult);
};
