/*
 * Lays out the result of a won level, plays it as one tween sequence and then decides what to
 * offer. OnShowing puts the card in its starting pose and builds the "anim" sequence, whose last
 * step calls OfferDecision. That leads to the rewarded interstitial popup, the video offer or
 * straight to ShowNormal. Accepted, skipped and failed offers also come back to ShowNormal, which
 * enables the continue and restart buttons; Leave then starts the next or the same level. Delayed
 * callbacks reach the screen through a Ref and check it for null.
 */
#include "ui/GameWonUI.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "cheer/SoundController.h"
#include "corvane/TextSetter.h"
#include "economy/CoinConfig.h"
#include "economy/ContentManager.h"
#include "economy/GamePrefs.h"
#include "engine/anim/Tweens.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollView.h"
#include "engine/core/Engine.h"
#include "engine/core/Templates.h"
#include "game/GameController.h"
#include "game/LevelRoot.h"
#include "services/AdsCore.h"
#include "services/AnalyticsCore.h"
#include "services/PublishingConfig.h"
#include "services/QuillManager.h"
#include "ui/CoinCorner.h"
#include "ui/RefSetters.h"
#include "ui/ScreenSteps.h"
#include "ui/CoinFlyUI.h"
#include "ui/Pulser.h"
#include "ui/WinMedalAward.h"

// The bar fraction a showing starts from; OnShowing animates from here to the stored progress when
// the two differ.
float GameWonUI::PreOpenBonusProgress = 0.0f;

namespace {
void SetInteractable(const engine::Ref<engine::Button>& b, bool on) {
  if (engine::Button* o = b.Get()) o->interactable = on;
}
}  // namespace

// Adds up the steps OnShowing appends, so a changed duration there must be changed here too. Two
// unlocked items, a moving bar, one medal and a reward without a daily add give 0.2 + 0.7 + 0.85 +
// 0.1 + 0.2 = 2.05 s plus CoinFlyUI::MaxSeconds.
float GameWonUI::RewardSequenceSeconds(int unlockedCount, bool bonusBarMoves, int medalsAboveNone, int reward,
                                       int dailyAdd) {
  float t = 0.2f;                                          // container pops in
  if (unlockedCount > 0) t += 0.25f * unlockedCount + 0.2f;  // each unlocked item, then a pause
  const float bar = bonusBarMoves ? 0.85f : 0.0f;
  const float medals = medalsAboveNone > 0 ? 0.2f : 0.0f;  // runs together with the bar
  // Bar and medals start together, so the longer of the two counts rather than their sum.
  t += std::max(bar, medals);
  if (medalsAboveNone > 0) t += 0.1f;
  if (reward > 0) t += CoinFlyUI::MaxSeconds;  // the coin flight (the text pop runs with it)
  if (dailyAdd > 0) {
    t += 0.22f + 0.2f;
  } else if (reward > 0) {
    t += 0.2f;
  }
  return t;
}

// A negative result means there is no further unlock to announce. OnShowing shows the "unlocked
// everything" text for it, and so also when there is no ContentManager.
int GameWonUI::NextUnlockLevel(int levelIndex) {
  const ContentManager* content = ContentManager::Instance();
  return content ? content->GetNextUnlockLevel(levelIndex + 1) : -1;
}

// Draws the bar for one progress value; OnShowing calls it for the start value and the tween calls
// it again for each step. At 0.6 the trophy is grey and still, from 1 on it is white and pulses.
void GameWonUI::SetBonusBar(float f) {
  bonusBar_ = f;
  const bool full = f >= 1.0f;
  if (engine::Image* img = bonusTrophyImg.Get()) img->color = full ? engine::Color::White() : engine::Color::Grey();
  if (Corvane::Pulser* p = bonusPulser.Get()) {
    if (full) {
      p->TurnOn();
    } else {
      p->TurnOff(true);
    }
  }
  // The fill is stretched by its right anchor, so the value is clamped: a progress of 1.2 still
  // ends at the edge of the bar.
  if (engine::RectTransform* r = bonusValueRect.Get())
    r->SetAnchorMax({engine::Mathf::Clamp01(f), r->AnchorMax().y});
}

