#include "corvane/PoseHolder.h"

namespace Corvane {

const Pose* PoseHolder::GetPose(const std::string& name, bool allowManual) {
  if (allowManual)
    for (const auto& m : manuals)
      if (m && m->pose && m->pose->name == name) return m->pose.get();
  for (const auto& t : templates)
    if (t && t->name == name) return GetPose(*t);
  return nullptr;
}

const Pose* PoseHolder::GetPose(const PoseTemplate& t) {
  auto it = cachedPose.find(&t);
  if (it != cachedPose.end()) return it->second.get();
  ++sampleCount_;
  // A failed sample is cached too (as nothing), so it is not rebuilt every frame.
  auto& slot = cachedPose[&t];
  slot = t.CreateFromAnimation(bodyTemplate);
  return slot.get();
}

void PoseHolder::PreSetupPoses() {
  for (const auto& t : templates)
    if (t) GetPose(*t);
}

}  // namespace Corvane
