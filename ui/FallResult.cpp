#include "ui/FallResult.h"

#include "cheer/StringResources.h"
#include "engine/anim/Tweens.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/ui/Text.h"

bool FallResult::IsShown() const { return GetGameObject().ActiveSelf(); }

void FallResult::Show() {
  GetGameObject().SetActive(true);
  titleText_.clear();
  if (const StringResources* strings = StringResources::Instance())
    titleText_ = strings->GetRandomLoseExpression(engine::Random::Global());
  if (engine::Text* t = title.Get()) {
    t->text = titleText_;
    engine::Transform& tr = t->GetTransform();
    engine::Tweens::Kill(&tr);
    tr.SetLocalScale(engine::Vector3(0, 0, 0));
    engine::Tweens::Scale(tr, 1.0f, time).SetDelay(delay).SetEase(engine::Ease::OutBack);
  }
}

void FallResult::Hide() { GetGameObject().SetActive(false); }
