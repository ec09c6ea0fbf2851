/*
 * Runs the game from level to level: it picks and builds a level root, passes input to it, reacts
 * to what happens to the cheerleader, and pays and stores the result. gameState goes from Init to
 * Playing to Ended, and the crash and continue handlers act only while it is Playing. activeRoot
 * stays set after a level ends, because rewards and the next pick are still read from it, until
 * the next Play replaces it. A crash leads through timed waits, a skip offer and an interstitial
 * back to Play. Shopping and pausing are modes laid over the current level.
 */
#include "game/GameController.h"

#include <algorithm>

#include <fmt/format.h>

#include "cheer/CameraController.h"
#include "cheer/Cheerleader.h"
#include "game/CheerStatus.h"
#include "cheer/InputController.h"
#include "cheer/SoundController.h"
#include "cheer/TutorialController.h"
#include "cheer/VibrateController.h"
#include "corvane/GameSettings.h"
#include "corvane/OstrinWait.h"
#include "corvane/SuperLog.h"
#include "corvane/TimeManager.h"
#include "economy/CoinConfig.h"
#include "economy/ContentManager.h"
#include "economy/GamePrefs.h"
#include "engine/anim/Tweens.h"
#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Templates.h"
#include "engine/core/Time.h"
#include "game/FlowRules.h"
#include "game/GameBook.h"
#include "game/GameConfig.h"
#include "game/LevelRoot.h"
#include "game/TemplateResources.h"
#include "services/AnalyticsCore.h"
#include "services/Clock.h"
#include "services/NotificationsCore.h"
#include "services/QuillManager.h"
#include "services/StoreHelper.h"
#include "track/Coin.h"
#include "track/CoinChest.h"
#include "track/EdibleObject.h"
#include "track/EnvironmentController.h"
#include "track/LevelMap.h"
#include "ui/AskNotiPopup.h"
#include "ui/CoinCorner.h"
#include "ui/DailyCoinPopup.h"
#include "ui/FallResult.h"
#include "ui/GameUI.h"
#include "ui/GameWonBonusUI.h"
#include "ui/GameWonUI.h"
#include "ui/PauseUI.h"
#include "ui/PopupManager.h"
#include "ui/ShopMain.h"
#include "ui/ShopUI.h"
#include "ui/SkipPopup.h"
#include "ui/UIController.h"

std::string GameController::applicationVersion = "1.0";

namespace {
const char* BoolText(bool v) { return v ? "True" : "False"; }

LevelRoot* RootOf(Cheerleader* cheer) { return cheer ? AnltcRunData::RawPointer(cheer->levelRoot) : nullptr; }

// Gives nullptr when there is no UI, which callers must allow for.
Corvane::PopupManager* Popups() {
  UIController* ui = UIController::Current();
  return ui ? ui->popupManager.Get() : nullptr;
}

void PlayAnimatorState(Cheerleader* cheer, const std::string& state) {
  if (!cheer) return;
  if (auto* animator = cheer->GetGameObject().GetComponentInChildren<engine::Animator>(true)) animator->Play(state);
}

// Calls the member function on T's current instance and does nothing when there is none, so the
// flow also runs in a scene without that controller or screen.
template <class T>
void WithCurrent(void (T::*f)()) {
  if (T* t = T::Current()) (t->*f)();
}
}  // namespace

// ------------------------------------------------------------------ lifecycle

void GameController::Awake() {
  // The notification gate asks the controller how far the active level is, for as long as it lives.
  installedGate_ = true;
  // Looks the controller up at each call instead of capturing this, so the static gate holds no
  // pointer that could outlive it. The gate opens from the second level on, index 1.
  NotificationsCore::gameGate = [] {
    GameController* gc = GameController::Current();
    return gc && gc->activeRoot && gc->activeRoot->levelIndex > 0;
  };
  Corvane::GameSettings::SetListener(Corvane::GameSettings::Setting::Notifications, [] {
    if (GameController* gc = GameController::Current()) gc->OnNotificationSettingsChanged();
  });
}

void GameController::Start() {
  engine::Engine::Current().SetTargetFrameRate(60);
  engine::Engine::Current().SetMultiTouchEnabled(false);
  if (PauseUI* pause = PauseUI::Current()) pause->Hide();
  StartGameChecks();
  Play(PlayType::Latest);
}

