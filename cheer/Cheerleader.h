#pragma once
// One run of the player's character on a level. She is spawned at the start of the track (or right
// onto the stack), waits until her stand-up animation is nearly done, starts her trip on the
// player's tap, and then judges every contact of her body parts: the ground ends the run, a track
// object takes her over, the stack spot in a good attitude stacks her with a medal, a stacked
// cheerleader crashes the stack, a pickup is eaten. Outcomes go up to the level root and the game
// controller; her motion is the rig's.
#include <optional>
#include <vector>

#include "cheer/CheerRig.h"
#include "cheer/PartName.h"
#include "economy/ContentPack.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "game/MedalType.h"
#include "track/LevelObject.h"

namespace engine {
struct Collision;
class Collider;
class Component;
class GameObject;
class MeshRenderer;
class Transform;
}  // namespace engine
namespace Corvane {
class Bodypart;
}

class CheerBodypart;
class LevelRoot;
class StackLocator;
class TrackObject;

class Cheerleader : public LevelObject {
 public:
  enum class SpawnType : int32_t { Unknown = 0, New = 1, Retry = 2, Rewarded = 3 };

  // One judged contact.
  struct CollisionHistoryData {
    engine::Ref<CheerBodypart> bodypart;
    CheerRig::State rigState = CheerRig::State::Idle;
    bool isSkipped = false;
    bool isFall = false;
    bool isCrash = false;
    bool isStack = false;
    engine::Ref<LevelObject> hitObject;
    engine::Ref<engine::Component> groundObject;
  };

  engine::Ref<CheerRig> rig;
  // The body's meshes that wear the skin (the outfit); face and hands keep their own colour.
  std::vector<engine::Ref<engine::MeshRenderer>> skinMR;
  engine::Transform* medalLocator = nullptr;
  engine::Transform* chestFrontLocator = nullptr;
  // Forward axis = the hip's facing; used for the stacking attitude and the release push.
  engine::Transform* hipForwardLocator = nullptr;
  engine::Transform* hatLocator = nullptr;

  bool isFreeStack = false;
  bool isReadyToBegin = false;
  bool hasBegun = false;
  bool hasCrashed = false;
  SpawnType spawnType = SpawnType::Unknown;
  MedalType medal = MedalType::None;
  engine::Ref<engine::GameObject> medalModel;
  std::vector<CollisionHistoryData> collisionHistories;
  ContentPack contentPack;
  engine::Ref<engine::GameObject> hat;
  engine::Ref<TrackObject> lastInTrackObject;
  // Entries into a track object other than the last one entered; picks the next flip-jump target.
  int passedTrackObjectCount = 0;
  // Her stacking angle at the touch that stacked her (degrees, 0 upright); for the landing grade.
  float stackedAngle = 0.0f;
  bool userTapped = false;
  // The track object she is in now; cleared 0.25 s after it lets her go.
  engine::Ref<TrackObject> inTrackObject;

  static constexpr float ReadyNormalizedTime = 0.9f;
  static constexpr float ReleaseForgetSeconds = 0.25f;

  // --- read-only views ---
  bool isFallen() const;
  bool isStacked() const;
  // The rig's flips truncated to an integer.
  int flips() const;
  CheerRig::State rigState() const;
  engine::Vector3 positionForCamera() const;
  engine::Vector3 velocityForCamera() const;
  const std::vector<engine::Ref<Corvane::Bodypart>>& bodyparts() const;
  CheerBodypart* hip() const;

  // --- spawning ---
  void OnSpawnedAsFreeStack(LevelRoot* root);
  void OnSpawnedAsPrestacked(LevelRoot* root, MedalType medal);
  void SetSpawnType(SpawnType st) { spawnType = st; }
  void SetContentPack(const ContentPack& pack);
  void RefreshCosmetic();

  // --- the run ---
  void TryBeginTrip();
  void OnUserTap() { userTapped = true; }
  void BeginTapQueue() { userTapped = false; }
  bool TakeUserTap();
  bool TakeUserHold() const;

  // Judges a contact start of one of her body parts.
  void OnBodypartCollision(CheerBodypart* part, const engine::Collision& collision);
  // Judges a trigger one of her body parts entered.
  void OnBodypartTrigger(CheerBodypart* part, engine::Collider& collider);
  void OnThrownAway(TrackObject* to);
  void OnDidAFlip(int newFlips);
  void OnFlipConcluded(int newFlips);
  void DoStack(StackLocator* locator);
  void DoStackCrash(float delay);
  void UpdateMedalModel();

  // --- effects (animation events of her clips) ---
  void RunTouchGround();
  void DoFallFrontEffect();
  void DoThumpGroundEffect(std::optional<engine::Vector3> position = std::nullopt);

  // --- the rules on plain numbers ---
  // Attitude of her facing: signed angle (degrees) from world forward to `forward` with its X part
  // dropped, about world right; positive when it points below the horizontal.
  static float StackingAngle(const engine::Vector3& forward);
  // Whether a touch of the stack spot is accepted. `attitudeApplies` is false on bonus and pool
  // levels (anything goes there); `curl` is the rig's curl ratio.
  static bool AcceptsStackingTouch(bool attitudeApplies, int levelIndex, float angle, float curl, PartType partType);
  // Whether her level judges the attitude of a stacking touch (not on bonus or pool levels).
  bool StackingAttitudeApplies() const;

  void Awake() override;
  void OnDestroy() override;

 protected:
  void OnSpawned() override;

 private:
  void CheckCollisionFlipping(CheerBodypart* part, const engine::Collision& collision);
  void CheckCollisionCrash(CheerBodypart* part, const engine::Collision& collision);
  bool CheckTriggerEdible(CheerBodypart* part, engine::Collider& collider);
  void CheckTriggerStack(CheerBodypart* part, engine::Collider& collider);
  void OnFallen();
  void Record(CheerBodypart* part, LevelObject* hit, engine::Component* ground, bool skipped, bool fall, bool crash,
              bool stack);
  engine::Routine ReadyRoutine();
  engine::Routine FollowRoutine(engine::Ref<engine::GameObject> fx);

  unsigned long long animEventsToken_ = 0;
};
