#include "ui/GameWonUI.h"

#include <algorithm>

#include "cheer/SoundController.h"
#include "economy/CoinConfig.h"
#include "economy/GamePrefs.h"
#include "engine/anim/Tweens.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "game/GameController.h"
#include "game/LevelRoot.h"
#include "services/AdsCore.h"
#include "services/AnalyticsCore.h"
#include "services/PublishingConfig.h"
#include "services/QuillManager.h"
#include "ui/DailyCoinPopup.h"

float GameWonUI::PreOpenBonusProgress = 0.0f;

namespace {
void SetActive(const engine::Ref<engine::GameObject>& g, bool on) {
  if (engine::GameObject* o = g.Get()) o->SetActive(on);
}
void SetInteractable(const engine::Ref<engine::Button>& b, bool on) {
  if (engine::Button* o = b.Get()) o->interactable = on;
}
}  // namespace

float GameWonUI::RewardSequenceSeconds(int unlockedCount, bool bonusBarMoves, int medalsAboveNone, int reward,
                                       int dailyAdd) {
  float t = 0.2f;                                          // container pops in
  if (unlockedCount > 0) t += 0.25f * unlockedCount + 0.2f;  // each unlocked item, then a pause
  const float bar = bonusBarMoves ? 0.85f : 0.0f;
  const float medals = medalsAboveNone > 0 ? 0.2f : 0.0f;  // runs together with the bar
  t += std::max(bar, medals);
  if (medalsAboveNone > 0) t += 0.1f;
  if (reward > 0) t += DailyCoinPopup::FlightSeconds;  // the coin flight (the text pop runs with it)
  if (dailyAdd > 0) {
    t += 0.22f + 0.2f;
  } else if (reward > 0) {
    t += 0.2f;
  }
  return t;
}

void GameWonUI::OnShowing() {
  GameController* gc = GameController::Current();
  LevelRoot* root = gc ? gc->activeRoot.Get() : nullptr;
  levelIndex_ = root ? root->levelIndex : 0;
  levelIsBonus_ = root && root->levelType == LevelType::Bonus;
  coinAdd_ = root ? root->CalculateLevelCoinReward() : 0;
  adsCoin_ = coinAdd_ * (CoinConfig::Current().basicAdsMultiplier - 1);
  dailyAdd_ = root ? CoinConfig::CalculateDailyCoinAdd(coinAdd_, root->levelIndex, root->levelType) : 0;
  int medalsAboveNone = 0;
  if (root)
    for (MedalType m : root->GetStackedMedals())
      if (m != MedalType::None) ++medalsAboveNone;
  const int unlocked = gc ? static_cast<int>(gc->justUnlockedContents.size()) : 0;
  const bool barMoves = GamePrefs::BonusLevelProgress() != PreOpenBonusProgress;

  SetActive(normalGroup, false);
  SetActive(adsOuterGroup, false);
  offering_ = false;
  continueReady_ = false;
  leaving_ = false;
  SetInteractable(continueButton, false);
  SetInteractable(restartButton, false);

  const engine::TweenId anim(this, "anim");
  engine::Tweens::Kill(anim);
  engine::Tweens::Kill(engine::TweenId(this, "normal"));
  engine::Ref<GameWonUI> self(this);
  const float seconds = RewardSequenceSeconds(unlocked, barMoves, medalsAboveNone, coinAdd_, dailyAdd_);
  auto seq = engine::Tweens::Sequence().SetId(anim).SetLink(this);
  if (coinAdd_ > 0)
    seq.AppendInterval(0.2f).AppendCallback([] {
      if (SoundController* s = SoundController::Current()) s->PlayCoinRun();
    });
  seq.AppendInterval(coinAdd_ > 0 ? seconds - 0.2f : seconds).AppendCallback([self] {
    if (GameWonUI* w = self.Get()) w->OfferDecision();
  });

  pressedAds_ = false;
  canInstantGoToShop_ = false;
}

void GameWonUI::OnHidden() {
  engine::Tweens::Kill(engine::TweenId(this, "anim"));
  engine::Tweens::Kill(engine::TweenId(this, "normal"));
}

