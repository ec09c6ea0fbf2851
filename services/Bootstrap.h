#pragma once
// Brings the services up on the boot scene, waits at least 0.1 s (and for any other load waiter),
// then until remote configuration is ready or has timed out, applies the A/B switches and loads
// "GameScene". It survives the scene change and keeps running the notification-authorisation
// routine for the rest of the launch.
#include <string>
#include <vector>

#include "corvane/OstrinWait.h"
#include "corvane/SingletonMono.h"
#include "engine/core/Event.h"

class Bootstrap : public Corvane::SingletonMono<Bootstrap> {
 public:
  // Keys that hold the scene load back; it proceeds only when the list is empty.
  std::vector<std::string> loadWaiters;
  bool shouldWaitOnRemoteReadyEvent = true;

  void AddLoadWaiter(const std::string& o);
  void RemoveLoadWaiter(const std::string& o);
  // Adds tag and removes it when the wait object completes.
  void AddLoadWaiter(const std::string& tag, Corvane::WaitObject yield);
  void OnRemoteReady(bool isRemoteConfigReady);

  // Whether the scene load has been asked for (tests and the runner).
  bool HasRequestedGameScene() const { return requestedGameScene_; }

  void Awake() override;
  void OnDestroy() override;

 private:
  void InitStuffs();
  void InitWait();
  void PostInitStuffs();
  engine::Routine WaitForLoadWaiters();
  engine::Routine LoadGameScene();

  engine::Event<bool>::Token remoteToken_ = 0;
  bool requestedGameScene_ = false;
};
