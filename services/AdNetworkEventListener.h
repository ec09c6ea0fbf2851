#pragma once
// Listens to the ad network's native layer for the whole run and only logs: event texts, and load
// failures by error code. A reward approval is held for 0.75 s of game time, because the network
// may still report that the player closed the ad early; rejection or an early close finishes at
// once and cancels a pending approval, so one ad finishes once. The reward callbacks exist for a
// flow that wants them; none of the game's flows registers them.
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Routine.h"

class AdNetworkEventListener : public engine::Component {
 public:
  // Game seconds an approval waits for a contradicting close before it counts.
  static constexpr float ApprovalHoldSeconds = 0.75f;

  std::function<void()> onRewardApproved;
  std::function<void()> onRewardCancelled;

  // "NO_FILL" for 204, ...; "unspecified errorCode" for a code the network does not list.
  static std::string ErrorCodeName(int errorCode);

  void OnAdEvent(const std::string& ev);
  void OnAdLoadFailed(int errorCode);

  // Whether an approval is waiting out its hold.
  bool FinishPending() const { return finishPending_; }

  void Awake() override;
  void OnDestroy() override;

 private:
  void Finish();
  bool approved_ = false;
  bool finishPending_ = false;
  engine::RoutineHandle pendingFinish_;
  engine::Event<const std::string&>::Token eventToken_ = 0;
  engine::Event<int>::Token failToken_ = 0;
};