void GameWonUI::OfferDecision() {
  const bool notFirst = levelIndex_ > 0 || levelIsBonus_;
  if (coinAdd_ > 0 && PublishingConfig::AdsEnabled() && GamePrefs::BonusLevelProgress() < 1.0f && notFirst) {
    // The rewarded-interstitial countdown popup is not part of the screen yet, so its offer falls
    // back to the plain video offer, as when the popup cannot be made.
    if (AdsCore::IsRewardedInterstitialAvailable(true) || AdsCore::IsRewardedAvailable()) {
      ShowX2();
      return;
    }
  }
  ShowNormal();
}

void GameWonUI::ShowNormal() {
  canInstantGoToShop_ = true;
  offering_ = false;
  SetActive(adsOuterGroup, false);
  SetActive(normalGroup, true);
  engine::Ref<GameWonUI> self(this);
  engine::Tweens::Kill(engine::TweenId(this, "normal"));
  engine::Tweens::Sequence()
      .SetId(engine::TweenId(this, "normal"))
      .SetLink(this)
      .AppendInterval(0.4f)
      .AppendCallback([self] {
        if (GameWonUI* w = self.Get()) {
          w->continueReady_ = true;
          SetInteractable(w->continueButton, true);
          SetInteractable(w->restartButton, true);
        }
      });
}

void GameWonUI::ShowX2() {
  offering_ = true;
  SetActive(normalGroup, false);
  SetActive(adsOuterGroup, true);
  AnalyticsCore::RVImpression(
      AnltcRVImpressionData(RewardedAdsLocation::PostLevel, RewardedAdsType::MultiplyCoin_Normal, "coins", adsCoin_));
}

void GameWonUI::OnAdsPressed() {
  if (!offering_ || pressedAds_) return;
  pressedAds_ = true;
  if (SoundController* s = SoundController::Current()) s->PlayBtnTap();
  AnalyticsCore::RVClicked(
      AnltcRVClickedData(RewardedAdsLocation::PostLevel, RewardedAdsType::MultiplyCoin_Normal, "coins", adsCoin_));
  engine::Ref<GameWonUI> self(this);
  AdsCore::ShowRewarded(
      RewardedAdsType::MultiplyCoin_Normal,
      [self] {
        if (GameWonUI* w = self.Get()) w->OnAdsWatched();
      },
      [self] {
        if (GameWonUI* w = self.Get()) w->OnAdsSkipped();
      });
}

void GameWonUI::OnAdsWatched() {
  SetActive(adsOuterGroup, false);
  if (GameController* gc = GameController::Current()) gc->OnMultiplyCoinAdsWatched();
  AnalyticsCore::RVWatched(
      AnltcRVWatchedData(RewardedAdsLocation::PostLevel, RewardedAdsType::MultiplyCoin_Normal, "coins", adsCoin_));
  if (SoundController* s = SoundController::Current()) s->PlayCoinRun();
  engine::Ref<GameWonUI> self(this);
  engine::Tweens::Sequence()
      .SetId(engine::TweenId(this, "anim"))
      .SetLink(this)
      .AppendInterval(DailyCoinPopup::FlightSeconds)
      .AppendCallback([self] {
        if (GameWonUI* w = self.Get()) w->ShowNormal();
      });
}

void GameWonUI::OnAdsSkipped() {
  if (!offering_) return;
  ShowNormal();
}

void GameWonUI::Leave(bool restart) {
  if (!IsContinueAvailable()) return;
  leaving_ = true;
  if (SoundController* s = SoundController::Current()) s->PlayBtnTap();
  const PlayType next = restart ? PlayType::Restart : PlayType::Next;
  if (levelIndex_ < 1 && !levelIsBonus_) {
    if (GameController* gc = GameController::Current()) gc->Play(next);
    return;
  }
  QuillManager::ShowInterstitial("postLevel", [next] {
    if (GameController* gc = GameController::Current()) gc->Play(next);
  });
}

void GameWonUI::OnContinuePressed() { Leave(false); }
void GameWonUI::OnRestartPressed() { Leave(true); }

void GameWonUI::OnUnlockedItemPressed(const std::shared_ptr<ContentItemBase>& item) {
  if (GameController* gc = GameController::Current()) gc->userLookingForContent = item;
  if (canInstantGoToShop_) OnContinuePressed();
}
