#pragma once
// The bridge to the publisher SDK. One bridge lives from launch and survives scene changes; it sets
// the SDK up, shows the banner 2 s after the game scene has loaded and silences the game's sound
// while the SDK asks for it. The ad and privacy calls are static and go straight to the SDK: they
// work whether or not the bridge object exists, and readiness checks are the callers'.
#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "services/RewardedAdsType.h"

namespace engine {
class Scene;
}

class QuillManager : public engine::Component {
 public:
  // The one live bridge (empty before one has woken, and after it is destroyed).
  static QuillManager* Instance() { return instance_.Get(); }

  // The player's sound was already off when the SDK asked to pause the music.
  bool wasGameMuted = false;
  // Stored while an ad holds the sound off, so that a process killed during the ad does not leave
  // the player's sound setting off for good.
  static constexpr const char* SoundPausedByAdKey = "SOUND_PAUSED_BY_AD";

  static void ShowInterstitial(const std::string& location, std::function<void()> onInterCompleted);
  static void ShowRewardedAds(RewardedAdsType type, std::function<void(bool)> OnRewardedAdResult);
  static bool IsRewardedAdsAvailable();
  static bool IsRewardedInterstitialAvailable(bool force);
  static void ShowRewardedInterstitial(const std::string& location,
                                       std::function<void(bool, const std::optional<nlohmann::json>&)> OnRewardedInterResult,
                                       bool force);
  static void NotifyRewardedInterPopupShown();
  static void NotifyRewardedInterPopupCancelled();
  // True when the SDK's consent state is 1 or 2 (a recorded choice the player may revisit).
  static bool ShouldShowPrivacySettings();
  static void ShowPrivacySettings(std::function<void()> onCompleteCallback);

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // The SDK's pause-game-music event.
  void OnPauseGameMusic(bool pauseMusic);
  void OnSceneLoaded(engine::Scene& scene);

 private:
  static engine::Ref<QuillManager> instance_;
  bool registered_ = false;
  engine::Event<engine::Scene&>::Token sceneToken_ = 0;
  engine::Event<bool>::Token musicToken_ = 0;
};
