/*
 * Passes registration on to the level and cheer modules, and builds the controllers, camera rig
 * and environment object, which is activated only once its component is attached.
 */
#include "app/AppTemplates.h"

#include "cheer/CameraController.h"
#include "cheer/CheerTemplates.h"
#include "engine/core/GameObject.h"
#include "track/EnvironmentController.h"
#include "track/LevelTemplates.h"

void AppTemplates::Register() {
  RegisterLevelTemplates();
  RegisterCheerTemplates();
}

void AppTemplates::BuildGameControllers() {
  BuildCheerControllers();
  CameraController::CreateRig();
  engine::GameObject* env = engine::GameObject::Create("EnvironmentController", nullptr, false);
  env->AddComponent<EnvironmentController>();
  env->SetActive(true);
}