void GameController::OnDestroy() {
  // A crash is normally reported once its interstitial has finished. If the controller goes away
  // before that, the kept record is sent here so the failed run isn't lost.
  if (cachedFailedRunData) {
    AnalyticsCore::RunFailed(*cachedFailedRunData);
    cachedFailedRunData.reset();
  }
  // Only an instance whose Awake ran has set the gate and the listener, so only such an instance
  // clears them.
  if (installedGate_) {
    NotificationsCore::gameGate = nullptr;
    Corvane::GameSettings::SetListener(Corvane::GameSettings::Setting::Notifications, nullptr);
  }
  SingletonMono<GameController>::OnDestroy();
}

// ------------------------------------------------------------------ level choice

void GameController::Play(PlayType playType) {
  std::optional<FlowRules::LevelPick> active;
  // After a win the root of the finished level is still active, so Next counts on from that level.
  if (LevelRoot* root = activeRoot.Get()) active = FlowRules::LevelPick{root->levelIndex, root->levelType};
  const FlowRules::LevelPick pick = FlowRules::ChooseLevel(playType, GamePrefs::BonusLevelProgress(), active,
                                                           GamePrefs::LastFinishedLevel(),
                                                           GamePrefs::LastFinishedBonusLevel());
  switch (playType) {
    case PlayType::Latest: Play(pick.levelIndex, pick.type); break;
    case PlayType::Next:
      Play(pick.levelIndex, pick.type);
      GamePrefs::SetLastPlayedStacked(std::vector<MedalType>{});
      // Comes after Play because it may open the shop, which turns the new level's cheerleader and
      // must replace the game screen that Play has just brought up.
      OnReachLevel(pick.levelIndex, pick.type);
      break;
    case PlayType::Restart: Play(pick.levelIndex, pick.type); break;
    case PlayType::Skip:
      // Skip starts the same level again and then grants the free stack. The grant depends on
      // success, since a failed Play can leave the old root active and the stack would go to that
      // level.
      if (Play(pick.levelIndex, pick.type)) {
        if (LevelRoot* root = activeRoot.Get()) root->FreeStackFromAds();
        WithCurrent<GameUI>(&GameUI::OnSkip);
      }
      break;
  }
}

// Replaces the active level with a new one and returns whether it started. When the book has no
// such level the old root is left in place; when the template is missing the old root is already
// gone and activeRoot is empty. In both cases gameState stays Init, so crash and continue events
// are ignored.
bool GameController::Play(int levelIndex, LevelType levelType) {
  gameState = State::Init;
  GameBook* book = GameBook::Book();
  std::shared_ptr<const Level> level;
  if (book) level = levelType == LevelType::Bonus ? book->GetBonusLevel(levelIndex) : book->GetLevel(levelIndex);
  if (!level) {
    engine::Log::Error("LEVEL IS NULL. Skipping...");
    return false;
  }
  // Destroyed at once, not at the end of the frame, so that the old and the new level never stand
  // in the scene together.
  if (LevelRoot* old = activeRoot.Get()) engine::DestroyImmediate(&old->GetGameObject());
  activeRoot.Reset();

  const TemplateResources* templates = TemplateResources::Instance();
  engine::GameObject* go =
      templates ? engine::Templates::Instantiate(templates->levelRootTemplate) : nullptr;
  LevelRoot* root = go ? go->GetComponent<LevelRoot>() : nullptr;
  if (!root) {
    engine::Log::Error("The level root template is missing; no level started");
    // The instance was made but has no LevelRoot, so nothing would own it or remove it later.
    if (go) engine::DestroyImmediate(go);
    return false;
  }
  // Set before the setup calls, so that anything they call back into the controller already finds
  // the new root.
  activeRoot.Reset(root);
  root->SetupLevel(levelIndex, level, levelType);
  root->SetupDynamics();
  root->StartPlaying();

  // Only now can a crash or a continue press count; one raised during setup finds Init and is
  // dropped.
  gameState = State::Playing;
  // The kept record belongs to the level just replaced; left here, OnDestroy would report it
  // later.
  cachedFailedRunData.reset();

  WithCurrent<CameraController>(&CameraController::ClearCinematic);
  WithCurrent<EnvironmentController>(&EnvironmentController::OnGameStart);
  WithCurrent<TutorialController>(&TutorialController::OnGameStart);
  WithCurrent<UIController>(&UIController::OnGameStart);
  WithCurrent<GameUI>(&GameUI::OnGameStart);

  if (levelType == LevelType::Bonus) {
    GamePrefs::SetLastPlayedBonusLevel(levelIndex);
  } else {
    GamePrefs::SetLastPlayedLevel(levelIndex);
  }
  // The logged number counts from 1, and the sum is made in long long so it holds for any int
  // index.
  Corvane::LogTag("Game", fmt::format("Play level {0} - {1} - {2} - {3}", static_cast<long long>(levelIndex) + 1, LevelTypeName(levelType),
                                      level->name, root->totalLevelIndex));
  Corvane::LogTag("Game", fmt::format("Diff: {0}", root->difficultyScale));
  return true;
}