void GameWonUI::OnShowing() {
  engine::Ref<GameWonUI> self(this);
  GameController* gc = GameController::Current();
  LevelRoot* root = gc ? gc->activeRoot.Get() : nullptr;
  levelIndex_ = root ? root->levelIndex : 0;
  levelIsBonus_ = root && root->levelType == LevelType::Bonus;
  coinAdd_ = root ? root->CalculateLevelCoinReward() : 0;
  // The extra alone, without the base: a reward of 40 at a multiplier of 3 gives 80, and PayOffer
  // counts the text from 40 to 120.
  adsCoin_ = coinAdd_ * (CoinConfig::Current().basicAdsMultiplier - 1);
  dailyAdd_ = root ? CoinConfig::CalculateDailyCoinAdd(coinAdd_, root->levelIndex, root->levelType) : 0;
  std::vector<MedalType> medals;
  if (root) medals = root->GetStackedMedals();
  const int medalsAboveNone =
      static_cast<int>(std::count_if(medals.begin(), medals.end(), [](MedalType m) { return m != MedalType::None; }));
  const int unlocked = gc ? static_cast<int>(gc->justUnlockedContents.size()) : 0;
  const float storedProgress = GamePrefs::BonusLevelProgress();
  // When both are equal, SetBonusBar with the start value already shows the final state, and the
  // 0.85 s bar step is left out of the sequence.
  const bool barMoves = storedProgress != PreOpenBonusProgress;
  const int nextUnlock = NextUnlockLevel(levelIndex_);

  for (auto& ref : medalAwards) {
    WinMedalAward* a = ref.Get();
    if (!a) continue;
    // Each award shows how often its own medal was earned: with Gold, Gold and Bronze stacked, the
    // gold one gets 2, the bronze one 1 and the silver one 0.
    a->SetValueAndVisibility(static_cast<int>(std::count(medals.begin(), medals.end(), a->medal)));
    a->PrepareForShow();
  }
  if (Corvane::TextSetter* t = coinAddText.Get()) t->SetValues(coinAdd_);
  if (Corvane::TextSetter* t = dailyCoinAddText.Get()) t->SetValues(dailyAdd_);
  // Opens the counter below the stored balance by the reward, which the coin flight's callback
  // shifts back in: 300 stored with a reward of 40 starts at 260.
  if (Corvane::CoinCorner* c = coinCorner.Get()) c->ResetValue(GamePrefs::Coin() - coinAdd_);
  SetActive(noMedalsGroup, medalsAboveNone == 0);
  SetScale(container, 0);
  if (Corvane::TextSetter* t = coinAddText.Get()) t->GetTransform().SetLocalScale(engine::Vector3(0, 0, 0));
  if (Corvane::TextSetter* t = dailyCoinAddText.Get()) t->GetTransform().SetLocalScale(engine::Vector3(0, 0, 0));

  if (Corvane::TextSetter* t = unlockFutureTitle.Get()) {
    if (nextUnlock < 0) {
      t->OverrideSet("You have unlocked everything. Congrats!");
    } else {
      t->SetValues(nextUnlock);
    }
    // The hint about the next unlock gives way to the unlock list when this win unlocked
    // something.
    t->GetGameObject().SetActive(unlocked == 0);
    // Pops in with the card (the card's own scale carries it).
    t->GetTransform().SetLocalScale(engine::Vector3(1, 1, 1));
  }
  // The unlock list: emptied, then one entry per item this win unlocked, each waiting at scale 0.
  for (auto& ref : unlockItems_)
    if (WinUnlockContentItem* i = ref.Get()) engine::DestroyImmediate(&i->GetGameObject());
  unlockItems_.clear();
  unlockScrollSteps_.clear();
  if (engine::ScrollView* s = unlockContentScroll.Get()) s->GetGameObject().SetActive(false);
  if (gc && unlockContentParent)
    for (const auto& item : gc->justUnlockedContents) {
      engine::GameObject* go =
          engine::Templates::Instantiate(unlockContentItemTemplate, &unlockContentParent->GetTransform());
      WinUnlockContentItem* entry = go ? go->GetComponent<WinUnlockContentItem>() : nullptr;
      // A template that yields no entry component is passed over, so unlockItems_ can be shorter
      // than justUnlockedContents; the sequence below goes by the entries made.
      if (!entry) continue;
      entry->Setup(item, true);
      if (engine::GameObject* r = entry->root.Get()) r->GetTransform().SetLocalScale(engine::Vector3(0, 0, 0));
      unlockItems_.emplace_back(entry);
    }
  if (engine::ScrollView* s = unlockContentScroll.Get()) {
    s->GetGameObject().SetActive(true);
    s->SetNormalizedPosition(0);
  }
  SetActive(unlockGroup, !unlockItems_.empty());
  if (engine::RectTransform* c = container.Get()) c->SetHeight(unlocked > 0 ? containerHWithUnlocks : containerHNoUnlocks);
  if (engine::RectTransform* b = btnOffseter.Get())
    b->SetAnchoredPosition({b->AnchoredPosition().x, unlocked > 0 ? offseterYWithUnlocks : offseterYNoUnlocks});

  SetBonusBar(PreOpenBonusProgress);
  SetActive(normalGroup, false);
  SetActive(adsOuterGroup, false);
  offering_ = false;
  videoOffering_ = false;
  continueReady_ = false;
  leaving_ = false;
  SetInteractable(continueButton, false);
  SetInteractable(restartButton, false);

  const engine::TweenId anim(this, "anim");
  // Both sequences of an earlier showing are stopped before the new one is built. A leftover
  // "normal" sequence would enable the buttons that were just disabled.
  engine::Tweens::Kill(anim);
  engine::Tweens::Kill(engine::TweenId(this, "normal"));
  auto seq = engine::Tweens::Sequence().SetId(anim).SetLink(this);
  seq.Append(ScreenSteps::ScaleTo(TransformOf(container), 1, 0.2f, engine::Easing::Default));
  const int made = static_cast<int>(unlockItems_.size());
  for (int i = 0; i < made; ++i) {
    engine::Ref<WinUnlockContentItem> entry = unlockItems_[static_cast<size_t>(i)];
    // The scroll position for this entry as a fraction of the list: four entries give 0, 0.25, 0.5
    // and 0.75. made is above 0 whenever the loop body runs.
    const float at = static_cast<float>(i) / static_cast<float>(made);
    // The steps run in order, so the list scrolls to an entry and starts its effect before that
    // entry pops in over 0.25 s.
    seq.AppendCallback([self, at, entry] {
      GameWonUI* w = self.Get();
      if (!w) return;
      w->unlockScrollSteps_.push_back(at);
      if (engine::ScrollView* s = w->unlockContentScroll.Get()) {
        s->SetNormalizedPosition(at);
        s->Refresh();
      }
      if (WinUnlockContentItem* e = entry.Get()) e->PlayUnlockFX();
    });
    engine::GameObject* r = entry->root.Get();
    seq.Append(ScreenSteps::ScaleTo(r ? &r->GetTransform() : nullptr, 1, 0.25f, engine::Ease::OutBack));
  }
  if (made > 0) seq.AppendInterval(0.2f);
  // Tells whether this stage already has a step to join. The first of bar and medals is appended
  // and the rest join it, so they start together; without a moving bar the first active medal pop
  // takes that place.
  bool placed = false;
  if (barMoves) {
    const float from = PreOpenBonusProgress;
    seq.Append(engine::Tweens::Float(from, storedProgress, 0.85f,
                                     [self](float f) {
                                       if (GameWonUI* w = self.Get()) w->SetBonusBar(f);
                                     })
                   .SetLink(this));
    placed = true;
  }
  if (medalsAboveNone > 0) {
    for (auto& ref : medalAwards) {
      WinMedalAward* a = ref.Get();
      if (!a || !a->ShouldShow()) continue;
      engine::TweenHandle pop = a->PopIn();
      // An award that gives no running tween is skipped, so it cannot become the step that the
      // others join.
      if (!pop.IsActive()) continue;
      if (placed) {
        seq.Join(pop);
      } else {
        seq.Append(pop);
        placed = true;
      }
    }
    seq.AppendInterval(0.1f);
  }
  if (coinAdd_ > 0) {
    seq.AppendCallback([] {
      if (SoundController* s = SoundController::Current()) s->PlayCoinRun();
    });
    const int reward = coinAdd_;
    // The reward is captured by value, so the shift matches the amount this showing took off the
    // counter.
    seq.Append(ScreenSteps::CoinFlight(coinAddFX, ScreenSteps::CounterOf(coinCorner), [self, reward] {
      if (GameWonUI* w = self.Get())
        if (Corvane::CoinCorner* c = w->coinCorner.Get()) c->ShiftCoin(reward);
    }));
    seq.Join(ScreenSteps::ScaleTo(TransformOf(coinAddText), 1, 0.25f, engine::Ease::OutBack));
  }
  if (dailyAdd_ > 0) {
    seq.Append(ScreenSteps::ScaleTo(TransformOf(dailyCoinAddText), 1, 0.22f, engine::Ease::OutQuad)).AppendInterval(0.2f);
  } else if (coinAdd_ > 0) {
    seq.AppendInterval(0.2f);
  }
  seq.AppendCallback([self] {
    if (GameWonUI* w = self.Get()) w->OfferDecision();
  });

  pressedAds_ = false;
  canInstantGoToShop_ = false;
  if (Corvane::TextSetter* t = levelText.Get()) t->SetValues(levelIndex_ + 1);
  if (Corvane::TextSetter* t = watchAdsValueText.Get()) t->SetValues(CoinConfig::Current().basicAdsMultiplier);
}

