/*
 * Samples a pose by building a throwaway body, applying the clip to it and copying the local
 * transforms of its Bodyparts. CreateFromAnimation owns the temporary objects and calls
 * CreateFromInstant for the reading, which asks IsAllowed about each part. The result holds plain
 * values, so it stays valid once the body is gone.
 */
#include "corvane/PoseTemplate.h"

#include <vector>

#include "corvane/Bodypart.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

namespace Corvane {

// With normalizedTime, a time of 0.5 on a clip of length 2 gives 1 second; without a clip there is
// no length to scale, so the result is 0.
float PoseTemplate::SampleTime() const {
  // A normalized time is a fraction of the clip, so it scales by the length.
  if (normalizedTime) return clip ? time * clip->length : 0.0f;
  return time;
}

std::string PoseTemplate::RelativePath(const engine::Transform& root, const engine::Transform& target) {
  std::vector<const engine::Transform*> chain;
  const engine::Transform* t = &target;
  // Climbs from the target and leaves out the root itself. Ending on null means the root was never
  // met.
  while (t && t != &root) {
    chain.push_back(t);
    t = t->Parent();
  }
  if (!t) return "";  // not under root
  std::string path;
  // The chain was gathered from the leaf upwards, so it is read in reverse to put the topmost name
  // first.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    if (!path.empty()) path += '/';
    path += (*it)->GetGameObject().Name();
  }
  return path;
}

bool PoseTemplate::IsAllowed(const engine::Transform& root, const engine::Transform& target) const {
  if (!mask) return true;
  std::string path = RelativePath(root, target);
  if (path.empty()) return true;
  // The first matching entry decides, so a later duplicate of the same path has no effect. Paths
  // must match in full: switching off a parent does not switch off its children.
  for (const auto& [p, on] : mask->paths)
    if (p == path) return on;
  return true;
}

std::unique_ptr<Pose> PoseTemplate::CreateFromInstant(engine::GameObject& body) const {
  auto pose = std::make_unique<Pose>();
  pose->name = name;
  pose->isManual = false;
  const engine::Transform& root = body.GetTransform();
  for (Bodypart* part : body.GetComponentsInChildren<Bodypart>(true)) {
    const engine::Transform& t = part->GetTransform();
    if (!IsAllowed(root, t)) continue;
    pose->parts.push_back(PosePart{part->partName, t.LocalPosition(), t.LocalEulerAngles(), t.LocalRotation()});
  }
  return pose;
}

std::unique_ptr<Pose> PoseTemplate::CreateFromAnimation(const engine::Templates::Factory& bodyTemplate) const {
  if (!bodyTemplate) {
    engine::Log::Error("PoseTemplate '" + name + "': no body template to sample on");
    return nullptr;
  }
  engine::GameObject* holder = engine::GameObject::Create("PoseSampling", nullptr, false);
  engine::GameObject* copy = bodyTemplate(&holder->GetTransform());
  // Stays null when no copy is built, yet the holder is still destroyed below.
  std::unique_ptr<Pose> pose;
  if (!copy) {
    engine::Log::Error("PoseTemplate '" + name + "': the body template built nothing");
  } else {
    if (clip)
      clip->SampleAnimation(copy->GetTransform(), SampleTime());
    else
      engine::Log::Warning("PoseTemplate '" + name + "' has no clip; it reads the body's rest pose");
    pose = CreateFromInstant(*copy);
  }
  // Once frames are running the copy goes at the end of this frame; before that, at once.
  engine::Engine& e = engine::Engine::Current();
  if (e.FrameCount() > 0)
    e.Destroy(holder);
  else
    e.DestroyImmediate(holder);
  return pose;
}

}  // namespace Corvane
