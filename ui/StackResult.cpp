/*
 * Shows the result banner at the end of a stack and hands the continue press to the game
 * controller. Show picks the title and medal, makes the button ready and starts the pop-in tweens,
 * which share one tag so that a later Show or Hide can stop them together. buttonsReady_ and the
 * object's active state together decide whether a press counts.
 */
#include "ui/StackResult.h"

#include <cctype>

#include "cheer/Cheerleader.h"
#include "cheer/SoundController.h"
#include "corvane/TextSetter.h"
#include "engine/anim/Tweens.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/GameController.h"
#include "game/LevelRoot.h"

namespace {
std::string Upper(std::string s) {
  // The cast to unsigned char matters: std::toupper is undefined for negative values other than
  // EOF.
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}
}  // namespace

std::string StackResult::TitleFor(int levelIndex, LevelType levelType, int userStackedCount, MedalType medal) {
  // Checked before the medal, so "Nice job!" wins even when there is no medal.
  if (IsNiceJob(levelIndex, levelType, userStackedCount)) return "Nice job!";
  if (medal == MedalType::None) return "NO MEDAL";
  return Upper(MedalTypeName(medal));
}

engine::TweenId StackResult::ScaleTag() const { return engine::TweenId(this, "scale"); }

bool StackResult::IsShown() const { return GetGameObject().ActiveSelf(); }

bool StackResult::IsContinueAvailable() const { return IsShown() && buttonsReady_; }

void StackResult::Show(Cheerleader* cheer) {
  // With no cheerleader or level root, the banner falls back to level -1, a normal level and a
  // count of 0.
  LevelRoot* root = cheer ? AnltcRunData::RawPointer(cheer->levelRoot) : nullptr;
  Show(root ? root->levelIndex : -1, root ? root->levelType : LevelType::Normal, root ? root->userStackedCount() : 0,
       cheer ? cheer->medal : MedalType::None);
}

void StackResult::Show(int levelIndex, LevelType levelType, int userStackedCount, MedalType medal) {
  GetGameObject().SetActive(true);
  medal_ = medal;
  titleText_ = TitleFor(levelIndex, levelType, userStackedCount, medal_);
  if (Corvane::TextSetter* t = title.Get()) {
    if (IsNiceJob(levelIndex, levelType, userStackedCount)) {
      t->OverrideSet(titleText_);
    } else {
      t->SetValues(titleText_);
    }
  }
  // A medal without an entry in `sprites` leaves the image as it was.
  if (engine::Image* img = medalImage.Get())
    for (const auto& [m, sprite] : sprites)
      if (m == medal_) {
        img->sprite = sprite;
        break;
      }
  if (engine::GameObject* m = medalGroup.Get()) m->SetActive(medal_ != MedalType::None);

  // The continue button takes a press from the moment the banner shows: a player who taps while it
  // pops in means it.
  buttonsReady_ = true;
  if (engine::Button* b = continueButton.Get()) b->interactable = true;
  const engine::TweenId tag = ScaleTag();
  // Stops the pops of an earlier Show, which would otherwise compete for the same scales.
  engine::Tweens::Kill(tag);
  auto pop = [&](engine::GameObject* g, float seconds, float delay) {
    if (!g) return;
    // Scaled to zero at once, so a group with a delay stays invisible until its tween starts.
    g->GetTransform().SetLocalScale(engine::Vector3(0, 0, 0));
    engine::Tweens::Scale(g->GetTransform(), 1.0f, seconds).SetEase(engine::Ease::OutBack).SetDelay(delay).SetId(tag);
  };
  pop(titleGroup.Get(), PopSeconds, 0);
  pop(medalGroup.Get(), PopSeconds, 0);
  pop(btnGroup.Get(), ButtonPopSeconds, ButtonDelay);
  if (SoundController* s = SoundController::Current()) s->PlaySwipeHeavy();
}

void StackResult::Hide() {
  buttonsReady_ = false;
  engine::Tweens::Kill(ScaleTag());
  GetGameObject().SetActive(false);
}

void StackResult::OnContinuePressed() {
  if (!IsContinueAvailable()) return;
  if (SoundController* s = SoundController::Current()) s->PlayBtnTap();
  // Hiding clears buttonsReady_, so a second tap does nothing. It comes before the controller
  // call, so a banner shown again from there is not hidden afterwards.
  Hide();
  if (GameController* gc = GameController::Current()) gc->OnContinuePressed();
}