// ------------------------------------------------------------------ input

void GameController::OnTap() {
  LevelRoot* root = activeRoot.Get();
  if (!root) return;
  Cheerleader* cheer = AnltcRunData::RawPointer(root->currentCheerleader);
  if (!cheer) return;
  // Tested before the tutorial, so that taps made in the shop or while it opens or closes don't
  // reach the tutorial.
  if (isShopping || isShoppingTransition) return;
  // The tutorial sees the tap first and can swallow it by returning false.
  if (TutorialController* tutorial = TutorialController::Current())
    if (!tutorial->OnTap()) return;
  if (!(root->isReady || cheer->isReadyToBegin)) return;
  root->OnTap();
}

// Starts from the input controller's state and lets the tutorial override it. When the tutorial's
// IsHolding returns true, the value it left in finalHold is the answer; otherwise the real input
// counts. Without an input controller the answer is false unless the tutorial says otherwise.
bool GameController::IsHolding() {
  InputController* input = InputController::Current();
  bool holding = input && input->holding;
  if (TutorialController* tutorial = TutorialController::Current()) {
    bool finalHold = holding;
    if (tutorial->IsHolding(holding, finalHold)) return finalHold;
  }
  return holding;
}

// ------------------------------------------------------------------ cheerleader events

void GameController::OnCheerCreated(Cheerleader* cheer) {
  if (GameUI* ui = GameUI::Current()) ui->OnCheerCreated(cheer);
  WithCurrent<CameraController>(&CameraController::ClearCinematic);
}

void GameController::OnCheerBegin(Cheerleader* cheer) {
  WithCurrent<TutorialController>(&TutorialController::OnCheerBegin);
  if (GameUI* ui = GameUI::Current()) ui->OnCheerBegin(cheer);
  VibrateController::VibrateStart();
  WithCurrent<SoundController>(&SoundController::PlayRun);
  // With no cheerleader the record keeps its default values and is still sent; the stored mission
  // id then comes from those defaults too.
  AnltcRunStartedData record;
  if (cheer) record.ReadFrom(*cheer);
  AnalyticsCore::RunStarted(record);
  GamePrefs::SetLastStartedMissionID(record.totalLevelNumber);
}

void GameController::OnCheerStacked(Cheerleader* cheer) {
  AnltcRunCompletedData record;
  if (cheer) record.ReadFrom(*cheer);
  AnalyticsCore::RunCompleted(record);
  WithCurrent<TutorialController>(&TutorialController::OnCheerStacked);
  if (GameUI* ui = GameUI::Current()) ui->OnCheerStacked(cheer);
  WithCurrent<CameraController>(&CameraController::KickOnStack);
  VibrateController::VibrateStack();
  LevelRoot* root = activeRoot.Get();
  if (SoundController* sound = SoundController::Current()) {
    // Compares the stack as it stands now, so the cheerleader must already be in
    // stackedCheerleaders for the last one to bring the winning sound.
    bool win = root && root->level &&
               static_cast<int>(root->stackedCheerleaders.size()) >= root->level->maxStackCount();
    sound->PlayStack(win);
  }
  // The stored stack is the normal level's only: a bonus level's medals would otherwise pre-fill the
  // next normal level and pay again. And a bonus level stays due until it ends (won, or lost after a
  // stacking), so a relaunch in the middle of one plays it again instead of skipping it.
  if (root && root->levelType == LevelType::Normal) GamePrefs::SetLastPlayedStacked(root->GetStackedMedals());
  // The counterpart of the false stored by OnCheerCrashed: the run after a stacking is a new one,
  // the run after a crash is a retry.
  GamePrefs::SetIsNewRun(true);
}

void GameController::OnContinuePressed() {
  LevelRoot* root = activeRoot.Get();
  // Only a level in play moves on: a second press after the win must not win it again.
  if (!root || gameState != State::Playing) return;
  const int maxCount = root->level ? root->level->maxStackCount() : 0;
  // With a maximum of 3, two stacked cheerleaders lead to another round in the same level and the
  // third lets the press win it. A root without a level has a maximum of 0 and wins at once.
  if (static_cast<int>(root->stackedCheerleaders.size()) < maxCount) {
    root->NextRound();
    return;
  }
  const bool bonus = root->levelType == LevelType::Bonus;
  // Must come before the won screen is shown, because it leaves the bonus progress from before the
  // win in GameWonUI::PreOpenBonusProgress.
  WinGame();
  if (UIController* ui = UIController::Current()) {
    if (bonus) {
      ui->ShowOnly<GameWonBonusUI>();
    } else {
      ui->ShowOnly<GameWonUI>();
    }
  }
}

