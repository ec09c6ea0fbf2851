#pragma once
// A breathing scale: the target grows by `scale` and shrinks back once every `time` seconds,
// around the scale it had when the pulse began (restored when the pulse stops).
#include <optional>

#include "engine/core/Math.h"
#include "ui/QuickAnimBase.h"

namespace Corvane {

class Pulser : public QuickAnimBase {
 public:
  engine::Vector3 scale{0.15f, 0.15f, 0.15f};
  float time = 0.8f;

  // Seconds into the pulse.
  float T() const { return t_; }
  bool HasCachedScale() const { return cached_.has_value(); }

 protected:
  void Begin() override;
  void Revert() override;
  void Forget() override { cached_.reset(); }
  void DoAnim(float dt) override;

 private:
  std::optional<engine::Vector3> cached_;
  float t_ = 0;
};

}  // namespace Corvane
