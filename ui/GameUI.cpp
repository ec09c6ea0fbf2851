#include "ui/GameUI.h"

#include "cheer/Cheerleader.h"
#include "corvane/OstrinWait.h"
#include "game/LevelRoot.h"
#include "services/AnltcRunData.h"
#include "ui/CoinCorner.h"
#include "ui/FallResult.h"
#include "ui/GameMain.h"
#include "ui/GamePreplay.h"
#include "ui/StackResult.h"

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
  if (GameMain* m = inGame.Get()) {
    m->Show(false);
    m->Setup();
  }
  HideBanners();
  flipsAnnounced_ = 0;
  if (Corvane::CoinCorner* c = coinCorner.Get()) c->ResetValue();
}

void GameUI::OnSkip() {
  if (GamePreplay* p = preplay.Get()) {
    p->Show(false);
    p->InstantHide();
  }
  if (GameMain* m = inGame.Get()) m->Show(true);
  HideBanners();
  if (GameMain* m = inGame.Get()) m->Setup();
  if (Corvane::CoinCorner* c = coinCorner.Get()) c->ResetValue();
}

void GameUI::OnCheerCreated(Cheerleader* cheer) {
  if (GameMain* m = inGame.Get()) m->OnCheerCreated(cheer);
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

void GameUI::OnCheerFlipping(Cheerleader* /*cheer*/) { ++flipsAnnounced_; }

void GameUI::OnCheerStacked(Cheerleader* cheer) {
  if (GameMain* m = inGame.Get()) m->OnCheerStacked(cheer);
  engine::Ref<Cheerleader> cheerRef(cheer);
  engine::Ref<StackResult> banner = stackResult;
  Corvane::OstrinWait(this, StackResultDelay, true, [cheerRef, banner] {
    Cheerleader* c = cheerRef.Get();
    LevelRoot* root = c ? AnltcRunData::RawPointer(c->levelRoot) : nullptr;
    const int maxCount = root && root->level ? root->level->maxStackCount() : 0;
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
  if (FallResult* f = fallResult.Get()) f->Show();
}

void GameUI::OnCheerCrashed(Cheerleader* /*cheer*/) {
  if (FallResult* f = fallResult.Get()) f->Show();
}
