#pragma once
// The always-present overlay on which coin icons fly from a point on screen into a coin counter:
// they burst out around the start, then each travels to the end on its own time. The win screens
// and the daily-coin popup place the returned sequence inside their own reward sequences.
#include <functional>
#include <string>

#include "corvane/SingletonMono.h"
#include "engine/anim/SequenceHandle.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {
class RectTransform;
}

class CoinFlyUI : public Corvane::SingletonMono<CoinFlyUI> {
 public:
  using PositionFn = std::function<engine::Vector3()>;

  engine::Ref<engine::RectTransform> flyCoinParent;
  // Template name of one coin icon (built under flyCoinParent).
  std::string flyCoinTemplate = FlyCoinTemplate;
  // Screen units around the start the coins burst out to.
  float spawnRadius = 250;

  // A flight of `count` coins; an absent position means the holder's own. `onFirstTouch` runs when
  // the first coin made arrives, `onComplete` 0.1 s after the last.
  engine::SequenceHandle Fly(int count, PositionFn startPos, PositionFn endPos, std::function<void()> onFirstTouch,
                             std::function<void()> onComplete);
  // Removes every flying coin and stops the running flight.
  void Clear();
  int FlyingCount() const;

  // The world position of a UI element's centre (the canvas's world space is screen pixels).
  static PositionFn CenterOf(engine::Ref<engine::RectTransform> rt);

  static constexpr const char* FlyCoinTemplate = "FlyCoin";
  static constexpr float BurstSeconds = 0.4f;
  static constexpr float TripMinSeconds = 0.5f;
  static constexpr float TripMaxSeconds = 0.8f;
  static constexpr float EndPauseSeconds = 0.1f;
  // The longest a flight can last.
  static constexpr float MaxSeconds = BurstSeconds + TripMaxSeconds + EndPauseSeconds;
  static void RegisterTemplate();
};
