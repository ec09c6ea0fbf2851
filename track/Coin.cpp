/*
 * Moves a coin between resting at startPosition, flying to a cheerleader's hip and being hidden
 * once eaten. The flight is a tween filed under the coin's own id, so a respawn, a direct touch, a
 * new flight or destruction can stop it. On arrival the flight hands the coin to the game
 * controller instead of marking it eaten itself.
 */
#include "track/Coin.h"

#include "cheer/Cheerleader.h"
#include "corvane/Doll.h"
#include "engine/anim/Tweens.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "game/GameController.h"
#include "game/LevelRoot.h"
#include "game/TemplateResources.h"

namespace {
// The hip's world position, or nothing once she or her body is gone.
bool HipPosition(const engine::Ref<Cheerleader>& cheer, engine::Vector3& out) {
  Cheerleader* c = cheer.Get();
  if (!c) return false;
  auto* doll = c->GetGameObject().GetComponentInChildren<Corvane::Doll>(true);
  if (!doll || !doll->hip) return false;
  out = doll->hip->GetTransform().Position();
  return true;
}
}  // namespace

void Coin::SetAsKey(bool key) {
  IsKey = key;
  if (auto* m = modelCoin.Get()) m->SetActive(!key);
  if (auto* m = modelKey.Get()) m->SetActive(key);
}

void Coin::OnRespawnBehavior() {
  // A coin still on its way to a cheerleader goes back first, so its place is not lost.
  if (IsFlying && !IsEaten) {
    engine::Tweens::Kill(engine::TweenId(this));
    GetTransform().SetLocalPosition(startPosition);
  }
  if (auto* r = root.Get()) r->SetActive(true);
  startPosition = GetTransform().LocalPosition();
  IsFlying = false;
}

void Coin::OnEatenBehavior() {
  // A coin eaten by a direct touch during its flight must not be carried on by the flight.
  engine::Tweens::Kill(engine::TweenId(this));
  if (const TemplateResources* t = TemplateResources::Instance()) {
    LevelRoot* lr = levelRoot.Get();
    TemplateResources::CreateAt(t->coinFX, lr ? lr->fxParent : nullptr, GetTransform().Position());
  }
  if (auto* r = root.Get()) r->SetActive(false);
  // Goes home while hidden, because the next respawn takes startPosition from wherever the coin
  // stands. The effect above must come first, as it uses the place where the coin was eaten.
  GetTransform().SetLocalPosition(startPosition);
}

void Coin::Update() {
  if (auto* r = root.Get()) r->GetTransform().Rotate(engine::Vector3(0, spinSpeed * engine::Time::DeltaTime(), 0));
}

void Coin::OnDestroy() {
  if (engine::Engine::HasCurrent()) engine::Tweens::Kill(engine::TweenId(this));
}

float Coin::BonusFlightDuration(float distance, engine::Random& random) {
  const float spread = random.Range(0.85f, 1.15f);
  const float jitter = random.Range(-0.05f, 0.05f);
  return engine::Mathf::Clamp(distance / 10.0f * spread + jitter, 0.2f, 1.5f);
}

void Coin::BonusFlyTowards(Cheerleader* cheer) { BonusFlyTowards(cheer, engine::Random::Global()); }

void Coin::BonusFlyTowards(Cheerleader* cheer, engine::Random& random) {
  engine::Ref<Cheerleader> target(cheer);
  engine::Vector3 hip;
  if (!HipPosition(target, hip)) return;
  IsFlying = true;
  const engine::Vector3 p0 = GetTransform().Position();
  const float duration = BonusFlightDuration(engine::Vector3::Distance(p0, hip), random);
  engine::Tweens::Kill(engine::TweenId(this));
  engine::Tweens::Float(0, 1, duration,
                        [this, target, p0](float f) {
                          engine::Vector3 h;
                          if (!HipPosition(target, h)) return;  // she is gone: the coin stays put
                          // The start is fixed but the hip is read anew at each step, so the coin
                          // still lands on a moving cheerleader. With the quadratic ease, half the
                          // time gives f = 0.25, a quarter of the way.
                          GetTransform().SetPosition(p0 + (h - p0) * engine::Mathf::Clamp01(f));
                        })
      .SetEase(engine::Ease::InQuad)
      .SetId(engine::TweenId(this))
      .SetLink(this)
      .OnComplete([this, target] {
        if (IsEaten) return;
        if (GameController* gc = GameController::Current()) gc->OnCheerEat(target.Get(), this);
      });
}
