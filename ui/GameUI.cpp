/*
 * Routes the events of a level to the parts of the screen. OnGameStart puts up the pre-play face
 * and resets the counters, OnCheerBegin swaps to the in-run face and OnCheerCreated swaps back for
 * the next cheerleader, with isInGame_ guarding against repeated swaps. Flips, stacks and falls in
 * between go to the notifier, the landing grade and the banners. The parts are optional and are
 * checked for null before use.
 */
#include "ui/GameUI.h"

#include "cheer/Cheerleader.h"
#include "corvane/OstrinWait.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "game/LevelRoot.h"
#include "services/AnltcRunData.h"
#include "ui/CoinCorner.h"
#include "ui/FallResult.h"
#include "ui/FlipNotifier.h"
#include "ui/GameMain.h"
#include "ui/GamePreplay.h"
#include "ui/KeyCorner.h"
#include "ui/LandingGrade.h"
#include "ui/ObjectiveBar.h"
#include "ui/StackResult.h"

void GameUI::Awake() {
  if (!flipNotifier) flipNotifier.Reset(GetGameObject().GetComponentInChildren<FlipNotifier>(true));
}

FlipNotifier* GameUI::Notifier() {
  // Repeats the search of Awake while the reference is empty, so a call that comes before Awake
  // can still find the notifier.
  if (!flipNotifier) flipNotifier.Reset(GetGameObject().GetComponentInChildren<FlipNotifier>(true));
  return flipNotifier.Get();
}

void GameUI::ClearNotifier() {
  if (FlipNotifier* n = Notifier()) n->Clear();
}

void GameUI::OnShown() {
  if (Corvane::CoinCorner* c = coinCorner.Get()) c->ResetValue();
}

void GameUI::HideBanners() {
  if (StackResult* s = stackResult.Get()) s->Hide();
  if (FallResult* f = fallResult.Get()) f->Hide();
}

void GameUI::OnGameStart() {
  isInGame_ = false;
  if (GamePreplay* p = preplay.Get()) p->Show(true);
  if (GameMain* m = inGame.Get()) m->Show(false);
  HideBanners();
  if (GameMain* m = inGame.Get()) m->Setup();
  ClearNotifier();
  if (Corvane::CoinCorner* c = coinCorner.Get()) c->ResetValue();
  if (Corvane::KeyCorner* k = keyCorner.Get()) k->Refresh();
  flipsAnnounced_ = 0;
  lastFlipExpression_.reset();
}

void GameUI::OnSkip() {
  if (GamePreplay* p = preplay.Get()) {
    p->Show(false);
    // Must follow Show(false), which sets the out trigger that InstantHide clears; the other way
    // round the trigger would stay pending.
    p->InstantHide();
  }
  if (GameMain* m = inGame.Get()) m->Show(true);
  HideBanners();
  if (GameMain* m = inGame.Get()) m->Setup();
  if (Corvane::CoinCorner* c = coinCorner.Get()) c->ResetValue();
}

void GameUI::OnCheerCreated(Cheerleader* cheer) {
  if (GameMain* m = inGame.Get()) m->OnCheerCreated(cheer);
  // After OnGameStart the flag is false, so the first cheerleader does not start the pre-play face
  // a second time.
  if (isInGame_) {
    isInGame_ = false;
    if (GamePreplay* p = preplay.Get()) p->Show(true);
    if (GameMain* m = inGame.Get()) m->Show(false);
  }
}

void GameUI::OnCheerBegin(Cheerleader* /*cheer*/) {
  if (isInGame_) return;
  isInGame_ = true;
  if (GamePreplay* p = preplay.Get()) p->Show(false);
  if (GameMain* m = inGame.Get()) m->Show(true);
}

void GameUI::OnCheerFlipping(Cheerleader* cheer) {
  if (!cheer) return;
  ++flipsAnnounced_;
  const int flips = cheer->flips();
  ActionRewardConfig::FlipAnnouncement a;
  // The previous word goes into the pick, so lastFlipExpression_ is replaced only afterwards. An
  // announcement without a word still shows the count, with an empty string as title.
  if (const ActionRewardConfig* config = ActionRewardConfig::Instance())
    a = config->PickFlipAnnouncement(flips, lastFlipExpression_, engine::Random::Global());
  if (FlipNotifier* n = Notifier()) n->Queue(flips, a.expression.value_or(""), a.color);
  if (GameMain* m = inGame.Get())
    if (ObjectiveBar* bar = m->objectiveBar.Get()) bar->OnFlipRegistered(cheer);
  lastFlipExpression_ = a.expression;
}

void GameUI::OnCheerStacked(Cheerleader* cheer) {
  if (GameMain* m = inGame.Get()) m->OnCheerStacked(cheer);
  // The grade at the touch itself; the flip count steps aside for it.
  if (LandingGrade* grade = GetGameObject().GetComponentInChildren<LandingGrade>(true); grade && cheer) {
    ClearNotifier();
    grade->Show(*cheer);
  }
  engine::Ref<Cheerleader> cheerRef(cheer);
  engine::Ref<StackResult> banner = stackResult;
  Corvane::OstrinWait(this, StackResultDelay, true, [cheerRef, banner] {
    // Resolved when the delay is over, as the cheerleader may be gone by then.
    Cheerleader* c = cheerRef.Get();
    LevelRoot* root = c ? AnltcRunData::RawPointer(c->levelRoot) : nullptr;
    const int maxCount = root && root->level ? root->level->maxStackCount() : 0;
    // With a maximum of 3, the second stacked cheerleader gets the banner straight away, while the
    // third gets the win animation with the banner in its callback. A root without a level counts
    // as maximum 0 and takes the win path.
    if (!root || static_cast<int>(root->stackedCheerleaders.size()) < maxCount) {
      if (StackResult* s = banner.Get()) s->Show(c);
      return;
    }
    root->DoWinAnimation([cheerRef, banner] {
      if (StackResult* s = banner.Get()) s->Show(cheerRef.Get());
    });
  });
}

void GameUI::OnCheerFallen(Cheerleader* /*cheer*/) {
  ClearNotifier();
  if (FallResult* f = fallResult.Get()) f->Show();
}

void GameUI::OnCheerCrashed(Cheerleader* /*cheer*/) {
  ClearNotifier();
  if (FallResult* f = fallResult.Get()) f->Show();
}
