#pragma once
// Named poses of a body: sampled templates (cached on first use, for the life of the program) and
// hand-made poses. Several dolls share one holder and its cache.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "corvane/ManualPose.h"
#include "corvane/Pose.h"
#include "corvane/PoseTemplate.h"
#include "engine/core/Templates.h"

namespace Corvane {

class PoseHolder {
 public:
  // Builds the body the templates are sampled on.
  engine::Templates::Factory bodyTemplate;
  std::vector<std::shared_ptr<PoseTemplate>> templates;
  std::vector<std::shared_ptr<ManualPose>> manuals;

  // With allowManual, the first manual pose of that name wins when it holds a pose; otherwise the
  // first template of that name, sampled. Null when nothing matches.
  const Pose* GetPose(const std::string& name, bool allowManual);
  // The cached pose of `t`, sampled on first use.
  const Pose* GetPose(const PoseTemplate& t);
  // Samples every template now, moving the cost to loading time.
  void PreSetupPoses();

  bool IsCached(const PoseTemplate& t) const { return cachedPose.count(&t) > 0; }
  size_t CachedCount() const { return cachedPose.size(); }
  // How many times a template has been sampled (a body copy built and destroyed).
  int SampleCount() const { return sampleCount_; }

 private:
  std::map<const PoseTemplate*, std::unique_ptr<Pose>> cachedPose;
  int sampleCount_ = 0;
};

}  // namespace Corvane
