/*
 * Presents the reward of a bonus level, may offer to multiply it for a video, and then moves on.
 * OnShowing resets the flags and computes the medal and coin amounts; OnShown plays them as the
 * "anim" sequence, whose last step calls Offer. Offer puts up either the video group or the plain
 * continue group. Continue, skip, a video that fails and the end of the pay-out all lead to
 * NextLevel, where nexted_ lets one of them through.
 */
#include "ui/GameWonBonusUI.h"

#include <cctype>
#include <cmath>

#include "cheer/SoundController.h"
#include "corvane/TextSetter.h"
#include "economy/GamePrefs.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "ui/CoinCorner.h"
#include "ui/RefSetters.h"
#include "ui/ScreenSteps.h"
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
#include "ui/CoinFlyUI.h"

std::string GameWonBonusUI::MedalWord(MedalType medal) {
  if (medal == MedalType::None) return "NO";
  std::string s = MedalTypeName(medal);
  // toupper needs a value that fits unsigned char, so a char that may be negative is cast first.
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// Adds up the steps that OnShown appends, so the two must change together. With both a reward and
// a daily add the sum is 0.2 + 0.2 + CoinFlyUI::MaxSeconds + 0.45 + 0.35, that is 1.2 s plus the
// flight.
float GameWonBonusUI::RewardSequenceSeconds(int reward, int dailyAdd) {
  float t = 0.2f;
  if (reward > 0) t += 0.2f + CoinFlyUI::MaxSeconds;
  if (dailyAdd > 0) t += 0.2f + 0.25f;
  return t + 0.35f;
}

void GameWonBonusUI::OnShowing() {
  pressedAds_ = false;
  nexted_ = false;
  leaveCount_ = 0;
  offering_ = false;
  continueReady_ = false;
  GameController* gc = GameController::Current();
  LevelRoot* root = gc ? gc->activeRoot.Get() : nullptr;
  medal_ = MedalType::None;
  if (root) {
    auto medals = root->GetStackedMedals();
    // Just the first stacked medal is shown; a missing root or an empty list leaves None.
    if (!medals.empty()) medal_ = medals.front();
  }
  baseCoins_ = root ? root->CalculateLevelCoinReward() : 0;
  dailyAdd_ = root ? CoinConfig::CalculateDailyCoinAdd(baseCoins_, root->levelIndex, root->levelType) : 0;
  // The extra on top of the base reward, not the total: 50 coins at a multiplier of 5 give 200,
  // and a watched video counts the text up from 50 to 250.
  adsCoins_ = baseCoins_ * (CoinConfig::Current().basicAdsMultiplier - 1);
  if (engine::Image* img = medalImg.Get()) {
    switch (medal_) {
      case MedalType::Bronze: img->sprite = spriteBronzeMedal; break;
      case MedalType::Silver: img->sprite = spriteSilverMedal; break;
      case MedalType::Gold: img->sprite = spriteGoldMedal; break;
      case MedalType::None: img->sprite = spriteNoneMedal; break;
    }
  }
  if (Corvane::TextSetter* t = medalText.Get()) t->SetValues(MedalWord(medal_));
  if (Corvane::TextSetter* t = coinAddText.Get()) t->SetValues(baseCoins_);
  if (Corvane::TextSetter* t = dailyCoinAddText.Get()) t->SetValues(dailyAdd_);
  if (Corvane::TextSetter* t = watchAdsValueText.Get()) t->SetValues(CoinConfig::Current().basicAdsMultiplier);
}

void GameWonBonusUI::OnShown() {
  SetScale(container, 0);
  if (Corvane::TextSetter* t = coinAddText.Get()) t->GetTransform().SetLocalScale(engine::Vector3(0, 0, 0));
  if (Corvane::TextSetter* t = dailyCoinAddText.Get()) t->GetTransform().SetLocalScale(engine::Vector3(0, 0, 0));
  SetActive(adsGroup, false);
  SetActive(normalGroup, false);
  // The counter opens short of the stored balance by the reward, and the coin flight's callback
  // makes up the difference: with 500 stored and a reward of 50 it starts at 450 and is then
  // shifted by 50.
  if (Corvane::CoinCorner* c = coinCorner.Get()) c->ResetValue(GamePrefs::Coin() - baseCoins_);
  const engine::TweenId anim(this, "anim");
  engine::Tweens::Kill(anim);
  engine::Ref<GameWonBonusUI> self(this);
  auto seq = engine::Tweens::Sequence().SetId(anim).SetLink(this);
  seq.Append(ScreenSteps::ScaleTo(TransformOf(container), 1, 0.2f, engine::Easing::Default));
  if (baseCoins_ > 0) {
    const int reward = baseCoins_;
    seq.AppendInterval(0.2f)
        .AppendCallback([] {
          if (SoundController* s = SoundController::Current()) s->PlayCoinRun();
        })
        .Append(ScreenSteps::CoinFlight(coinAddFX, ScreenSteps::CounterOf(coinCorner),
                       [self, reward] {
                         if (GameWonBonusUI* w = self.Get())
                           if (Corvane::CoinCorner* c = w->coinCorner.Get()) c->ShiftCoin(reward);
                       }))
        .Join(ScreenSteps::ScaleTo(TransformOf(coinAddText), 1, 0.25f, engine::Ease::OutBack));
  }
  if (dailyAdd_ > 0) seq.AppendInterval(0.2f).Append(ScreenSteps::ScaleTo(TransformOf(dailyCoinAddText), 1, 0.25f, engine::Ease::OutBack));
  // Until this step runs, continueReady_ and offering_ are both false, so the continue, video and
  // skip handlers return at once and the rewards play out undisturbed.
  seq.AppendInterval(0.35f).AppendCallback([self] {
    if (GameWonBonusUI* w = self.Get()) w->Offer();
  });
}

// The pay-out sequence after a video carries the same id, so hiding the screen stops that one too,
// along with its step to the next level.
void GameWonBonusUI::OnHidden() { engine::Tweens::Kill(engine::TweenId(this, "anim")); }

void GameWonBonusUI::Offer() {
  continueReady_ = true;
  if (PublishingConfig::AdsEnabled() && AdsCore::IsRewardedAvailable()) {
    offering_ = true;
    SetActive(adsGroup, true);
    if (Corvane::WatchAdsGroup* w = watchAdsGroup.Get()) w->AnimateShow();
    AnalyticsCore::RVImpression(
        AnltcRVImpressionData(RewardedAdsLocation::PostLevel, RewardedAdsType::MultiplyCoin_Bonus, "coins", adsCoins_));
  } else {
    SetActive(normalGroup, true);
  }
}

void GameWonBonusUI::OnAdsPressed() {
  // pressedAds_ stays set until the next OnShowing, so a showing requests one video at most.
  if (!offering_ || pressedAds_ || nexted_) return;
  pressedAds_ = true;
  if (Corvane::WatchAdsGroup* w = watchAdsGroup.Get()) w->PauseTimer();
  if (SoundController* s = SoundController::Current()) s->PlayBtnTap();
  AnalyticsCore::RVClicked(
      AnltcRVClickedData(RewardedAdsLocation::PostLevel, RewardedAdsType::MultiplyCoin_Bonus, "coins", adsCoins_));
  engine::Ref<GameWonBonusUI> self(this);
  // The first callback grants the coins, then counts the text up while the coins fly, and leaves
  // 0.25 s after the flight. The second grants nothing and leaves at once.
  AdsCore::ShowRewarded(
      RewardedAdsType::MultiplyCoin_Bonus,
      [self] {
        GameWonBonusUI* w = self.Get();
        if (!w) return;
        if (Corvane::WatchAdsGroup* g = w->watchAdsGroup.Get()) {
          g->AnimateHide();
        } else {
          SetActive(w->adsGroup, false);
        }
        if (GameController* gc = GameController::Current()) gc->OnMultiplyCoinAdsWatched();
        AnalyticsCore::RVWatched(AnltcRVWatchedData(RewardedAdsLocation::PostLevel,
                                                    RewardedAdsType::MultiplyCoin_Bonus, "coins", w->adsCoins_));
        if (SoundController* s = SoundController::Current()) s->PlayCoinRun();
        const int from = w->baseCoins_, extra = w->adsCoins_;
        ScreenSteps::CountUp(w, w->coinAddText, from, from + extra, 0.75f);
        engine::Tweens::Sequence()
            .SetId(engine::TweenId(w, "anim"))
            .SetLink(w)
            .Append(ScreenSteps::CoinFlight(w->coinAddFX, ScreenSteps::CounterOf(w->coinCorner),
                           [self, extra] {
                             if (GameWonBonusUI* x = self.Get())
                               if (Corvane::CoinCorner* c = x->coinCorner.Get()) c->ShiftCoin(extra);
                           }))
            .AppendInterval(0.25f)
            .AppendCallback([self] {
              if (GameWonBonusUI* x = self.Get()) x->NextLevel();
            });
      },
      [self] {
        GameWonBonusUI* w = self.Get();
        if (!w) return;
        if (Corvane::WatchAdsGroup* g = w->watchAdsGroup.Get()) g->ResumeTimer();
        w->NextLevel();
      });
}

void GameWonBonusUI::OnWatchAdsGroupEvent(Corvane::WatchAdsGroup* /*group*/, Corvane::WatchAdsGroup::Event evt) {
  if (evt == Corvane::WatchAdsGroup::Event::PressAds) {
    OnAdsPressed();
  } else {
    OnAdsSkipped();
  }
}

void GameWonBonusUI::OnAdsSkipped() {
  if (!offering_) return;
  if (Corvane::WatchAdsGroup* w = watchAdsGroup.Get()) w->ResumeTimer();
  NextLevel();
}

void GameWonBonusUI::OnContinuePressed() {
  if (!continueReady_) return;
  if (SoundController* s = SoundController::Current()) s->PlayBtnTap();
  NextLevel();
}

void GameWonBonusUI::NextLevel() {
  // Several paths can arrive here in one showing, for example a skip followed by a late video
  // callback. The first one wins; the flag is cleared in OnShowing.
  if (nexted_) return;
  nexted_ = true;
  ++leaveCount_;
  // The callback captures nothing of this screen, so it does not depend on the screen still
  // existing when it runs.
  QuillManager::ShowInterstitial("postLevel", [] {
    if (GameController* gc = GameController::Current()) gc->Play(PlayType::Next);
  });
}
