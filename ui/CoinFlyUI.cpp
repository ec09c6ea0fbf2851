/*
 * Builds one tween sequence per flight: the coins are made hidden at once, appear at the start
 * point when the sequence begins to play, burst outward together and then travel singly to the
 * end. A new flight first kills the one before and destroys its coins, since both would share the
 * same parent and tween id. Positions are kept in the parent's local space with z at 0. The
 * lambdas hold coins by Ref and check them at each step, because a coin may be destroyed while its
 * tween still runs.
 */
#include "ui/CoinFlyUI.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/anim/Tweens.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Templates.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace {
engine::Vector3 Flat(engine::Vector3 v) { return {v.x, v.y, 0}; }
}  // namespace

void CoinFlyUI::RegisterTemplate() {
  engine::Templates::Register(FlyCoinTemplate, [](engine::Transform* parent) {
    engine::RectTransform* rt = engine::RectTransform::Create("FlyCoin", parent);
    rt->SetSize({96, 96});
    auto* img = rt->GetGameObject().AddComponent<engine::Image>();
    img->sprite = "coin";
    // Coins passing over a button must not catch the presses meant for it.
    img->raycastTarget = false;
    return &rt->GetGameObject();
  });
}

CoinFlyUI::PositionFn CoinFlyUI::CenterOf(engine::Ref<engine::RectTransform> rt) {
  // The centre is read at each call, not when the function is made; an element that is gone gives
  // the origin.
  return [rt]() {
    engine::RectTransform* r = rt.Get();
    if (!r) return engine::Vector3::Zero();
    const engine::Vector2 c = r->ScreenCenter();
    return engine::Vector3(c.x, c.y, 0);
  };
}

void CoinFlyUI::Clear() {
  engine::Tweens::Kill(engine::TweenId(this, "fly"));
  engine::RectTransform* parent = flyCoinParent.Get();
  if (!parent) return;
  // The pointers are copied out first, because destroying a child changes the list being walked.
  std::vector<engine::GameObject*> children;
  for (auto& c : parent->GetGameObject().Children()) children.push_back(c.get());
  for (engine::GameObject* c : children) engine::DestroyImmediate(c);
}

int CoinFlyUI::FlyingCount() const {
  engine::RectTransform* parent = flyCoinParent.Get();
  if (!parent) return 0;
  int n = 0;
  // Coins stay inactive until their flight begins and are switched off on arrival, so a flight
  // still waiting in a sequence counts as 0.
  for (auto& c : parent->GetGameObject().Children())
    if (c->ActiveSelf()) ++n;
  return n;
}

