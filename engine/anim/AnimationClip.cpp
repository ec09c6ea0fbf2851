/*
 * Samples a clip by turning play time into clip time and handing its writer a context that sets
 * transforms by part name. ClipBindings resolves those names by searching the hierarchy and
 * remembers the outcome, so repeated samples with the same bindings avoid the search. Changing the
 * root discards everything remembered.
 */
#include "engine/anim/AnimationClip.h"

#include <cmath>

#include "engine/core/Transform.h"

namespace engine {

namespace {
bool NameMatches(const std::string& objectName, const std::string& part) {
  if (objectName == part) return true;
  // A name no longer than the part can't hold a prefix and underscore, and the subtraction below
  // would wrap around.
  if (objectName.size() <= part.size()) return false;
  size_t cut = objectName.size() - part.size();
  // For "mixamorig_Spine" and "Spine" the cut is 15 - 5 = 10, and the character at 9 must be the
  // underscore; "LowerSpine" does not match.
  return objectName[cut - 1] == '_' && objectName.compare(cut, part.size(), part) == 0;
}

GameObject* FindPart(GameObject& go, const std::string& part) {
  // The object is tested before its children, so the root itself can be the match.
  if (NameMatches(go.Name(), part)) return &go;
  for (auto& child : go.Children())
    if (GameObject* found = FindPart(*child, part)) return found;
  return nullptr;
}
}  // namespace

void ClipBindings::SetRoot(Transform* root) {
  root_.Reset(root ? &root->GetGameObject() : nullptr);
  cache_.clear();
  misses_.clear();
}

Transform* ClipBindings::Root() const { return root_ ? &root_->GetTransform() : nullptr; }

Transform* ClipBindings::Find(const std::string& name) {
  if (!root_) return nullptr;
  auto it = cache_.find(name);
  if (it != cache_.end()) {
    if (it->second) return &it->second->GetTransform();
    cache_.erase(it);  // the part was destroyed; look again
  } else if (misses_.count(name)) {
    return nullptr;
  }
  GameObject* found = FindPart(*root_, name);
  if (!found) {
    // A miss is kept until SetRoot, so a part attached later under this name is not found before
    // then.
    misses_[name] = true;
    return nullptr;
  }
  cache_[name].Reset(found);
  return &found->GetTransform();
}

float ClipContext::Float(const std::string& name) const {
  if (!params) return 0.0f;
  auto it = params->find(name);
  return it == params->end() ? 0.0f : it->second;
}

void ClipContext::SetLocalRotation(const std::string& part, const Quaternion& q) {
  if (Transform* t = parts.Find(part)) t->SetLocalRotation(q);
}

void ClipContext::SetLocalEuler(const std::string& part, const Vector3& eulerDeg) {
  if (Transform* t = parts.Find(part)) t->SetLocalEulerAngles(eulerDeg);
}

void ClipContext::SetLocalPosition(const std::string& part, const Vector3& p) {
  if (Transform* t = parts.Find(part)) t->SetLocalPosition(p);
}

float AnimationClip::LocalTime(float time) const {
  // Written as a negation so that a NaN length also gives 0.
  if (!(length > 0.0f)) return 0.0f;
  // A looping clip of length 1 maps 2.5 seconds to 0.5, and exactly 1 second back to 0.
  if (loop) return Mathf::Repeat(time, length);
  return Mathf::Clamp(time, 0.0f, length);
}

void AnimationClip::Sample(ClipBindings& parts, float time, const std::map<std::string, float>* params) const {
  if (!write) return;
  float t = LocalTime(time);
  ClipContext ctx{parts, t, length > 0.0f ? t / length : 0.0f, params};
  write(ctx);
}

void AnimationClip::SampleAnimation(Transform& root, float time) const {
  // These bindings last for this call only, so each call searches the hierarchy afresh; repeated
  // sampling is cheaper through Sample.
  ClipBindings parts(&root);
  Sample(parts, time, nullptr);
}

}  // namespace engine
