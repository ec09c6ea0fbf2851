/*
 * Builds each scene in code when the engine runs the builder registered under its name. The
 * builders ignore the scene they are handed and create root objects. An object that carries
 * components is created inactive, given its components and settings, and only then activated, so
 * it goes live fully set up.
 */
#include "app/AppScenes.h"

#include <string>

#include "app/AppTemplates.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "game/GameController.h"
#include "services/AdNetworkEventListener.h"
#include "services/AppHelper.h"
#include "services/Bootstrap.h"
#include "services/QuillManager.h"
#include "services/RemoteConfigHelper.h"
#include "ui/UILayout.h"

using engine::GameObject;

namespace {

GameObject* Child(GameObject* parent, const std::string& name, bool active = true) {
  return GameObject::Create(name, parent ? &parent->GetTransform() : nullptr, active);
}

}  // namespace

void AppScenes::Register() {
  engine::Engine::RegisterScene("Boot", [](engine::Scene& s) { BuildBoot(s); });
  engine::Engine::RegisterScene("GameScene", [](engine::Scene& s) { BuildGame(s); });
  AppTemplates::Register();
}

void AppScenes::BuildBoot(engine::Scene& /*scene*/) {
  // The blocker panel first: the start-up hides it as it comes up.
  UILayout::BuildBootBlocker();

  GameObject* remote = Child(nullptr, "RemoteConfig", false);
  // The timeout is set while the object is still inactive, so it already holds 4 when the
  // component goes live.
  remote->AddComponent<RemoteConfigHelper>()->RemoteTimeOut = 4.0f;
  remote->SetActive(true);

  GameObject* boot = Child(nullptr, "Bootstrap", false);
  boot->AddComponent<Bootstrap>();
  boot->AddComponent<AppHelper>();
  boot->SetActive(true);

  GameObject* quill = Child(nullptr, "QuillManager", false);
  quill->AddComponent<QuillManager>();
  quill->AddComponent<AdNetworkEventListener>();
  quill->SetActive(true);
}

void AppScenes::BuildGame(engine::Scene& /*scene*/) {
  // The controller comes last, so the screens and the feel controllers already exist when it is
  // activated.
  BuildUI();
  AppTemplates::BuildGameControllers();
  GameObject* controller = Child(nullptr, "GameController", false);
  controller->AddComponent<GameController>();
  controller->SetActive(true);
}

void AppScenes::BuildUI() { UILayout::Build(); }
