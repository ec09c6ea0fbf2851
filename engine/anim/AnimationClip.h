#pragma once
// A procedural animation clip: a function of time that writes the local rotations (and positions) of
// the parts under a root, plus named events at normalized times.
//
// Parts are found by object name below the root: a clip asking for "Spine" binds to an object named
// "Spine" or "<prefix>_Spine" ("mixamorig_Spine"), the first such in hierarchy order.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {

class Transform;

struct AnimationEvent {
  float normalizedTime = 0;  // 0..1 within one cycle of the clip
  std::string name;
};

// Resolves part names under a root to transforms; lookups are cached (misses too).
class ClipBindings {
 public:
  explicit ClipBindings(Transform* root = nullptr) { SetRoot(root); }
  void SetRoot(Transform* root);
  Transform* Root() const;
  Transform* Find(const std::string& name);

 private:
  Ref<GameObject> root_;
  std::map<std::string, Ref<GameObject>> cache_;
  std::map<std::string, bool> misses_;
};

// What a clip's writer sees for one sample.
struct ClipContext {
  ClipBindings& parts;
  float time = 0;            // seconds into the clip (within the current cycle for looping clips)
  float normalizedTime = 0;  // time / length
  const std::map<std::string, float>* params = nullptr;

  // An animator float parameter; 0 when absent (or when sampled without an animator).
  float Float(const std::string& name) const;
  // Writers skip parts the body does not have.
  void SetLocalRotation(const std::string& part, const Quaternion& q);
  void SetLocalEuler(const std::string& part, const Vector3& eulerDeg);
  void SetLocalPosition(const std::string& part, const Vector3& p);
};

class AnimationClip {
 public:
  std::string name;
  float length = 1.0f;  // seconds
  bool loop = false;
  std::vector<AnimationEvent> events;
  std::function<void(ClipContext&)> write;

  // The clip's own time for `time` seconds of play: wrapped into one cycle when looping, else held
  // at the end.
  float LocalTime(float time) const;
  // Writes the clip at `time` seconds onto the parts under `root`; parameters read as 0.
  void SampleAnimation(Transform& root, float time) const;
  // The same with parameters and a caller's (cached) bindings.
  void Sample(ClipBindings& parts, float time, const std::map<std::string, float>* params) const;
};

}  // namespace engine
