#pragma once
// A water basin on some maps, usually where the stack stands. Not a track object: it never holds
// the cheerleader, it only reacts when she reaches its water or its ice.
//
// Per level (OnSpawned) it fixes its water, its basin look, the white outfit worn before a dyeing
// splash, its ice cover and whether the win sequence jumps the stack in from the edge. The picks
// are seeded by the level, so a level looks the same on every play. Per cheerleader (OnNewCheer)
// the water volume is armed again and the white outfit put on; per splash the volume is disarmed,
// the water effect shown and the real outfit given back 0.35 s later. A frozen pool's ice cracks
// once per level: the first body part other than an arm that hits it freezes her for half a second
// of real time, shakes the camera, and lets her drop through.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "track/LevelObject.h"
#include "track/PoolConfig.h"

namespace engine {
class Collider;
class GameObject;
class MeshRenderer;
class Transform;
struct Collision;
}  // namespace engine
class Cheerleader;
class ContentItemSkin;

class Pool : public LevelObject {
 public:
  engine::Ref<engine::MeshRenderer> poolMR;
  engine::Ref<engine::MeshRenderer> waterMR;
  // Parent of the water's effect; hidden at spawn, shown when a cheerleader splashes in.
  engine::Ref<engine::GameObject> waterFXRoot;
  // The water volume whose entries reach OnWaterTrigger.
  engine::Ref<engine::Collider> waterFXTrigger;
  engine::Ref<engine::GameObject> smokeFXRoot;
  // The point on the basin's edge from which the win sequence jumps the stack into the water.
  engine::Transform* onEdgeLocator = nullptr;
  // The ice cover (shown only for frozen water) and its solid collider.
  engine::Ref<engine::GameObject> iceRoot;
  engine::Ref<engine::Collider> iceCollider;
  engine::Ref<engine::GameObject> iceCrack;

  bool forceJumpEdge = false;
  bool useManualWater = false;
  std::optional<PoolConfig::Water> manualWater;
  bool useRandomWater = true;
  bool useRandomPool = true;
  bool iceBroken = false;

  // Read-only outside.
  const PoolConfig::Water* SpecialWater() const { return specialWater_ ? &*specialWater_ : nullptr; }
  const std::shared_ptr<ContentItemSkin>& PreJumpSkin() const { return preJumpSkin_; }
  const std::shared_ptr<ContentItemSkin>& PostJumpSkin() const { return postJumpSkin_; }
  // Whether the win sequence jumps the finished stack into this pool.
  virtual bool ShouldJumpOnEdge() const { return shouldJumpOnEdge_; }
  // A level with a pool stacks her in any attitude.
  bool RelaxesStackingRules() const override { return true; }
  // The edge jump when ShouldJumpOnEdge: to onEdgeLocator, splashing the water effect.
  std::optional<WinEdgeJump> GetWinEdgeJump() const override;
  bool IsFrozen() const { return frozen_; }
  // The water on the surface now (the special one, else the default).
  const PoolConfig::Water* AppliedWater() const { return appliedWater_ ? &*appliedWater_ : nullptr; }

  static PoolConfig* Config() { return PoolConfig::Instance(); }

  void OnNewCheer() override;
  void OnWaterTrigger(engine::Collider& collider);
  void OnIceCollision(const engine::Collision& collision);
  void OnCheerJumpedIn(Cheerleader* cheer);
  void ApplyWater(const PoolConfig::Water& water);
  // Dresses her in `skin` through a copy of her pack; her stored choice is untouched.
  static void SetSkin(Cheerleader* cheer, const std::shared_ptr<ContentItemSkin>& skin);

  // --- the per-level picks, on plain values ---
  // "_" + total level index + "_" + level name.
  static std::string LevelSeed(int totalLevelIndex, const std::string& levelName);
  // Lowercase hex SHA-256 of the UTF-8 bytes of `text`.
  static std::string Sha256Hex(const std::string& text);
  // The position among `count` elements whose key SHA-256(i + seed) is smallest; -1 for none.
  static int SeededPick(int count, const std::string& levelSeed);

  struct WaterSettings {
    bool useManualWater = false;
    const PoolConfig::Water* manualWater = nullptr;
    bool useRandomWater = false;
  };
  struct WaterChoice {
    std::optional<PoolConfig::Water> specialWater;
    bool frozen = false;
  };
  // The water of a pool on the 0-based normal level `levelIndex` (no special random water before
  // index FirstSpecialWaterLevel; random water is never ice).
  static WaterChoice ChooseWater(const WaterSettings& settings, const PoolConfig& config, int levelIndex,
                                 const std::string& levelSeed);

  // The map template and its "params": forceJumpEdge, useManualWater, manualWater (a water's name in
  // PoolConfig), useRandomWater, useRandomPool.
  static engine::GameObject* MakeTemplate(engine::Transform* parent);
  static void ReadParams(engine::GameObject& go, engine::JsonReader& params);
  // The splash effects the shipped waters name ("WaterFX_Berry"...).
  static void RegisterWaterEffects();

  static constexpr int FirstSpecialWaterLevel = 8;
  static constexpr float RedyeSeconds = 0.35f;
  static constexpr float IceFreezeRealSeconds = 0.5f;

 protected:
  void OnSpawned() override;

 private:
  std::optional<PoolConfig::Water> specialWater_;
  std::optional<PoolConfig::Water> appliedWater_;
  std::shared_ptr<ContentItemSkin> preJumpSkin_;
  std::shared_ptr<ContentItemSkin> postJumpSkin_;
  bool shouldJumpOnEdge_ = false;
  bool frozen_ = false;
};