void GameWonUI::OnHidden() {
  engine::Tweens::Kill(engine::TweenId(this, "anim"));
  engine::Tweens::Kill(engine::TweenId(this, "normal"));
  if (Corvane::Pulser* p = continueBtn.Get()) p->TurnOff(true);
}

// Picks one of three ways on, trying the rewarded interstitial before the video. No offer is made
// without coins to multiply, with ads disabled, with a full bonus bar or on the first normal
// level: index 0 goes straight to ShowNormal, while a bonus level with index 0 may still get an
// offer.
void GameWonUI::OfferDecision() {
  const bool notFirst = levelIndex_ > 0 || levelIsBonus_;
  if (coinAdd_ > 0 && PublishingConfig::AdsEnabled() && GamePrefs::BonusLevelProgress() < 1.0f && notFirst) {
    if (AdsCore::IsRewardedInterstitialAvailable(true)) {
      ShowX2RewardedInter();
      return;
    }
    if (AdsCore::IsRewardedAvailable()) {
      ShowX2();
      return;
    }
  }
  ShowNormal();
}

// The common end of the offer paths. Clearing both offer flags here makes a late press or skip
// from the video group return without effect.
void GameWonUI::ShowNormal() {
  canInstantGoToShop_ = true;
  offering_ = false;
  videoOffering_ = false;
  SetActive(adsOuterGroup, false);
  SetActive(normalGroup, true);
  engine::Ref<GameWonUI> self(this);
  // This sequence has its own id because PayOffer calls here from the last step of an "anim"
  // sequence, which must not be killed from within itself.
  engine::Tweens::Kill(engine::TweenId(this, "normal"));
  if (Corvane::Pulser* p = continueBtn.Get()) p->TurnOff(true);
  SetScale(continueBtn, 0);
  engine::Tweens::Sequence()
      .SetId(engine::TweenId(this, "normal"))
      .SetLink(this)
      .Append(ScreenSteps::ScaleTo(TransformOf(continueBtn), 1, 0.4f, engine::Ease::OutBack))
      .AppendCallback([self] {
        if (GameWonUI* w = self.Get()) {
          // Set after the 0.4 s pop, together with the buttons, so they cannot be pressed while
          // they are still growing.
          w->continueReady_ = true;
          SetInteractable(w->continueButton, true);
          SetInteractable(w->restartButton, true);
          if (Corvane::Pulser* p = w->continueBtn.Get()) p->TurnOn();
        }
      });
}