void GameController::OnCheerCrashed(Cheerleader* cheer) {
  LevelRoot* own = RootOf(cheer);
  // Prefers the level the cheerleader belongs to, then the active level, then 0. The index is
  // fixed here and handed to the follow-up, so the later choice doesn't depend on the cheerleader
  // still being there.
  const int levelIndex = own ? own->levelIndex : (activeRoot ? activeRoot->levelIndex : 0);
  const std::string head = fmt::format("DEBUG_QL:: GameController -> OnCheerCrashed -> cheer.levelRoot.levelIndex = {0}",
                                       levelIndex);
  engine::Log::Message(head);
  // The first crash moves the state to Ended through LoseGame, so further crashes in the same
  // level stop here and cause no second report or restart.
  if (gameState != State::Playing) return;

  GamePrefs::SetIsNewRun(false);
  // A bonus level lost after a stacking is over; one lost before any may still be played.
  if (own && own->levelType == LevelType::Bonus && own->userStackedCount() > 0) GamePrefs::SetBonusLevelProgress(0);
  AnltcRunFailedData failed;
  if (cheer) failed.ReadFrom(*cheer);
  // Kept until the interstitial is done, as the source for the report if the cheerleader or this
  // controller is gone by then.
  cachedFailedRunData = failed;

  // Has to run before the waits below are started: it ends in StopAllRoutines, which would stop
  // them too, and the level would never restart.
  LoseGame(LoseType::Crash);

  VibrateController::VibrateCrash();
  WithCurrent<SoundController>(&SoundController::PlayCrash);
  Corvane::OstrinWait(this, CrashNegativeSoundSeconds, true,
                      [] { WithCurrent<SoundController>(&SoundController::PlayNegative); });
  if (GameUI* ui = GameUI::Current()) ui->OnCheerCrashed(cheer);

  // The wait holds a Ref instead of the raw pointer, because the cheerleader may be destroyed
  // before the time is up.
  engine::Ref<Cheerleader> cheerRef(cheer);
  Corvane::OstrinWait(this, CrashFollowUpSeconds, false,
                      [this, cheerRef, levelIndex] { CrashFollowUp(cheerRef, levelIndex); });
}

// Decides how a lost level goes on. The first level goes straight to the interstitial, later ones
// offer the skip popup first. Each route ends in a new Play: Skip when the offered ad was watched,
// otherwise Restart once the interstitial reports back.
void GameController::CrashFollowUp(engine::Ref<Cheerleader> cheer, int levelIndex) {
  const std::string head = fmt::format("DEBUG_QL:: GameController -> OnCheerCrashed -> cheer.levelRoot.levelIndex = {0}",
                                       levelIndex);
  if (levelIndex <= 0) {
    engine::Log::Message(head + " < 1 -> ShowInterstitial name = fail");
    ShowCrashInterstitial("fail", cheer);
    return;
  }
  SkipPopup* popup = nullptr;
  bool opening = false;
  // The crash hint gives way to the offer: it would stand out around the popup's card.
  if (GameUI* ui = GameUI::Current())
    if (FallResult* hint = ui->fallResult.Get()) hint->Hide();
  if (Corvane::PopupManager* popups = Popups()) popup = popups->ShowPopup<SkipPopup>(opening);
  // If no popup is opening there is no closing to wait for, so the interstitial is shown directly;
  // waiting here would leave the player on a lost level.
  if (!popup || !opening) {
    engine::Log::Message(head + " > 1 -> ShowInterstitial name = fail");
    ShowCrashInterstitial("fail", cheer);
    return;
  }
  engine::Ref<SkipPopup> popupRef(popup);
  Corvane::OstrinWait(this, popup->WaitUntilClosed(), [this, popupRef, cheer] {
    SkipPopup* p = popupRef.Get();
    // A popup that no longer exists counts as not watched, and the placement below then becomes
    // "fail".
    const bool watched = p && p->watchedAds();
    const std::string closed =
        std::string("DEBUG_QL:: GameController -> OnCheerCrashed -> SkipPopup closed -> popup.watchedAds = ") +
        BoolText(watched);
    engine::Log::Message(closed);
    // A watched ad leads to the skip directly, with no interstitial on top of it.
    if (watched) {
      OnSkipAdsWatched();
      return;
    }
    locationName = (p && p->retryPressed) ? "retry" : "fail";
    engine::Log::Message(closed + ", ShowInterstitial name = " + locationName);
    ShowCrashInterstitial(locationName, cheer);
  });
}

