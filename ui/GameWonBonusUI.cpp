#include "ui/GameWonBonusUI.h"

#include "cheer/SoundController.h"
#include "economy/CoinConfig.h"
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

namespace {
void SetActive(const engine::Ref<engine::GameObject>& g, bool on) {
  if (engine::GameObject* o = g.Get()) o->SetActive(on);
}
}  // namespace

float GameWonBonusUI::RewardSequenceSeconds(int reward, int dailyAdd) {
  float t = 0.2f;
  if (reward > 0) t += 0.2f + DailyCoinPopup::FlightSeconds;
  if (dailyAdd > 0) t += 0.2f + 0.25f;
  return t + 0.35f;
}

void GameWonBonusUI::OnShowing() {
  pressedAds_ = false;
  nexted_ = false;
  offering_ = false;
  continueReady_ = false;
  GameController* gc = GameController::Current();
  LevelRoot* root = gc ? gc->activeRoot.Get() : nullptr;
  medal_ = MedalType::None;
  if (root) {
    auto medals = root->GetStackedMedals();
    if (!medals.empty()) medal_ = medals.front();
  }
  baseCoins_ = root ? root->CalculateLevelCoinReward() : 0;
  dailyAdd_ = root ? CoinConfig::CalculateDailyCoinAdd(baseCoins_, root->levelIndex, root->levelType) : 0;
  adsCoins_ = baseCoins_ * (CoinConfig::Current().basicAdsMultiplier - 1);
}

void GameWonBonusUI::OnShown() {
  SetActive(adsGroup, false);
  SetActive(normalGroup, false);
  const engine::TweenId anim(this, "anim");
  engine::Tweens::Kill(anim);
  engine::Ref<GameWonBonusUI> self(this);
  engine::Tweens::Sequence()
      .SetId(anim)
      .SetLink(this)
      .AppendInterval(RewardSequenceSeconds(baseCoins_, dailyAdd_))
      .AppendCallback([self] {
        if (GameWonBonusUI* w = self.Get()) w->Offer();
      });
}

void GameWonBonusUI::OnHidden() { engine::Tweens::Kill(engine::TweenId(this, "anim")); }

void GameWonBonusUI::Offer() {
  continueReady_ = true;
  if (PublishingConfig::AdsEnabled() && AdsCore::IsRewardedAvailable()) {
    offering_ = true;
    SetActive(adsGroup, true);
    AnalyticsCore::RVImpression(
        AnltcRVImpressionData(RewardedAdsLocation::PostLevel, RewardedAdsType::MultiplyCoin_Bonus, "coins", adsCoins_));
  } else {
    SetActive(normalGroup, true);
  }
}

void GameWonBonusUI::OnAdsPressed() {
  if (!offering_ || pressedAds_ || nexted_) return;
  pressedAds_ = true;
  if (SoundController* s = SoundController::Current()) s->PlayBtnTap();
  AnalyticsCore::RVClicked(
      AnltcRVClickedData(RewardedAdsLocation::PostLevel, RewardedAdsType::MultiplyCoin_Bonus, "coins", adsCoins_));
  engine::Ref<GameWonBonusUI> self(this);
  AdsCore::ShowRewarded(
      RewardedAdsType::MultiplyCoin_Bonus,
      [self] {
        GameWonBonusUI* w = self.Get();
        if (!w) return;
        SetActive(w->adsGroup, false);
        if (GameController* gc = GameController::Current()) gc->OnMultiplyCoinAdsWatched();
        AnalyticsCore::RVWatched(AnltcRVWatchedData(RewardedAdsLocation::PostLevel,
                                                    RewardedAdsType::MultiplyCoin_Bonus, "coins", w->adsCoins_));
        if (SoundController* s = SoundController::Current()) s->PlayCoinRun();
        engine::Tweens::Sequence()
            .SetId(engine::TweenId(w, "anim"))
            .SetLink(w)
            .AppendInterval(DailyCoinPopup::FlightSeconds + 0.25f)
            .AppendCallback([self] {
              if (GameWonBonusUI* x = self.Get()) x->NextLevel();
            });
      },
      [self] {
        if (GameWonBonusUI* w = self.Get()) w->NextLevel();
      });
}

void GameWonBonusUI::OnAdsSkipped() {
  if (!offering_) return;
  NextLevel();
}

void GameWonBonusUI::OnContinuePressed() {
  if (!continueReady_) return;
  if (SoundController* s = SoundController::Current()) s->PlayBtnTap();
  NextLevel();
}

void GameWonBonusUI::NextLevel() {
  if (nexted_) return;
  nexted_ = true;
  QuillManager::ShowInterstitial("postLevel", [] {
    if (GameController* gc = GameController::Current()) gc->Play(PlayType::Next);
  });
}
