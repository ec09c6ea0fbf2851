#pragma once
// The object of one level being played. It owns the level's map copy with its track objects and
// pickups, the stack-target marker, the bodies on the stack, the cheerleader of the current run and
// the flip tracker. It spawns one cheerleader per run, keeps the stack bookkeeping when one lands or
// crashes, forwards her events to the game controller and the HUD, and plays the win sequence.
//
// Stack positions are world positions while cheerleaders are placed relative to their holder: the
// template keeps cheerleaderParent and fxParent at the level root's origin and the level root sits
// at the world origin without rotation.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "game/Level.h"
#include "game/LevelQuest.h"
#include "game/LevelType.h"
#include "game/MedalType.h"
#include "track/EnvironmentEntry.h"

namespace engine {
class Transform;
class ParticleEffect;
}  // namespace engine

class Cheerleader;
class Coin;
class LevelMap;
class LevelObject;
class StackLocator;

class LevelRoot : public engine::Component {
 public:
  // Holders under which cheerleaders and effects are created (from the template).
  engine::Transform* cheerleaderParent = nullptr;
  engine::Transform* fxParent = nullptr;

  int levelIndex = 0;
  int totalLevelIndex = 0;
  std::shared_ptr<const Level> level;
  LevelType levelType = LevelType::Normal;
  float difficultyScale = 1.0f;
  // Factor on world gravity (applied by the environment) and on the spin speed of a flip.
  float gravityMult = 1.0f;
  float flipMult = 1.0f;
  engine::Ref<LevelMap> map;
  LevelQuest::Tracker questTracker;
  // Look of the map's theme; empty without an environment asset.
  std::optional<EnvironmentEntry> environment;
  // The level accepts taps and holds.
  bool isReady = false;
  bool isWinAnimating = false;
  bool isAutoStackAnimating = false;
  engine::Ref<StackLocator> stackLocator;
  engine::Ref<Cheerleader> currentCheerleader;
  // Every body on the stack, bottom first in fill order: pre-placed ones first, then the player's.
  std::vector<engine::Ref<Cheerleader>> stackedCheerleaders;
  std::vector<engine::Ref<Coin>> cachedCoins;

  // The current cheerleader has crashed into the stack.
  bool isCrashed() const;
  // Bodies the player has landed (including those rebuilt from stored medals).
  int userStackedCount() const;

  // --- called by the game controller ---
  void SetupLevel(int lvli, std::shared_ptr<const Level> lvl, LevelType type);
  void SetupDynamics();
  void StartPlaying();
  void StopPlaying();
  void NextRound();
  void FreeStackFromAds();
  void OnTap();
  std::vector<MedalType> GetStackedMedals() const;
  int CalculateLevelCoinReward() const;

  // --- called by the cheerleader and her rig ---
  bool IsHolding() const;
  void OnCheerDoingAFlip(Cheerleader* cheer, int newFlips);
  void OnCheerFlipConcluded(Cheerleader* cheer, int newFlips);
  void OnCheerStacked(Cheerleader* cheer);
  void OnCheerFallen(Cheerleader* cheer);
  void OnCheerStackCrash(Cheerleader* crasher, Cheerleader* stacked);
  // Where the next body will stand (world).
  engine::Vector3 GetCurrentStackPosition() const;

  // --- camera, analytics ---
  float GetCurrentCameraExtraFactor() const;
  // The run index of `cheer` (no value without one); isLastRun tells whether it is the level's last.
  std::optional<int> GetCheerRunIndex(const Cheerleader* cheer, bool& isLastRun) const;

  // --- win sequence ---
  void DoWinAnimation(std::function<void()> onComplete);
  void DoWinFireworks(const engine::Bounds& stackedBounds);

  // --- the bookkeeping rules, on plain numbers ---
  // Stored medals the rebuilt stack takes: never the last place of a formation of `count` places
  // (count 0: a level without a formation, which takes none).
  static int PrestackedMedalCount(int freeCount, int count, int storedMedals);
  // Run index from the cheerleader's position on the stack (-1 when she is not on it).
  static int RunIndexFor(int stackIndex, int stackedCount, int freeCount, int requireCount, int count,
                         bool& isLastRun);
  // Camera extra factor: 1 - runRatio while idle or running (no automatic stacking), else 0.
  static float CameraExtraFactor(bool autoStacking, bool hasCheer, int rigState, float runRatio);
  // Collapse delay of a stacked body: 0.12 s per unit between its hip and the hip that was hit.
  static float StackCrashDelay(const engine::Vector3& hip, const engine::Vector3& hitHip);
  // Firework volume at `now`: full at t0, silent four seconds later.
  static float FireworkVolume(float now, float t0);
  // Marker shown while the stacked count has not passed the formation's place count.
  static bool StackLocatorVisible(int stackedCount, int count);

  static constexpr float StackCrashDelayPerUnit = 0.12f;
  static constexpr float WinSwingOutSeconds = 0.75f;
  static constexpr float WinSettleSeconds = 0.55f;
  static constexpr float WinSettlePoolFactor = 1.45f;
  static constexpr float WinHoldSeconds = 1.5f;

  void Update() override;

 private:
  // Hands out a cheerleader from the template under the cheerleader holder; null without a template.
  Cheerleader* CreateCheerleader(const engine::Vector3& localPosition);
  void CreateNextCheerleader();
  void PrebuildStacked(const std::vector<MedalType>& medals);
  void UpdateStackLocator();
  void RefreshEdibles();
  int FormationCount() const;
  int FreeStackCount() const;
  int RequireStackCount() const;
  engine::Bounds CalculateStackBounds() const;
  // The first map object the finished stack jumps into from its edge, or null.
  LevelObject* FindWinEdgeJump() const;
  engine::Routine AutoStackRoutine();
  engine::Routine FireworkSoundRoutine(engine::Ref<engine::ParticleEffect> fx, float t0);
};