// Shows the interstitial and carries on in its callback. The callback holds a Ref to the
// controller, so if the controller is destroyed while the ad is up nothing more happens, and
// OnDestroy has already sent the report.
void GameController::ShowCrashInterstitial(const std::string& placement, engine::Ref<Cheerleader> cheer) {
  engine::Ref<GameController> self(this);
  QuillManager::ShowInterstitial(placement, [self, cheer] {
    if (GameController* gc = self.Get()) gc->OnCrashInterstitialDone(cheer);
  });
}

// Reports the failed run and restarts. The record is read again from the cheerleader if she still
// exists, otherwise the copy kept at the crash is used, and this must happen before Play destroys
// her level.
void GameController::OnCrashInterstitialDone(engine::Ref<Cheerleader> cheer) {
  AnltcRunFailedData failed;
  if (Cheerleader* c = cheer.Get()) {
    failed.ReadFrom(*c);
  } else if (cachedFailedRunData) {
    failed = *cachedFailedRunData;
  }
  AnalyticsCore::RunFailed(failed);
  // Cleared here and not left to Play, which clears it only when a level really starts; otherwise
  // OnDestroy could report the same run twice.
  cachedFailedRunData.reset();
  Play(PlayType::Restart);
}

void GameController::OnSkipAdsWatched() { Play(PlayType::Skip); }

// Pays out by the kind of object eaten: a key, a coin or a chest. With no active level the amounts
// are worked out for normal level 0.
void GameController::OnCheerEat(Cheerleader* /*cheer*/, EdibleObject* eo) {
  if (!eo) return;
  LevelRoot* root = activeRoot.Get();
  const int levelIndex = root ? root->levelIndex : 0;
  const LevelType levelType = root ? root->levelType : LevelType::Normal;
  GameUI* ui = GameUI::Current();
  SoundController* sound = SoundController::Current();
  if (auto* coin = dynamic_cast<Coin*>(eo)) {
    if (coin->IsKey) {
      // The count is held at 3: from 2 a key gives 3, and from 3 it stays 3.
      GamePrefs::SetChestKeys(std::min(3, GamePrefs::ChestKeys() + 1));
      lastKeyAcquireTime = engine::Time::GameTime();
    } else {
      const int amount = CoinConfig::CalculateFreeCoin(levelIndex, levelType);
      GamePrefs::AddCoin(amount);
      // The balance is already stored at this point; the corner display is only told of the change
      // and may be absent.
      if (ui && ui->coinCorner) ui->coinCorner->ShiftCoin(amount);
    }
    VibrateController::VibrateCoin();
    if (sound) sound->PlayCoinEat();
  } else if (dynamic_cast<CoinChest*>(eo)) {
    const int amount = CoinConfig::CalculateBonusChestCoin(levelIndex);
    GamePrefs::AddCoin(amount);
    if (ui && ui->coinCorner) ui->coinCorner->ShiftCoin(amount);
    VibrateController::VibrateCoin();
    if (sound) sound->PlayCoinChestEat();
  }
  // Runs for each object, including kinds that pay nothing above.
  eo->OnEaten();
}

// ------------------------------------------------------------------ end of a level

void GameController::WinGame() {
  Corvane::LogTag("Game", "FINISH");
  // The won level's medals must not carry over into the next normal level as a ready-made stack.
  GamePrefs::SetLastPlayedStacked(std::vector<MedalType>{});
  LevelRoot* root = activeRoot.Get();
  if (root) {
    if (root->levelType == LevelType::Normal) {
      GamePrefs::SetLastFinishedLevel(root->levelIndex);
      // Without the config asset the built-in values apply, 5 levels before the first bonus level
      // and 6 between later ones.
      GameConfig defaults;
      const GameConfig* config = GameConfig::Instance();
      if (!config) config = &defaults;
      const float step =
          FlowRules::BonusStep(GamePrefs::LastFinishedBonusLevel(), config->bonusStartLevel, config->bonusIntervalLevel);
      const float progress = GamePrefs::BonusLevelProgress();
      // Taken before the new value is stored, so the won screen can start from the old one. With
      // no bonus level finished and a start level of 5, a win adds 0.2: progress 0.4 is kept here
      // and 0.6 is stored.
      GameWonUI::PreOpenBonusProgress = progress;
      GamePrefs::SetBonusLevelProgress(FlowRules::AddBonusProgress(progress, step));
    } else {
      GamePrefs::SetLastFinishedBonusLevel(root->levelIndex);
      // The bonus level has been played, so the count starts over and the next pick is a normal
      // level.
      GamePrefs::SetBonusLevelProgress(0);
    }
  }
  // Sets the state to Ended before anything is paid, so another continue press can't pay again.
  // The root stays, as both reward steps read it.
  CloseCurrentGame();
  GiveWinGameCoins();
  GiveWinGameUnlocks();
  // Told last, when the coins and unlocks are already in place.
  WithCurrent<UIController>(&UIController::OnGameWon);
}