engine::SequenceHandle CoinFlyUI::Fly(int count, PositionFn startPos, PositionFn endPos,
                                      std::function<void()> onFirstTouch, std::function<void()> onComplete) {
  Clear();
  engine::SequenceHandle seq = engine::Tweens::Sequence().SetId(engine::TweenId(this, "fly")).SetLink(this);
  engine::RectTransform* parentRt = flyCoinParent.Get();
  if (!parentRt) {
    // No overlay: the timing of a flight still holds, so callers' sequences keep their shape.
    seq.AppendInterval(BurstSeconds + TripMinSeconds);
    if (onFirstTouch) seq.AppendCallback(onFirstTouch);
    // First touch comes at 0.4 + 0.5 = 0.9 s and this adds 0.4 s, so the end falls at 1.3 s, equal
    // to MaxSeconds.
    seq.AppendInterval(TripMaxSeconds - TripMinSeconds + EndPauseSeconds);
    if (onComplete) seq.AppendCallback(onComplete);
    return seq;
  }
  engine::Transform& parent = parentRt->GetTransform();
  engine::Random& rng = engine::Random::Global();
  std::vector<engine::Ref<engine::GameObject>> coins;
  for (int i = 0; i < count; ++i) {
    engine::GameObject* go = engine::Templates::Instantiate(flyCoinTemplate, &parent);
    // A coin that can't be made is left out and the flight goes on with fewer.
    if (!go) continue;
    const float s = rng.Range(0.8f, 1.0f);
    go->GetTransform().SetLocalScale(engine::Vector3(s, s, s));
    // Hidden until the start callback, since the caller may place this sequence behind other
    // steps.
    go->SetActive(false);
    coins.emplace_back(go);
  }
  engine::Ref<engine::RectTransform> parentRef(parentRt);
  // Turns a world point into the parent's local space, where the tweens write. An empty function
  // means the parent's own position, which is the local origin.
  auto own = [parentRef](const PositionFn& f) {
    engine::RectTransform* p = parentRef.Get();
    if (!p) return engine::Vector3::Zero();
    const engine::Transform& t = p->GetTransform();
    const engine::Vector3 world = f ? f() : t.Position();
    return Flat(t.InverseTransformPoint(world));
  };
  // Unlike the start, the end is fixed here, when the flight is asked for.
  const engine::Vector3 end = own(endPos);
  // The start is read when the flight begins, not when it is asked for.
  auto start = std::make_shared<engine::Vector3>();
  seq.AppendCallback([coins, start, own, startPos] {
    *start = own(startPos);
    for (auto& c : coins)
      if (engine::GameObject* g = c.Get()) {
        g->GetTransform().SetLocalPosition(*start);
        g->SetActive(true);
      }
  });
  bool first = true;
  for (auto& c : coins) {
    const engine::Vector2 off = rng.InsideUnitCircle() * spawnRadius;
    engine::TweenHandle burst = engine::Tweens::Float(0, 1, BurstSeconds, [c, start, off](float k) {
                                  if (engine::GameObject* g = c.Get())
                                    g->GetTransform().SetLocalPosition(*start + engine::Vector3(off.x, off.y, 0) * k);
                                }).SetEase(engine::Ease::OutQuint);
    // The first burst is appended and the others join it, so they all run side by side from 0 to
    // 0.4 s.
    if (first) {
      seq.Append(burst);
    } else {
      seq.Join(burst);
    }
    first = false;
  }
  // Each coin's trip starts after the burst and lasts its own random time.
  const float tripStart = BurstSeconds;
  float longest = 0;
  for (size_t i = 0; i < coins.size(); ++i) {
    engine::Ref<engine::GameObject> c = coins[i];
    const float trip = rng.Range(TripMinSeconds, TripMaxSeconds);
    longest = std::max(longest, trip);
    // Filled on the trip's first step, when the burst has already placed the coin, and kept
    // outside the lambda so that it lasts from step to step.
    auto from = std::make_shared<engine::Vector3>();
    auto began = std::make_shared<bool>(false);
    // First means first made, not first to arrive: with trips of 0.7 s and 0.55 s the touch comes
    // at 1.1 s, after the second coin landed at 0.95 s.
    const bool isFirst = i == 0;
    seq.Insert(tripStart, engine::Tweens::Float(0, 1, trip, [c, from, began, end](float k) {
                            engine::GameObject* g = c.Get();
                            if (!g) return;
                            if (!*began) {
                              *began = true;
                              *from = g->GetTransform().LocalPosition();
                            }
                            g->GetTransform().SetLocalPosition(engine::Vector3::Lerp(*from, end, k));
                          }).SetEase(engine::Ease::InQuad));
    seq.InsertCallback(tripStart + trip, [c, isFirst, onFirstTouch] {
      if (engine::GameObject* g = c.Get()) g->SetActive(false), engine::Destroy(g);
      // Outside the check on the coin, so the touch is reported even if the coin is already gone.
      if (isFirst && onFirstTouch) onFirstTouch();
    });
  }
  if (coins.empty()) {
    seq.AppendInterval(TripMinSeconds);
    if (onFirstTouch) seq.AppendCallback(onFirstTouch);
  }
  // An empty tween stretches the sequence 0.1 s past the last arrival. With a longest trip of 0.7
  // s it ends at 1.2 s, and the callback appended next runs there.
  seq.Insert(tripStart + longest, engine::Tweens::Float(0, 1, EndPauseSeconds, [](float) {}));
  if (onComplete) seq.AppendCallback(onComplete);
  return seq;
}
