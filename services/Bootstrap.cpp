/*
 * Runs the start-up as a chain of steps. Awake subscribes to the remote-config event and starts
 * the services, one routine polls loadWaiters until it is empty and runs the post-init calls, and
 * a second waits for the remote flag before requesting the game scene. The notification routine
 * runs beside this chain and does not hold it back.
 */
#include "services/Bootstrap.h"

#include <algorithm>

#include "corvane/SuperLog.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "services/ABTestConfig.h"
#include "services/AdsCore.h"
#include "services/NotificationsCore.h"
#include "services/RemoteConfigCore.h"
#include "services/RemoteConfigHelper.h"
#include "ui/NotiRequestBlockerScreen.h"

void Bootstrap::Awake() {
  remoteToken_ = RemoteConfigHelper::OnRemoteReady.Add([this](bool ready) { OnRemoteReady(ready); });
  // The waiter may have become ready before we subscribed.
  if (RemoteConfigHelper::IsRemoteReady()) OnRemoteReady(true);
  // The mark keeps this object, and the notification routine running on it, through the scene
  // change. It is set only when the object has no parent.
  if (!GetGameObject().Parent()) GetGameObject().MarkDontDestroyOnLoad();
  Corvane::LogTag("Core", "Bootstraping...");
  InitStuffs();
  InitWait();
}

void Bootstrap::OnDestroy() {
  if (remoteToken_) RemoteConfigHelper::OnRemoteReady.Remove(remoteToken_);
  remoteToken_ = 0;
  SingletonMono<Bootstrap>::OnDestroy();
}

void Bootstrap::AddLoadWaiter(const std::string& o) { loadWaiters.push_back(o); }

void Bootstrap::RemoveLoadWaiter(const std::string& o) {
  // Removes one match at most: a tag added twice needs two removals, and an unknown tag changes
  // nothing.
  auto it = std::find(loadWaiters.begin(), loadWaiters.end(), o);
  if (it != loadWaiters.end()) loadWaiters.erase(it);
}

void Bootstrap::AddLoadWaiter(const std::string& tag, Corvane::WaitObject yield) {
  AddLoadWaiter(tag);
  // The tag is captured by value because the callback can run after this call has returned.
  Corvane::OstrinWait(this, std::move(yield), [this, tag] { RemoveLoadWaiter(tag); });
}

void Bootstrap::OnRemoteReady(bool isRemoteConfigReady) {
  engine::Log::Message(std::string("DEBUG_LOG:: Bootstrap:: OnRemoteReady -> isRemoteConfigReady = ") +
                       (isRemoteConfigReady ? "True" : "False"));
  // Cleared for false as well as true, so a failed or timed-out remote config still lets the scene
  // load.
  shouldWaitOnRemoteReadyEvent = false;
}

void Bootstrap::InitStuffs() {
  AdsCore::Init();
  RemoteConfigCore::Init();
  if (NotiRequestBlockerScreen* blocker = NotiRequestBlockerScreen::Current()) blocker->Hide();
  StartRoutine(NotificationsCore::RequestAuthorization([] { NotificationsCore::Init(); }));
}

void Bootstrap::InitWait() {
  // Added before the routine starts, since an empty list would let it pass straight on to
  // post-init.
  AddLoadWaiter("tiny", Corvane::WaitObject::Seconds(0.1f));
  StartRoutine(WaitForLoadWaiters());
}

engine::Routine Bootstrap::WaitForLoadWaiters() {
  while (!loadWaiters.empty()) co_await engine::NextFrame();
  // NotificationsCore::PostInit returns at once if authorisation has not passed by this point, so
  // old reminders are then left in place.
  PostInitStuffs();
  StartRoutine(LoadGameScene());
}

void Bootstrap::PostInitStuffs() {
  Corvane::LogTag("Core", "Bootstraping post init...");
  AdsCore::PostInit();
  RemoteConfigCore::PostInit();
  NotificationsCore::PostInit();
}

engine::Routine Bootstrap::LoadGameScene() {
  engine::Log::Message(std::string("DEBUG_LOG:: Bootstrap:: shouldWaitOnRemoteReadyEvent = ") +
                       (shouldWaitOnRemoteReadyEvent ? "True" : "False"));
  while (shouldWaitOnRemoteReadyEvent) co_await engine::NextFrame();
  engine::Log::Message(std::string("DEBUG_LOG:: Bootstrap:: shouldWaitOnRemoteReadyEvent = ") +
                       (shouldWaitOnRemoteReadyEvent ? "True" : "False"));
  // Runs after the remote wait has ended and one frame before the scene is requested, so the
  // switches are applied before the game scene loads.
  ABTestConfig::OnRemoteConfigReady();
  co_await engine::NextFrame();
  Corvane::LogTag("Core", "Loading GameScene...");
  requestedGameScene_ = true;
  engine::Engine::Current().LoadSceneAsync("GameScene");
}
