#pragma once
// The one game-flow controller of the game scene: picks and starts levels, owns the current level
// root, routes taps into it, receives the cheerleader's events, decides win and loss, pays out and
// stores progress. It also runs the services around play: the daily coin, the rate and notification
// prompts, the pause on focus loss and shopping mode.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "corvane/SingletonMono.h"
#include "engine/core/Object.h"
#include "game/LevelType.h"
#include "game/PlayType.h"
#include "services/AnltcRunData.h"

class Cheerleader;
class ContentItemBase;
class EdibleObject;
class LevelRoot;

class GameController : public Corvane::SingletonMono<GameController> {
 public:
  enum class State { None, Init, Playing, Ended };
  enum class LoseType { Crash };

  bool isPaused = false;
  State gameState = State::None;
  // The level root being played; stays after the level ends until the next level replaces it.
  engine::Ref<LevelRoot> activeRoot;
  // Coins of the last daily-coin attempt, -1 when it granted nothing.
  int dailyCoinReceived = 0;
  bool isShopping = false;
  bool isShoppingTransition = false;
  // Items unlocked by the last won normal level.
  std::vector<std::shared_ptr<ContentItemBase>> justUnlockedContents;
  // Item the player tapped on the win screen.
  std::shared_ptr<ContentItemBase> userLookingForContent;
  float lastKeyAcquireTime = -9999.0f;
  // The record of the last crash, kept until the level is replayed (sent at destruction if pending).
  std::optional<AnltcRunFailedData> cachedFailedRunData;
  // Placement of the interstitial after the skip popup: "retry" or "fail".
  std::string locationName;

  // The application's version text (compared with the stored one at start).
  static std::string applicationVersion;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void OnApplicationFocus(bool focus) override { CheckPauseOnFocusChange(focus); }

  // --- level flow ---
  void Play(PlayType playType);
  // false (and nothing started) when the book has no such level.
  bool Play(int levelIndex, LevelType levelType);
  void OnTap();
  bool IsHolding();
  void OnCheerCreated(Cheerleader* cheer);
  void OnCheerBegin(Cheerleader* cheer);
  void OnCheerStacked(Cheerleader* cheer);
  void OnCheerCrashed(Cheerleader* cheer);
  void OnCheerEat(Cheerleader* cheer, EdibleObject* eo);
  void OnContinuePressed();
  void OnMultiplyCoinAdsWatched();
  void OnSkipAdsWatched();
  void WinGame();
  void LoseGame(LoseType loseType);
  void CloseCurrentGame();

  // --- services around play ---
  void StartGameChecks();
  bool TryReceiveDailyCoin(const std::string& overrideTitle = "");
  void OnReachLevel(int levelIndex, LevelType type);
  void NotiCheck();
  void OnNotificationSettingsChanged() { NotiCheck(); }
  void CheckPauseOnFocusChange(bool focus);
  void PauseGame(bool b);
  void StartShopping();
  void StopShopping();

  static constexpr const char* PauseTimeId = "gamecontroller_pause";
  static constexpr float ShoppingTransitionSeconds = 0.65f;
  static constexpr float ShoppingTurnSeconds = 0.35f;
  static constexpr float CrashFollowUpSeconds = 1.75f;
  static constexpr float CrashNegativeSoundSeconds = 0.05f;

 private:
  void GiveWinGameCoins();
  void GiveWinGameUnlocks();
  void VersionCheck();
  void CrashFollowUp(engine::Ref<Cheerleader> cheer, int levelIndex);
  void ShowCrashInterstitial(const std::string& placement, engine::Ref<Cheerleader> cheer);
  void OnCrashInterstitialDone(engine::Ref<Cheerleader> cheer);
  bool installedGate_ = false;
};
