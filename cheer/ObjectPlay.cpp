/*
 * Decides the finger while a track object has her, and supplies flip plan settings for flights
 * from or to such objects. Finger asks the holder about a tap launch first, then whether it leaves
 * her the flip; an empty answer leaves the choice to the caller. The rig's flipJumped count links
 * the steps: it is stored during a hold or at the start of a ride, and a change in it means she
 * was launched.
 */
#include "cheer/ObjectPlay.h"

#include <algorithm>

#include "cheer/CheerRig.h"
#include "cheer/Cheerleader.h"
#include "corvane/Doll.h"
#include "game/LevelRoot.h"
#include "track/LevelMap.h"
#include "track/TrackObject.h"

std::optional<bool> ObjectPlay::Finger(const Cheerleader& cheer, bool fingerDown, float frameSeconds) {
  const TrackObject* holder = cheer.inTrackObject.Get();
  if (!holder) return std::nullopt;
  // A tap is a press and a lift: lift first, then press once when the press would launch her.
  if (std::optional<bool> good = holder->WouldLaunchOnTap(frameSeconds)) {
    // Refreshed on each call while she is held, so the launch itself makes the rig's count exactly
    // one higher.
    heldAtLaunches_ = cheer.rig ? cheer.rig->flipJumped : 0;
    // A finger still down is lifted for one frame first, because only a fresh press makes a tap.
    if (fingerDown || !*good) return false;
    // The last moment: the window still holds a frame later, so wait.
    if (timing == TapTiming::Latest && holder->WouldLaunchOnTap(2 * frameSeconds).value_or(false)) return false;
    return true;
  }
  if (holder->OverrideFlipControl()) return std::nullopt;
  const int launches = cheer.rig ? cheer.rig->flipJumped : 0;
  if (holder->InstanceId() != riddenId_) {
    // A new holder starts a new ride, and the count is noted once so that the launch shows as a
    // difference.
    riddenId_ = holder->InstanceId();
    rideLaunches_ = launches;
  }
  // Until the ride launches her on (the object is forgotten a moment later).
  if (launches == rideLaunches_) return true;
  return std::nullopt;
}

bool ObjectPlay::LaunchedFromAHold(const Cheerleader& cheer) const {
  // Held at count 2, this is true while the count is 3 and false again after the next launch makes
  // it 4.
  return heldAtLaunches_ >= 0 && cheer.rig && cheer.rig->flipJumped == heldAtLaunches_ + 1;
}

bool ObjectPlay::GoingToTheStack(const Cheerleader& cheer) {
  const LevelRoot* root = cheer.levelRoot.Get();
  const LevelMap* map = root ? root->map.Get() : nullptr;
  // With three track objects this turns true at a count of 3. Without a map it is false.
  return map && static_cast<size_t>(std::max(0, cheer.passedTrackObjectCount)) >= map->trackObjects.size();
}

FlipPlanner::Params ObjectPlay::AfterHoldParams() {
  FlipPlanner::Params p;
  p.coastDeg = AfterHoldCoastDeg;
  return p;
}

FlipPlanner::Params ObjectPlay::ReachParams() {
  FlipPlanner::Params p;
  p.aimDeg = ReachAimDeg;
  return p;
}

bool ObjectPlay::NextTakesOnlyHands(const Cheerleader& cheer) {
  const LevelRoot* root = cheer.levelRoot.Get();
  const LevelMap* map = root ? root->map.Get() : nullptr;
  const CheerRig* rig = cheer.rig.Get();
  const Corvane::Doll* doll = rig ? rig->doll.Get() : nullptr;
  if (!map || !doll) return false;
  const auto& objects = map->trackObjects;
  const size_t next = static_cast<size_t>(std::max(0, cheer.passedTrackObjectCount));
  const TrackObject* to = next < objects.size() ? objects[next].Get() : nullptr;
  const Corvane::Bodypart* hand = doll->FindPart(PartName::LeftHand);
  const Corvane::Bodypart* hip = doll->FindPart(PartName::Hip);
  // The left hand and the hip stand for the whole body: the object must accept the hand and ignore
  // the hip.
  return to && hand && hip && !to->SkipCollisionFrom(hand) && to->AllowJumpInFrom(hand) && to->SkipCollisionFrom(hip);
}

int ObjectPlay::TurnsForThisJump(const Cheerleader& cheer, int turnsPerJump) {
  // Three turns become one before a hands-only object, while zero stays zero.
  return NextTakesOnlyHands(cheer) ? std::min(turnsPerJump, 1) : turnsPerJump;
}