void GameWonUI::ShowX2() {
  offering_ = true;
  // Marks the video group as the offer in force; OnAdsPressed and OnAdsSkipped do nothing without
  // it.
  videoOffering_ = true;
  SetActive(normalGroup, false);
  SetActive(adsOuterGroup, true);
  if (Corvane::WatchAdsGroup* w = watchAdsGroup.Get()) w->AnimateShow();
  AnalyticsCore::RVImpression(
      AnltcRVImpressionData(RewardedAdsLocation::PostLevel, RewardedAdsType::MultiplyCoin_Normal, "coins", adsCoin_));
}

void GameWonUI::OnAdsPressed() {
  if (!videoOffering_ || pressedAds_) return;
  pressedAds_ = true;
  // Holds the offer's timer while the video is up; OnAdsSkipped resumes it if the video brings no
  // reward.
  if (Corvane::WatchAdsGroup* w = watchAdsGroup.Get()) w->PauseTimer();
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
  if (Corvane::WatchAdsGroup* w = watchAdsGroup.Get()) {
    engine::Ref<GameWonUI> self(this);
    // The group is switched off in the callback so that its hide animation can be seen; without a
    // group the outer object goes at once.
    w->AnimateHide([self] {
      if (GameWonUI* x = self.Get()) SetActive(x->adsOuterGroup, false);
    });
  } else {
    SetActive(adsOuterGroup, false);
  }
  if (GameController* gc = GameController::Current()) gc->OnMultiplyCoinAdsWatched();
  AnalyticsCore::RVWatched(
      AnltcRVWatchedData(RewardedAdsLocation::PostLevel, RewardedAdsType::MultiplyCoin_Normal, "coins", adsCoin_));
  PayOffer(adsCoin_);
}

