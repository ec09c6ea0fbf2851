/*
 * Applies a level's gravity and sky, and blends the sky by a single dim value held in the shader
 * globals. Level start, the win fade and disabling all go through DimEnvironment, which follows
 * each dim change with UpdateSky so that shaders, fog and camera background agree.
 */
#include "track/EnvironmentController.h"

#include "engine/anim/Tweens.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/ShaderGlobals.h"
#include "game/GameController.h"
#include "game/LevelRoot.h"
#include "track/EnvironmentConfig.h"

namespace {
engine::TweenId DimId(const EnvironmentController* c) { return engine::TweenId(c, "dim"); }
}  // namespace

void EnvironmentController::OnEnable() { engine::ShaderGlobals::SetColor(GlobalDimColorName, modelDimColor); }

void EnvironmentController::OnDisable() { DimEnvironment(0, 0); }

void EnvironmentController::OnGameStart() {
  GameController* gc = GameController::Current();
  ApplyLevel(gc ? gc->activeRoot.Get() : nullptr);
}

engine::Vector3 EnvironmentController::LevelGravity(bool bonus, float gravityMult) {
  const EnvironmentConfig* config = EnvironmentConfig::Instance();
  const EnvironmentConfig defaults;
  const EnvironmentConfig& c = config ? *config : defaults;
  const float g = bonus ? c.bonusGravity : c.defaultGravity;
  // With the built-in values, a bonus level with a factor of 2 gets -2.75 x 2 = -5.5 on Y.
  return {0, g * gravityMult, 0};
}

void EnvironmentController::ApplyLevel(const LevelRoot* root) {
  if (!root) return;
  engine::Physics::SetGravity(LevelGravity(root->levelType == LevelType::Bonus, root->gravityMult));
  // Must be set before the dim is reset, since that call repaints the sky from this entry.
  currentEnvironment = root->environment;
  DimEnvironment(0, 0);
}

void EnvironmentController::WinDim(float time) { DimEnvironment(winDimAmount, time); }

void EnvironmentController::DimEnvironment(float dim, float time) {
  engine::Tweens::Kill(DimId(this));
  if (time > 0) {
    // Starts from the dim in force now, so a fade that replaces another goes on without a jump.
    engine::Tweens::To([this] { return GlobalDim(); },
                       [this](float v) {
                         SetGlobalDim(v);
                         UpdateSky();
                       },
                       dim, time)
        .SetId(DimId(this))
        .SetLink(this);
  } else {
    SetGlobalDim(dim);
    UpdateSky();
  }
}

void EnvironmentController::UpdateSky() {
  // A dim of 0.35 mixes 65% of the theme's sky with 35% of dimSkyColor.
  const engine::Color c = engine::Color::Lerp(normalSkyColor(), dimSkyColor, GlobalDim());
  engine::RenderSettings::fogColor = c;
  if (engine::Camera* cam = engine::Camera::Main()) cam->backgroundColor = c;
}

engine::Color EnvironmentController::normalSkyColor() const {
  return currentEnvironment ? currentEnvironment->skyColor : engine::Color::Cyan();
}

float EnvironmentController::GlobalDim() const { return engine::ShaderGlobals::GetFloat(GlobalDimName, 0.0f); }

void EnvironmentController::SetGlobalDim(float v) { engine::ShaderGlobals::SetFloat(GlobalDimName, v); }
