#include "app/Application.h"

#include <csignal>
#include <filesystem>
#include <system_error>

#include "app/AppScenes.h"
#include "corvane/GameSettings.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/platform/HapticsService.h"
#include "engine/platform/LocalHapticsService.h"
#include "engine/platform/LocalNotificationService.h"
#include "engine/platform/LocalWebPageService.h"
#include "engine/platform/NotificationService.h"
#include "engine/platform/PublisherSdk.h"
#include "engine/platform/WebPageService.h"
#include "engine/store/KeyValueStore.h"
#include "services/PreloadObjectsResource.h"

Application::Application() = default;

Application::~Application() {
  if (sceneToken_ && engine::Engine::HasCurrent()) engine::Engine::Current().SceneLoaded().Remove(sceneToken_);
  if (sdk_ && &engine::PublisherSdk::Get() == sdk_.get()) engine::PublisherSdk::SetInstance(nullptr);
  if (notifications_ && &engine::NotificationService::Get() == notifications_.get())
    engine::NotificationService::SetInstance(nullptr);
  if (haptics_ && &engine::HapticsService::Get() == haptics_.get()) engine::HapticsService::SetInstance(nullptr);
  if (webPages_ && &engine::WebPageService::Get() == webPages_.get()) engine::WebPageService::SetInstance(nullptr);
}

void Application::RegisterScenesAndTemplates() { AppScenes::Register(); }

bool Application::Start(const Options& options, std::string* error) {
  namespace fs = std::filesystem;
  dataDir_ = options.dataDir;
  // A file-size limit reached is a full disk to the game: the write fails and is handled (the store
  // keeps the values), rather than the process being killed.
  std::signal(SIGXFSZ, SIG_IGN);
  if (!dataDir_.empty()) {
    // The store never refuses: a folder it cannot use (full disk, read-only, no room for a file) costs
    // saving, which it says in the log, and the game goes on with what it could read.
    engine::PlayerPrefs::Use(engine::KeyValueStore::Open(dataDir_, options.store));
  } else {
    engine::PlayerPrefs::Use(engine::KeyValueStore::OpenInMemory());
  }
  Corvane::GameSettings::ClearCaches();

  engine::LocalPublisherSdk::Settings s = options.sdk;
  if (options.offline) s.fetchDelaySeconds = -1;
  sdk_ = std::make_unique<engine::LocalPublisherSdk>(s);
  if (!dataDir_.empty()) {
    std::string remoteError;
    if (!sdk_->LoadRemoteValues((fs::path(dataDir_) / "remote.json").string(), &remoteError)) {
      if (error) *error = remoteError;
      return false;
    }
    sdk_->SetAnalyticsFile((fs::path(dataDir_) / "analytics.jsonl").string());
  }
  for (auto& [k, v] : options.remote) sdk_->SetRemoteValue(k, v);
  notifications_ = dataDir_.empty() ? std::make_unique<engine::LocalNotificationService>()
                                    : std::make_unique<engine::LocalNotificationService>(
                                          (fs::path(dataDir_) / "notifications.json").string());
  haptics_ = std::make_unique<engine::LocalHapticsService>();
  webPages_ = std::make_unique<engine::LocalWebPageService>();
  engine::PublisherSdk::SetInstance(sdk_.get());
  engine::NotificationService::SetInstance(notifications_.get());
  engine::HapticsService::SetInstance(haptics_.get());
  engine::WebPageService::SetInstance(webPages_.get());

  engine::Random::SeedGlobal(options.seed);
  RegisterScenesAndTemplates();

  engine::Engine& e = engine::Engine::Current();
  // Objects preloaded once, right after the first scene has been built.
  sceneToken_ = e.SceneLoaded().Add([this](engine::Scene&) {
    if (preloaded_) return;
    preloaded_ = true;
    PreloadObjectsResource::RunPreloadHook();
  });
  e.LoadSceneAsync(BootSceneName);
  return true;
}
