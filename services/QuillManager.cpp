/*
 * Claims a single instance in Awake, then listens to two events: scene loads from Awake on, and
 * the SDK's music pause from Start on. registered_ marks the object that won the claim; without it
 * Start and OnDestroy do nothing. What happened to the sound during an ad is remembered twice:
 * wasGameMuted in memory for the coming resume, and a stored preference that Awake reads on the
 * next launch.
 */
#include "services/QuillManager.h"

#include "corvane/GameSettings.h"
#include "corvane/OstrinWait.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/PublisherSdk.h"
#include "engine/store/KeyValueStore.h"
#include "services/Quillon_Log.h"

engine::Ref<QuillManager> QuillManager::instance_;

void QuillManager::Awake() {
  Quillon_Log::Log("QuillManager -> Awake");
  // A second bridge destroys itself before registered_ is set, so its own OnDestroy leaves the
  // first one's subscriptions and instance_ alone.
  if (instance_ && instance_.Get() != this) {
    engine::Destroy(this);
    return;
  }
  instance_.Reset(this);
  registered_ = true;
  // A launch after one that ended with an ad on screen: the sound was the ad's to silence, not the
  // player's, so it comes back.
  if (engine::PlayerPrefs::HasKey(SoundPausedByAdKey)) {
    // OnPauseGameMusic stores this key just when it turns off a sound that was on, so true is the
    // right value to restore.
    engine::PlayerPrefs::DeleteKey(SoundPausedByAdKey);
    Corvane::GameSettings::SetSetting(Corvane::GameSettings::Setting::Sound, true);
    Quillon_Log::Log("QuillManager -> sound restored after an ad that did not end");
  }
  GetGameObject().MarkDontDestroyOnLoad();
  // The handler captures this, so the token is kept and OnDestroy must remove it before the object
  // goes away.
  sceneToken_ = engine::Engine::Current().SceneLoaded().Add([this](engine::Scene& s) { OnSceneLoaded(s); });
}

void QuillManager::Start() {
  if (!registered_) return;
  Quillon_Log::Log("QuillManager -> Start -> start");
  engine::PublisherSdk& sdk = engine::PublisherSdk::Get();
  // Subscribed before Setup() so that a pause raised during the setup is not missed.
  musicToken_ = sdk.PauseGameMusicEvent().Add([this](bool pause) { OnPauseGameMusic(pause); });
  sdk.Setup();
  Quillon_Log::Log("QuillManager -> Start -> end");
}

void QuillManager::OnDestroy() {
  if (!registered_) return;
  Quillon_Log::Log("QuillManager -> OnDestroy");
  if (musicToken_) engine::PublisherSdk::Get().PauseGameMusicEvent().Remove(musicToken_);
  // Destruction can come when no engine is current, and then there is no scene event to leave.
  if (sceneToken_ && engine::Engine::HasCurrent()) engine::Engine::Current().SceneLoaded().Remove(sceneToken_);
  musicToken_ = sceneToken_ = 0;
  if (instance_.Get() == this) instance_.Reset();
}

void QuillManager::OnSceneLoaded(engine::Scene& scene) {
  if (scene.Name() != "GameScene") return;
  // The callback captures nothing and looks the SDK up when it runs, so it does not depend on this
  // object's state.
  Corvane::OstrinWait(this, 2.0f, false, [] { engine::PublisherSdk::Get().ShowBanner(); });
}

void QuillManager::OnPauseGameMusic(bool pauseMusic) {
  Quillon_Log::Log(std::string("QuillCore_PauseGameMusicEvent -> pauseMusic = ") + (pauseMusic ? "True" : "False"));
  using Corvane::GameSettings;
  if (pauseMusic) {
    // With the sound on, a pause stores the key and turns it off; the resume finds wasGameMuted
    // false and turns it on again. With the sound already off, the pause sets wasGameMuted, and
    // the resume clears that flag and leaves the player's choice alone.
    if (GameSettings::GetSettingBool(GameSettings::Setting::Sound, true)) {
      // Stored before the sound goes off, so there is no moment with the sound off and no record
      // of why. The resume branch keeps the same rule by deleting the key last.
      engine::PlayerPrefs::SetInt(SoundPausedByAdKey, 1);
      GameSettings::SetSetting(GameSettings::Setting::Sound, false);
    } else {
      wasGameMuted = true;
    }
  } else {
    if (wasGameMuted) {
      wasGameMuted = false;
    } else {
      GameSettings::SetSetting(GameSettings::Setting::Sound, true);
    }
    engine::PlayerPrefs::DeleteKey(SoundPausedByAdKey);
  }
}

void QuillManager::ShowInterstitial(const std::string& location, std::function<void()> onInterCompleted) {
  // The callback is handed over and not called here; when it runs is up to the SDK.
  engine::PublisherSdk::Get().ShowInterstitial(location, std::move(onInterCompleted));
}

void QuillManager::ShowRewardedAds(RewardedAdsType type, std::function<void(bool)> OnRewardedAdResult) {
  engine::PublisherSdk::Get().ShowRewarded(RewardedAdsTypeName(type), std::move(OnRewardedAdResult));
}

bool QuillManager::IsRewardedAdsAvailable() { return engine::PublisherSdk::Get().IsRewardedReady(); }

bool QuillManager::IsRewardedInterstitialAvailable(bool force) {
  return engine::PublisherSdk::Get().IsRewardedInterstitialReady(force);
}

void QuillManager::ShowRewardedInterstitial(
    const std::string& location,
    std::function<void(bool, const std::optional<nlohmann::json>&)> OnRewardedInterResult, bool force) {
  engine::PublisherSdk::Get().ShowRewardedInterstitial(location, std::move(OnRewardedInterResult), force);
}

void QuillManager::NotifyRewardedInterPopupShown() { engine::PublisherSdk::Get().NotifyRewardedInterPopupShown(); }

void QuillManager::NotifyRewardedInterPopupCancelled() {
  engine::PublisherSdk::Get().NotifyRewardedInterPopupCancelled();
}

bool QuillManager::ShouldShowPrivacySettings() {
  int state = engine::PublisherSdk::Get().ConsentState();
  bool show = state == 1 || state == 2;
  Quillon_Log::Log(std::string("QuillManager -> ShouldShowPrivacySettings ? ") + (show ? "YES" : "NO"));
  return show;
}

void QuillManager::ShowPrivacySettings(std::function<void()> onCompleteCallback) {
  Quillon_Log::Log("QuillManager -> ShowPrivacySettings");
  engine::PublisherSdk::Get().ShowPrivacySettings(std::move(onCompleteCallback));
}
