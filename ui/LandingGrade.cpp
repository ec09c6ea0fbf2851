/*
 * Pops a word up over the play area and takes it away again. The first Show looks the grade up
 * from the cheerleader's stacked angle and hands its text and colour to the second, which runs
 * grow, wait and shrink as one tween sequence ending in Clear. Show and Clear both find that
 * sequence through SequenceId.
 */
#include "ui/LandingGrade.h"

#include "cheer/Cheerleader.h"
#include "cheer/LandingFeedbackConfig.h"
#include "engine/anim/Tweens.h"
#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "ui/UIKit.h"

void LandingGrade::Show(const Cheerleader& cheer) {
  const LandingFeedbackConfig* config = LandingFeedbackConfig::Instance();
  const LandingFeedbackConfig::Grade* grade = config ? config->GradeFor(cheer.stackedAngle) : nullptr;
  // Without a config or a matching grade nothing is touched, so an earlier word still showing runs
  // out its time.
  if (grade) Show(grade->text, grade->color);
}

void LandingGrade::Show(const std::string& text, const engine::Color& color) {
  if (engine::Text* t = title.Get()) {
    t->text = text;
    t->color = color;
  }
  engine::RectTransform* rt = noti.Get();
  if (!rt) return;
  engine::Transform& tr = rt->GetTransform();
  tr.GetGameObject().SetActive(true);
  tr.SetLocalScale(engine::Vector3(0, 0, 0));
  // An earlier sequence must go first, or its closing Clear would hide the new word partway
  // through and kill its sequence too.
  engine::Tweens::Kill(SequenceId());
  engine::Tweens::Sequence()
      .SetId(SequenceId())
      .SetLink(this)
      .SetUpdate(true)
      .Append(engine::Tweens::Scale(tr, 1.0f, inTime).SetEase(engine::Ease::OutBack))
      .AppendInterval(waitTime)
      .Append(engine::Tweens::Scale(tr, 0.0f, outTime).SetEase(engine::Ease::InBack))
      .AppendCallback([this] { Clear(); });
}

void LandingGrade::Clear() {
  if (engine::RectTransform* rt = noti.Get()) rt->GetGameObject().SetActive(false);
  engine::Tweens::Kill(SequenceId());
}

bool LandingGrade::IsShowing() const {
  const engine::RectTransform* rt = noti.Get();
  return rt && rt->GetGameObject().ActiveInHierarchy();
}

std::string LandingGrade::Text() const {
  const engine::Text* t = title.Get();
  return t ? t->text : std::string();
}

LandingGrade* LandingGrade::Build(engine::Transform* screen) {
  // Where the flip count pops up: the eye is there, and she lands below it.
  engine::RectTransform* holder = UIKit::Rect("LandingGrade", screen, UIKit::Center, {0, 250}, {900, 200}, false);
  auto* grade = holder->GetGameObject().AddComponent<LandingGrade>();
  engine::RectTransform* noti = UIKit::Fill("Noti", &holder->GetTransform());
  grade->noti.Reset(noti);
  grade->title.Reset(UIKit::Title("Title", &noti->GetTransform(), "", 132, UIKit::Center, {0, 0}, {880, 180},
                                  engine::Color::White(), 9));
  // Only the inner object is hidden; the holder with the component stays active, and Show and
  // Clear switch noti alone.
  noti->GetGameObject().SetActive(false);
  holder->GetGameObject().SetActive(true);
  return grade;
}

void LandingGrade::OnDestroy() { engine::Tweens::Kill(SequenceId()); }
