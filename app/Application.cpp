#include "app/Application.h"

#include <csignal>
#include <filesystem>
#include <system_error>

#include "app/AppScenes.h"
#include "app/PlatformPump.h"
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
  if (engine::Engine::HasCurrent()) engine::Engine::Current().GetSystem<PlatformPump>().notifications = nullptr;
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
  // The platform services keep their tables in the same database file, on their own connection.
  databasePath_ = engine::PlayerPrefs::Store().IsPersistent() ? engine::PlayerPrefs::Store().Path() : std::string();

  engine::LocalPublisherSdk::Settings s = options.sdk;
  s.seed = options.seed;
  if (!dataDir_.empty()) {
    std::string adsError;
    if (!engine::LocalPublisherSdk::LoadSettings((fs::path(dataDir_) / "ads.json").string(), &s, &adsError)) {
      if (error) *error = adsError;
      return false;
    }
  }
  if (options.adsFill) s.fillRate = *options.adsFill;
  if (options.adsOutcome) s.rewardedWatched = *options.adsOutcome == engine::LocalPublisherSdk::Outcome::Watch;
  if (options.offline) s.fetchDelaySeconds = -1;
  sdk_ = std::make_unique<engine::LocalPublisherSdk>(s);
  if (!dataDir_.empty()) {
    std::string remoteError;
    if (!sdk_->LoadRemoteValues((fs::path(dataDir_) / "remote.json").string(), &remoteError)) {
      if (error) *error = remoteError;
      return false;
    }
  }
  if (!databasePath_.empty()) sdk_->UseDatabase(databasePath_);
  for (auto& [k, v] : options.remote) sdk_->SetRemoteOverride(k, v);
  notifications_ = databasePath_.empty() ? std::make_unique<engine::LocalNotificationService>()
                                         : std::make_unique<engine::LocalNotificationService>(databasePath_);
  haptics_ = std::make_unique<engine::LocalHapticsService>();
  webPages_ = std::make_unique<engine::LocalWebPageService>();
  engine::PublisherSdk::SetInstance(sdk_.get());
  engine::NotificationService::SetInstance(notifications_.get());
  engine::HapticsService::SetInstance(haptics_.get());
  engine::WebPageService::SetInstance(webPages_.get());

  engine::Random::SeedGlobal(options.seed);
  RegisterScenesAndTemplates();

  engine::Engine& e = engine::Engine::Current();
  e.GetSystem<PlatformPump>().notifications = notifications_.get();
  // Objects preloaded once, right after the first scene has been built.
  sceneToken_ = e.SceneLoaded().Add([this](engine::Scene&) {
    if (preloaded_) return;
    preloaded_ = true;
    PreloadObjectsResource::RunPreloadHook();
  });
  e.LoadSceneAsync(BootSceneName);
  return true;
}