// The text counts up to the multiplied reward while ten coins fly the extra into the counter; the
// continue button comes up when they have landed.
void GameWonUI::PayOffer(int extra) {
  if (SoundController* s = SoundController::Current()) s->PlayCoinRun();
  engine::Ref<GameWonUI> self(this);
  const int from = coinAdd_;
  ScreenSteps::CountUp(this, coinAddText, from, from + extra, 0.75f);
  // Frees the "anim" id for the pay-out, so OnHidden can stop it by the same name as the opening
  // sequence.
  engine::Tweens::Kill(engine::TweenId(this, "anim"));
  engine::Tweens::Sequence()
      .SetId(engine::TweenId(this, "anim"))
      .SetLink(this)
      .Append(ScreenSteps::CoinFlight(coinAddFX, ScreenSteps::CounterOf(coinCorner), [self, extra] {
        if (GameWonUI* w = self.Get())
          if (Corvane::CoinCorner* c = w->coinCorner.Get()) c->ShiftCoin(extra);
      }))
      .AppendCallback([self] {
        if (GameWonUI* w = self.Get()) w->ShowNormal();
      });
}

void GameWonUI::OnAdsSkipped() {
  if (!videoOffering_) return;
  if (Corvane::WatchAdsGroup* w = watchAdsGroup.Get()) w->ResumeTimer();
  ShowNormal();
}

void GameWonUI::OnWatchAdsGroupEvent(Corvane::WatchAdsGroup* /*group*/, Corvane::WatchAdsGroup::Event evt) {
  if (evt == Corvane::WatchAdsGroup::Event::PressAds) {
    OnAdsPressed();
  } else {
    OnAdsSkipped();
  }
}

