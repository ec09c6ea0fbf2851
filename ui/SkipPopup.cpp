/*
 * Offers a rewarded video or a plain restart, and records the player's choice before closing.
 * OnShowing clears the previous outcome and decides which group appears. After that, the widget's
 * events and the restart button lead to Close, with the flags telling the outcomes apart.
 */
#include "ui/SkipPopup.h"

#include "cheer/SoundController.h"
#include "engine/core/GameObject.h"
#include "game/GameController.h"
#include "game/LevelRoot.h"
#include "services/AdsCore.h"
#include "services/AnalyticsCore.h"
#include "services/PublishingConfig.h"

namespace {
constexpr const char* kRewardName = "skip";
}

void SkipPopup::OnShowing() {
  watchedAds_ = false;
  retryPressed = false;
  pressedAds_ = false;
  GameController* gc = GameController::Current();
  LevelRoot* root = gc ? gc->activeRoot.Get() : nullptr;
  // Index 0 gets no offer unless it is a bonus level; a missing root gets none either.
  const bool notFirst = root && (root->levelIndex > 0 || root->levelType == LevelType::Bonus);
  offering_ = PublishingConfig::AdsEnabled() && AdsCore::IsRewardedAvailable() && notFirst;
  if (engine::GameObject* a = adsGroup.Get()) a->SetActive(offering_);
  if (engine::GameObject* n = normalGroup.Get()) n->SetActive(!offering_);
  if (offering_)
    AnalyticsCore::RVImpression(
        AnltcRVImpressionData(RewardedAdsLocation::InGame, RewardedAdsType::Skip, kRewardName, 0));
}

void SkipPopup::OnAdsPressed() {
  if (!offering_ || pressedAds_ || !IsActive()) return;
  // Blocks a second press, and also a decline or timer event, which would otherwise close the
  // popup under the video.
  pressedAds_ = true;
  if (Corvane::WatchAdsGroup* w = watchAdsGroup.Get()) w->PauseTimer();
  if (SoundController* s = SoundController::Current()) s->PlayBtnTap();
  AnalyticsCore::RVClicked(AnltcRVClickedData(RewardedAdsLocation::InGame, RewardedAdsType::Skip, kRewardName, 0));
  engine::Ref<SkipPopup> self(this);
  AdsCore::ShowRewarded(
      RewardedAdsType::Skip,
      [self] {
        SkipPopup* p = self.Get();
        if (!p) return;
        // Set before Close, so that whoever reacts to the closing sees the reward.
        p->watchedAds_ = true;
        AnalyticsCore::RVWatched(
            AnltcRVWatchedData(RewardedAdsLocation::InGame, RewardedAdsType::Skip, kRewardName, 0));
        p->Close();
      },
      [self] {
        // Closes with watchedAds_ still false, so no reward is recorded.
        if (SkipPopup* p = self.Get()) p->Close();
      });
}

void SkipPopup::OnAdsDeclined() {
  if (!IsActive() || pressedAds_) return;
  Close();
}

void SkipPopup::OnRestartPressed() {
  if (!IsActive()) return;
  retryPressed = true;
  Close();
}

void SkipPopup::OnWatchAdsGroupEvent(Corvane::WatchAdsGroup* /*group*/, Corvane::WatchAdsGroup::Event evt) {
  if (evt == Corvane::WatchAdsGroup::Event::PressAds) {
    OnAdsPressed();
  } else {
    OnAdsDeclined();
  }
}
