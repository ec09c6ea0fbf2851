#pragma once
// What both executables do to start the game: open the data folder (store, notification schedule,
// analytics log, remote values), install the platform services, register templates and scenes and
// load the boot scene. The caller owns the engine and steps it.
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/platform/LocalPublisherSdk.h"
#include "engine/store/KeyValueStore.h"

namespace engine {
class LocalHapticsService;
class LocalNotificationService;
class LocalWebPageService;
}  // namespace engine

class Application {
 public:
  struct Options {
    // The data folder; created when missing. Empty: everything in memory (tests).
    std::string dataDir;
    engine::LocalPublisherSdk::Settings sdk;
    // Set on top of the data folder's ads.json (the runner's --ads-fill and --ads).
    std::optional<float> adsFill;
    std::optional<engine::LocalPublisherSdk::Outcome> adsOutcome;
    // Remote values set on top of the data folder's remote.json (served by the fetch): overrides,
    // readable from the start of this launch and never kept for the next.
    std::vector<std::pair<std::string, std::string>> remote;
    // The remote fetch never completes.
    bool offline = false;
    // How the store opens its database (tests inject file faults through it).
    engine::KeyValueStore::OpenOptions store;
    // Seed of the global random source.
    unsigned long long seed = 1;
  };

  static constexpr const char* BootSceneName = "Boot";
  static constexpr const char* GameSceneName = "GameScene";

  Application();
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  // Needs a current engine. false with a one-line reason when remote.json is unusable; a data folder
  // that cannot be written only costs saving.
  bool Start(const Options& options, std::string* error);
  // Registers the boot and game scenes and the object templates (idempotent).
  static void RegisterScenesAndTemplates();

  engine::LocalPublisherSdk& Sdk() { return *sdk_; }
  engine::LocalNotificationService& Notifications() { return *notifications_; }
  engine::LocalHapticsService& Haptics() { return *haptics_; }
  engine::LocalWebPageService& WebPages() { return *webPages_; }
  const std::string& DataDir() const { return dataDir_; }
  // The game's database file ("" when everything is in memory).
  const std::string& DatabasePath() const { return databasePath_; }

 private:
  std::unique_ptr<engine::LocalPublisherSdk> sdk_;
  std::unique_ptr<engine::LocalNotificationService> notifications_;
  std::unique_ptr<engine::LocalHapticsService> haptics_;
  std::unique_ptr<engine::LocalWebPageService> webPages_;
  std::string dataDir_;
  std::string databasePath_;
  bool preloaded_ = false;
  unsigned long long sceneToken_ = 0;
};