void GameWonUI::ShowX2RewardedInter() {
  // The popup is built from a template for each offer. If that fails, the half-made object is
  // destroyed and the video offer takes its place, so the screen does not end up without a way on.
  engine::GameObject* go = engine::Templates::Instantiate(rewardedInterstitialTemplate, &GetTransform());
  RewardedInterstitialPopup* popup = go ? go->GetComponent<RewardedInterstitialPopup>() : nullptr;
  if (!popup) {
    if (go) engine::DestroyImmediate(go);
    ShowX2();
    return;
  }
  // videoOffering_ stays false here, which keeps events of the video group from acting on this
  // offer.
  offering_ = true;
  rewardedInter_.Reset(popup);
  AnalyticsCore::RewardedInterImpression(
      AnltcRVImpressionData(RewardedAdsLocation::PostLevel, RewardedAdsType::MultiplyCoin_Normal, "coins", adsCoin_));
  engine::Ref<GameWonUI> self(this);
  popup->Init(
      [self] {
        if (GameWonUI* w = self.Get()) w->OnRewardedInterstitialAdSkipped();
      },
      [self](bool timedOut) {
        if (GameWonUI* w = self.Get()) w->OnRewardedInterstitialShowAd(timedOut);
      });
  if (Corvane::TextSetter* t = popup->multiplierText.Get()) t->SetValues(CoinConfig::Current().basicAdsMultiplier);
  AdsCore::NotifyRewardedInterPopupShown();
}

void GameWonUI::OnRewardedInterstitialShowAd(bool /*timedOut*/) {
  // The popup is closed and its reference dropped before the ad is requested. A failed ad then
  // goes to ShowNormal without extra coins.
  if (RewardedInterstitialPopup* p = rewardedInter_.Get()) p->ClosePopup();
  rewardedInter_.Reset();
  engine::Ref<GameWonUI> self(this);
  AdsCore::ShowRewardedInterstitial(
      RewardedAdsType::MultiplyCoin_Normal, true,
      [self] {
        if (GameWonUI* w = self.Get()) w->OnRewardedInterstitialAdWatched();
      },
      [self] {
        if (GameWonUI* w = self.Get()) w->ShowNormal();
      });
}

void GameWonUI::OnRewardedInterstitialAdWatched() {
  if (GameController* gc = GameController::Current()) gc->OnMultiplyCoinAdsWatched();
  GameController* gc = GameController::Current();
  LevelRoot* root = gc ? gc->activeRoot.Get() : nullptr;
  // Worked out again from the active root, with the amount kept from OnShowing as the fallback
  // when there is no root.
  const int extra = CoinConfig::CalculateAdsMultipliedCoin(root ? root->CalculateLevelCoinReward() : coinAdd_);
  PayOffer(extra);
}

void GameWonUI::OnRewardedInterstitialAdSkipped() {
  if (RewardedInterstitialPopup* p = rewardedInter_.Get()) p->ClosePopup();
  rewardedInter_.Reset();
  // Pairs with NotifyRewardedInterPopupShown in ShowX2RewardedInter: AdsCore is told that the
  // popup ended without an ad.
  AdsCore::NotifyRewardedInterPopupCancelled();
  ShowNormal();
}

// Shared by continue and restart, which differ in the PlayType alone. leaving_ is set before
// anything is started and is cleared by the next OnShowing.
void GameWonUI::Leave(bool restart) {
  if (!IsContinueAvailable()) return;
  leaving_ = true;
  if (SoundController* s = SoundController::Current()) s->PlayBtnTap();
  const PlayType next = restart ? PlayType::Restart : PlayType::Next;
  // The first normal level goes on without an interstitial: index 0 calls Play at once, while
  // index 1, or a bonus level of any index, passes through "postLevel" first.
  if (levelIndex_ < 1 && !levelIsBonus_) {
    if (GameController* gc = GameController::Current()) gc->Play(next);
    return;
  }
  // Captures the play type by value and nothing of the screen, so the callback can run after the
  // screen has gone.
  QuillManager::ShowInterstitial("postLevel", [next] {
    if (GameController* gc = GameController::Current()) gc->Play(next);
  });
}

void GameWonUI::OnContinuePressed() { Leave(false); }
void GameWonUI::OnRestartPressed() { Leave(true); }

void GameWonUI::OnUnlockedItemPressed(const std::shared_ptr<ContentItemBase>& item) {
  // The item is recorded on every press while a controller exists, and before leaving, so it is in
  // place when Play is called. Before ShowNormal has run, the press does no more than that.
  if (GameController* gc = GameController::Current()) gc->userLookingForContent = item;
  if (canInstantGoToShop_) OnContinuePressed();
}
