/*
 * Drives an engine Animator through a reference looked up again on each call, so without an
 * animator the setters do nothing and the queries return false or 0. Play goes through the hash
 * cache; DoFloat hands the parameter to a tween.
 */
#include "cheer/AnimatorWrapper.h"

#include "engine/anim/Tweens.h"

int AnimatorWrapper::Hash(const std::string& name) {
  auto it = hashes_.find(name);
  if (it != hashes_.end()) return it->second;
  int h = engine::Animator::StringToHash(name);
  hashes_.emplace(name, h);
  return h;
}

void AnimatorWrapper::Play(const std::string& state) {
  if (auto* a = animator_.Get()) a->Play(Hash(state));
}

void AnimatorWrapper::DoFloat(const std::string& name, std::optional<float> from, float to, float duration) {
  engine::Animator* a = animator_.Get();
  if (!a) return;
  // The id joins animator and parameter name, so animating one parameter leaves tweens on the
  // others running.
  engine::TweenId id(a, "float:" + name);
  engine::Tweens::Kill(id);
  float start = from ? *from : a->GetFloat(name);
  a->SetFloat(name, start);
  // Written as a negation so that a NaN duration also sets the end value at once.
  if (!(duration > 0.0f)) {
    a->SetFloat(name, to);
    return;
  }
  engine::Ref<engine::Animator> ref(a);
  engine::Tweens::Float(start, to, duration,
                        [ref, name](float v) {
                          if (auto* an = ref.Get()) an->SetFloat(name, v);
                        })
      .SetEase(engine::Ease::Linear)
      .SetId(id)
      .SetLink(a);
}

void AnimatorWrapper::SetEnabled(bool on) {
  if (auto* a = animator_.Get()) a->SetEnabled(on);
}

bool AnimatorWrapper::IsEnabled() const {
  auto* a = animator_.Get();
  return a && a->Enabled();
}

float AnimatorWrapper::GetCurrentStateNormalizedTime() const {
  auto* a = animator_.Get();
  return a ? a->GetCurrentStateNormalizedTime() : 0.0f;
}
