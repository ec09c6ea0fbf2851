/*
 * Turns the cheerleader's recorded contacts into plain records for the hint rules and fills the
 * banner with the hint they give or, failing that, a random consolation line. Show sets the text
 * and restarts the pop-in from nothing; Hide stops it and switches the object off.
 */
#include "ui/FallResult.h"

#include "cheer/CheerBodypart.h"
#include "cheer/Cheerleader.h"
#include "corvane/TextSetter.h"
#include "engine/anim/Tweens.h"
#include "engine/core/GameObject.h"
#include "game/GameController.h"
#include "game/LevelRoot.h"
#include "track/LevelObject.h"

std::vector<StringResources::ContactRecord> FallResult::ContactRecords(const Cheerleader& cheer) {
  std::vector<StringResources::ContactRecord> out;
  out.reserve(cheer.collisionHistories.size());
  for (const Cheerleader::CollisionHistoryData& h : cheer.collisionHistories) {
    StringResources::ContactRecord r;
    // If the body part is gone, the record keeps its default type, and the object's hint below is
    // asked for with that.
    if (const CheerBodypart* part = h.bodypart.Get()) r.partType = PartNameUtils::Type(part->partName);
    const LevelObject* hit = h.hitObject.Get();
    r.hasHitObject = hit != nullptr;
    r.isSkipped = h.isSkipped;
    // Must follow the part type and the skipped flag, as the object chooses its hint from both.
    if (hit) r.objectHint = hit->FallHintFor(r.partType, r.isSkipped);
    r.isCrash = h.isCrash;
    out.push_back(r);
  }
  return out;
}

std::optional<std::string> FallResult::FallHint(const LevelRoot* root, engine::Random& random) {
  const Cheerleader* cheer = root ? root->currentCheerleader.Get() : nullptr;
  if (!cheer) return std::nullopt;
  return StringResources::GetSpecialExpresions(ContactRecords(*cheer), root->levelIndex, random);
}

bool FallResult::IsShown() const { return GetGameObject().ActiveSelf(); }

void FallResult::Show() {
  GetGameObject().SetActive(true);
  GameController* gc = GameController::Current();
  engine::Random& random = engine::Random::Global();
  std::optional<std::string> hint = FallHint(gc ? gc->activeRoot.Get() : nullptr, random);
  if (hint) {
    titleText_ = *hint;
  } else if (const StringResources* strings = StringResources::Instance()) {
    titleText_ = strings->GetRandomLoseExpression(random);
  } else {
    // With no strings to draw from, the line of an earlier fall must not stay.
    titleText_.clear();
  }
  Corvane::TextSetter* t = title.Get();
  if (!t) return;
  t->SetValues(titleText_);
  engine::Transform& tr = t->GetTransform();
  // A pop-in left from an earlier Show would write the same scale as the new one.
  engine::Tweens::Kill(&tr);
  // Set now, not by the tween, so the title stays unseen through the 0.2 s delay; it reaches full
  // size at 0.55 s.
  tr.SetLocalScale(engine::Vector3(0, 0, 0));
  auto tween = engine::Tweens::Scale(tr, 1.0f, time).SetDelay(delay);
  if (curve) tween.SetEase(curve);
}

void FallResult::Hide() {
  if (Corvane::TextSetter* t = title.Get()) engine::Tweens::Kill(&t->GetTransform());
  GetGameObject().SetActive(false);
}