void GameController::GiveWinGameCoins() {
  LevelRoot* root = activeRoot.Get();
  if (!root) return;
  const int coins = root->CalculateLevelCoinReward();
  GamePrefs::AddCoin(coins);
  if (GameUI* ui = GameUI::Current(); ui && ui->coinCorner) ui->coinCorner->ShiftCoin(coins);
  // Each win also feeds the stored daily amount that TryReceiveDailyCoin pays out; the sum stops
  // at INT_MAX instead of wrapping to a negative amount.
  GamePrefs::SetDailyCoin(FlowRules::AddSaturated(
      GamePrefs::DailyCoin(), CoinConfig::CalculateDailyCoinAdd(coins, root->levelIndex, root->levelType)));
}

// Unlocks content for a normal win and keeps the list for OnReachLevel, which opens the shop on it
// when the player moves on. A bonus win, or no level at all, forgets both the list and the content
// the player was looking for, so no shop visit follows.
void GameController::GiveWinGameUnlocks() {
  LevelRoot* root = activeRoot.Get();
  if (!root || root->levelType == LevelType::Bonus) {
    justUnlockedContents.clear();
    userLookingForContent.reset();
    return;
  }
  std::vector<std::shared_ptr<ContentItemBase>> unlocked;
  if (ContentManager* content = ContentManager::Instance()) unlocked = content->UnlockByLevel(root->levelIndex);
  if (!unlocked.empty()) {
    std::string ids;
    for (auto& item : unlocked) {
      if (!ids.empty()) ids += ", ";
      ids += item->contentID;
    }
    Corvane::LogTag("GAME", fmt::format("Level {0} unlocked: {1}", static_cast<long long>(root->levelIndex) + 1, ids));
  }
  // Replaces the earlier list even when nothing was unlocked, so old unlocks don't show up again.
  justUnlockedContents = std::move(unlocked);
}

// Adds the extra coins for a watched ad on top of those WinGame has paid. The reward is worked out
// again from the active root, so this must run before the next Play replaces the won level.
void GameController::OnMultiplyCoinAdsWatched() {
  LevelRoot* root = activeRoot.Get();
  if (!root) return;
  const int extra = CoinConfig::CalculateAdsMultipliedCoin(root->CalculateLevelCoinReward());
  GamePrefs::AddCoin(extra);
  if (GameUI* ui = GameUI::Current(); ui && ui->coinCorner) ui->coinCorner->ShiftCoin(extra);
}

void GameController::LoseGame(LoseType /*loseType*/) {
  Corvane::LogTag("Game", "LOST");
  CloseCurrentGame();
  WithCurrent<UIController>(&UIController::OnGameLost);
}

// Ends play without removing the level. The state changes first, so a crash raised by StopPlaying
// is ignored. StopAllRoutines ends the waits running on this controller, so waits meant for after
// the level have to be started after this call.
void GameController::CloseCurrentGame() {
  gameState = State::Ended;
  if (LevelRoot* root = activeRoot.Get()) root->StopPlaying();
  StopAllRoutines();
  WithCurrent<TutorialController>(&TutorialController::OnGameClose);
}

// ------------------------------------------------------------------ daily coin, prompts

void GameController::StartGameChecks() {
  // A player who has finished no level yet gets no daily coin here; OnReachLevel makes that first
  // check on reaching index 1.
  if (GamePrefs::LastFinishedLevel() >= 0) TryReceiveDailyCoin();
  NotiCheck();
  VersionCheck();
}

void GameController::VersionCheck() {
  if (GamePrefs::LastOpenAppVersion() != applicationVersion) GamePrefs::SetLastOpenAppVersion(applicationVersion);
}

