#pragma once
// A trigger on the track that tells listeners (the camera's cinematic framing) when the first
// cheerleader of the level passes it.
#include "engine/core/Event.h"
#include "track/LevelObject.h"

namespace engine {
class Collider;
}
class Cheerleader;

class VideoAdsTrigger : public LevelObject {
 public:
  enum class Type : int { None = 0, UFO = 1, CinematicIn = 2, CinematicOut = 3 };

  Type type = Type::None;
  // Read-only outside; stays set for the rest of the level.
  bool hasTriggered = false;

  // Class-wide: raised for every trigger of every map.
  static engine::Event<Type, Cheerleader*>& OnTriggered();

  void OnTriggerEnter(engine::Collider& other) override;
  void DoTrigger(Cheerleader* cheer);
};
