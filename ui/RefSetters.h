#pragma once
// Setters for the screens' wired references: a reference that was never wired, or whose object is
// gone, is left alone.
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

inline void SetActive(const engine::Ref<engine::GameObject>& g, bool on) {
  if (engine::GameObject* o = g.Get()) o->SetActive(on);
}

template <class C>
void SetScale(const engine::Ref<C>& c, float s) {
  if (C* o = c.Get()) o->GetTransform().SetLocalScale(engine::Vector3(s, s, s));
}

template <class C>
engine::Transform* TransformOf(const engine::Ref<C>& c) {
  C* o = c.Get();
  return o ? &o->GetTransform() : nullptr;
}