// Pays the stored daily amount at most once per local calendar day and returns whether it did. If
// day 100 was the last one paid, 23:00 on that day gives a span of 0.96 and nothing, while 00:30
// on day 101 gives 1.02 and pays. Several missed days still pay once. A clock set back gives zero
// or a negative count and pays nothing.
bool GameController::TryReceiveDailyCoin(const std::string& overrideTitle) {
  const engine::LocalDateTime now = Clock::Now();
  const double span = FlowRules::DaysSinceLastDailyCoin(now, GamePrefs::DailyCoinLastReceived());
  const int whole = FlowRules::WholeDays(span);
  Corvane::LogTag("PREGAME", fmt::format("Days since last DailyCoin: {0} _ {1}", whole, span));
  if (whole <= 0) {
    // Marks that this check paid nothing, which a paid amount of 0 would not show.
    dailyCoinReceived = -1;
    return false;
  }
  const int amount = GamePrefs::DailyCoin();
  GamePrefs::AddCoin(amount);
  dailyCoinReceived = amount;
  // Stores today's whole day count, so another call today finds a span below 1.
  GamePrefs::SetDailyCoinLastReceived(FlowRules::DaysSinceEpoch(now));
  Corvane::LogTag("PREGAME", fmt::format("Receive DailyCoin: {0}", amount));
  // The coin is already paid and recorded, so a missing popup costs only the display.
  if (Corvane::PopupManager* popups = Popups()) {
    if (DailyCoinPopup* popup = popups->FindPopup<DailyCoinPopup>()) {
      if (!overrideTitle.empty()) popup->SetTitle(overrideTitle);
      bool opening = false;
      popups->ShowPopup(popup, opening);
      popup->SetCoinAmount(amount);
    }
  }
  return true;
}

// Runs the one-off events that come with moving on to a new normal level: the first daily coin and
// notification check, the rating prompt, and a shop visit for new content. It is reached only
// through PlayType::Next, so a relaunch or a restart doesn't repeat them.
void GameController::OnReachLevel(int levelIndex, LevelType type) {
  if (type == LevelType::Bonus) return;
  if (levelIndex == 1) {
    TryReceiveDailyCoin();
    NotiCheck();
  }
  if (FlowRules::ShouldAskRate(levelIndex, type, GamePrefs::UserRated())) {
    Corvane::LogTag("Game", "Check show rate");
    StoreHelper::ShowRatePopup();
  }
  if (!justUnlockedContents.empty() || userLookingForContent) {
    ShopMain* shop = ShopMain::Current();
    // Stays true until GoTo has run, so it covers the opening of the shop as well as the jump to
    // the item.
    if (shop) shop->ManualSwitching = true;
    StartShopping();
    // Content the player was looking for comes before new unlocks; without it, one of the unlocked
    // items is picked at random.
    std::shared_ptr<ContentItemBase> item = userLookingForContent;
    if (!item && !justUnlockedContents.empty()) {
      int pick = engine::Random::Global().Range(0, static_cast<int>(justUnlockedContents.size()));
      item = justUnlockedContents[static_cast<size_t>(pick)];
    }
    if (shop) {
      shop->GoTo(item);
      shop->ManualSwitching = false;
    }
  }
  // Both are cleared even when no shop was found, so the next level doesn't open the shop for the
  // same content.
  justUnlockedContents.clear();
  userLookingForContent.reset();
}

// Asks for consent once and otherwise rebuilds the planned notifications. On the first pass it
// shows the popup and returns; the answer is stored and the method runs again, this time reaching
// the scheduling part.
void GameController::NotiCheck() {
  if (!NotificationsCore::NotificationEnabled() || !NotificationsCore::IsLevelGoodForNoti()) return;
  // Old entries go first, so repeated checks don't pile up duplicates, and with the setting turned
  // off none are left.
  NotificationsCore::ClearAll();
  if (!GamePrefs::AskedNoti()) {
    Corvane::PopupManager* popups = Popups();
    bool opening = false;
    AskNotiPopup* popup = popups ? popups->ShowPopup<AskNotiPopup>(opening) : nullptr;
    if (!popup) return;
    popup->SetCallback([](bool yes) {
      // Must be stored before NotiCheck is called again, or that call would ask a second time.
      GamePrefs::SetAskedNoti(true);
      Corvane::GameSettings::SetSetting(Corvane::GameSettings::Setting::Notifications, yes);
      engine::Log::Message(std::string("Noti settings: ") + BoolText(yes));
      if (GameController* gc = GameController::Current()) gc->NotiCheck();
    });
    return;
  }
  if (Corvane::GameSettings::Notifications()) {
    // The daily coin reminder waits for a first finished level, the same condition StartGameChecks
    // sets for paying the coin.
    if (GamePrefs::LastFinishedLevel() >= 0)
      NotificationsCore::ScheduleDailyCoinNoti(std::nullopt, static_cast<double>(-0.3f));
    NotificationsCore::ScheduleD3Noti(std::nullopt);
  }
}

