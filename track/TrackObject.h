#pragma once
// An interactive obstacle that takes hold of a flying cheerleader. The cheerleader's contact code
// asks SkipCollisionFrom, then AllowJumpInFrom, and hands her over with OnJumpIn (or OnBadJumpIn);
// from then on the object owns her motion until it calls ThrowAway exactly once.
//
// What the rig does with her body on the way in and out, the feedback that goes with it and the
// hint a fall screen shows are the object's to say (GetJumpInPose, GetReleaseRule, the Play...
// hooks, and LevelObject::FallHintFor), so the rig and the screens never need to know the kind of object.
#include <optional>

#include "cheer/PartName.h"
#include "engine/core/Math.h"
#include "track/IFallSlideCrasher.h"
#include "track/LevelObject.h"

class Cheerleader;
namespace Corvane {
class Bodypart;
}

class TrackObject : public LevelObject, public IFallSlideCrasher {
 public:
  // How the rig takes her body in on a good jump-in.
  struct JumpInPose {
    enum class Pose {
      Unchanged,      // her body stays as it flies (physics and the flip keep acting)
      TweenStraight,  // moved into the straight pose over TweenSeconds
      SetStraight,    // put into the straight pose at once
    };
    static constexpr float TweenSeconds = 0.2f;
    // Every body part kinematic: the object places her from now on.
    bool solidify = false;
    Pose pose = Pose::Unchanged;
  };

  // What the rig does when the object lets her go.
  struct ReleaseRule {
    // Body parts simulated again, in the straight pose.
    bool openBody = false;
    // true: the next flip jump (with PlayLaunchFeedback); false: only a forward push.
    bool launch = true;
  };

  // Where a flip jump aimed at this object should arrive, in the object's local space.
  engine::Vector3 localJumpIn{0, 1, 0};

  // localJumpIn in world space (the object's full transform).
  virtual engine::Vector3 JumpIn() const;
  // The exit point shown to level authors; no game rule reads it.
  virtual engine::Vector3 JumpOut() const { return JumpIn(); }
  // True: flips are not counted while the object holds her.
  virtual bool OverrideFlipControl() const { return true; }
  virtual void OnJumpIn(Cheerleader* cheer);
  virtual void OnBadJumpIn(Cheerleader* /*cheer*/) {}
  // The touching part is the cheerleader's body part (a CheerBodypart).
  virtual bool SkipCollisionFrom(const Corvane::Bodypart* /*bodypart*/) const { return false; }
  virtual bool AllowJumpInFrom(const Corvane::Bodypart* /*bodypart*/) const { return true; }

  // --- what the rig and the screens ask ---
  virtual JumpInPose GetJumpInPose() const { return {}; }
  // Read by the rig at the moment the object lets her go.
  virtual ReleaseRule GetReleaseRule() const { return {}; }
  // For an object that holds her until the player taps: whether a tap taken `inSeconds` from now
  // would throw her on with a flip jump (what a player reads off the guide); false while taps are
  // not yet taken. Nothing when the object is not waiting for a tap.
  virtual std::optional<bool> WouldLaunchOnTap(float /*inSeconds*/) const { return std::nullopt; }
  // Haptic and sound of a good jump-in; nothing by default.
  virtual void PlayJumpInFeedback() const {}
  // Haptic and sound of a launch by this object; the trampoline's by default.
  virtual void PlayLaunchFeedback() const;

  // Shared feedback: the launch by no object at all (the take-off's sound) is the trampoline's.
  static void PlayTrampolineLaunch();
  static void PlaySwingOutLaunch();
  // Taken into a bar, a zipline or a cannon: a light impact and the swing-in sound.
  static void PlaySeparatedJumpIn();
  // The part type of a contact (None without a part).
  static PartType TypeOf(const Corvane::Bodypart* bodypart);

 protected:
  // Hands her back: ends in the cheerleader's OnThrownAway with this object.
  virtual void ThrowAway(Cheerleader* cheer);
};