// ------------------------------------------------------------------ pause

void GameController::CheckPauseOnFocusChange(bool focus) {
  if (!focus) {
    if (isPaused) return;
    LevelRoot* root = activeRoot.Get();
    Cheerleader* cheer = root ? AnltcRunData::RawPointer(root->currentCheerleader) : nullptr;
    // Losing focus pauses only a run in progress. Before the start, and after a crash, fall or
    // stacking, there is no run to protect, so the game isn't paused.
    if (!cheer || !cheer->hasBegun || cheer->hasCrashed || CheerStatus::IsFallen(cheer) || CheerStatus::IsStacked(cheer)) return;
    Corvane::LogTag("Pause", "Pause game");
    PauseGame(true);
    return;
  }
  if (isPaused) {
    Corvane::LogTag("Pause", "Coming back from pause");
    // Getting focus back only shows the pause screen; time stays stopped until PauseGame(false) is
    // called.
    if (PauseUI* pause = PauseUI::Current()) pause->Show();
  }
}

// Stops or resumes time through an entry of its own. That entry is removed first in both cases, so
// pausing twice doesn't leave two behind, and resuming takes away only the pause and leaves time
// entries with other ids alone.
void GameController::PauseGame(bool b) {
  Corvane::TimeManager::RemoveTimeEntries(PauseTimeId);
  if (b) Corvane::TimeManager::Change(0.0f, -1.0f, true, true, PauseTimeId);
  isPaused = b;
}

// ------------------------------------------------------------------ shopping mode

void GameController::StartShopping() {
  if (isShopping) return;
  isShopping = true;
  // Until the wait ends, taps are ignored and StopShopping returns at once, so the shop can't be
  // closed halfway through its opening.
  isShoppingTransition = true;
  Corvane::OstrinWait(this, ShoppingTransitionSeconds, true, [this] { isShoppingTransition = false; });
  if (UIController* ui = UIController::Current()) ui->ShowOnly<ShopUI>();
  LevelRoot* root = activeRoot.Get();
  Cheerleader* cheer = root ? AnltcRunData::RawPointer(root->currentCheerleader) : nullptr;
  if (!cheer) return;
  engine::Transform& t = cheer->GetTransform();
  // A turn still running from an earlier open or close would pull against the new one.
  engine::Tweens::Kill(&t);
  engine::Ref<Cheerleader> ref(cheer);
  // The shop pose starts only when the turn is complete. The Ref covers a cheerleader destroyed
  // while turning, in which case nothing is played.
  engine::Tweens::LocalRotate(t, engine::Vector3(0, 115, 0), ShoppingTurnSeconds).OnComplete([ref] {
    PlayAnimatorState(ref.Get(), "shop");
  });
}

// Leaves the shop: shows the game screen again, turns the cheerleader back and dresses the team in
// the chosen content. Calls made outside the shop or during a transition do nothing.
void GameController::StopShopping() {
  if (!isShopping || isShoppingTransition) return;
  isShopping = false;
  isShoppingTransition = true;
  Corvane::OstrinWait(this, ShoppingTransitionSeconds, true, [this] { isShoppingTransition = false; });
  if (UIController* ui = UIController::Current()) ui->ShowOnly<GameUI>();
  ContentPack pack;
  if (ContentManager* content = ContentManager::Instance()) pack = content->CurrentContentPack();
  LevelRoot* root = activeRoot.Get();
  if (!root) return;
  if (Cheerleader* cheer = AnltcRunData::RawPointer(root->currentCheerleader)) {
    engine::Transform& t = cheer->GetTransform();
    engine::Tweens::Kill(&t);
    engine::Tweens::LocalRotate(t, engine::Vector3(0, 0, 0), ShoppingTurnSeconds);
    // Brings her back to the map's start point as well, in the same time as the turn.
    if (LevelMap* map = AnltcRunData::RawPointer(root->map))
      engine::Tweens::MoveLocal(t, map->localStart, ShoppingTurnSeconds);
    cheer->SetContentPack(pack);
    PlayAnimatorState(cheer, "stand");
  }
  // The cheerleaders already stacked in this level change too, so the whole stack matches the new
  // pack.
  for (auto& stacked : root->stackedCheerleaders)
    if (Cheerleader* c = AnltcRunData::RawPointer(stacked)) c->SetContentPack(pack);
}
