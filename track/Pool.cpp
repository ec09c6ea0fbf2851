/*
 * Builds a pool, decides its water and look when it spawns, and runs the splash, the change of
 * skin and the breaking ice. MakeTemplate assembles the parts and connects the event catchers,
 * ReadParams overrides settings from the map, and OnSpawned turns the settings into water, basin
 * look, skins and ice state. After that, OnNewCheer arms the pool for each cheerleader, and the
 * water trigger or an ice contact starts the reactions, whose second half runs after a wait.
 * Random looks come from hashing the level's index and name, so a level keeps its look from one
 * run to the next.
 */
#include "track/Pool.h"

#include <openssl/evp.h>

#include <cmath>
#include <cstdio>

#include "cheer/CameraController.h"
#include "cheer/Cheerleader.h"
#include "corvane/Bodypart.h"
#include "corvane/Doll.h"
#include "corvane/EventCatcherCollision.h"
#include "corvane/EventCatcherTrigger.h"
#include "corvane/OstrinWait.h"
#include "economy/ContentManager.h"
#include "economy/ContentPack.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/ParticleEffect.h"
#include "game/LevelRoot.h"
#include "track/FakeGround.h"
#include "track/TemplateKit.h"

using engine::Color;
using engine::GameObject;
using engine::Material;
using engine::MeshShape;
using engine::Vector3;
using Kit = TemplateKit;

// Index 12 and name "Lake" give "_12_Lake". The leading underscore separates the index from the
// candidate number that SeededPick puts in front.
std::string Pool::LevelSeed(int totalLevelIndex, const std::string& levelName) {
  return "_" + std::to_string(totalLevelIndex) + "_" + levelName;
}

std::string Pool::Sha256Hex(const std::string& text) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_Digest(text.data(), text.size(), digest, &length, EVP_sha256(), nullptr);
  std::string hex;
  // Each byte becomes two hex digits, so the 32 bytes of SHA-256 give 64 characters.
  hex.reserve(length * 2);
  // Room for two digits and the terminating zero that snprintf writes.
  char byte[3];
  for (unsigned int i = 0; i < length; ++i) {
    std::snprintf(byte, sizeof byte, "%02x", digest[i]);
    hex += byte;
  }
  return hex;
}

// Hashes each candidate's number together with the seed and takes the one with the smallest hash.
// For 3 candidates and "_12_Lake" it compares the hashes of "0_12_Lake", "1_12_Lake" and
// "2_12_Lake". No state is kept, so equal input gives an equal pick. A candidate appended at the
// end changes a level's pick only where its own hash is the smallest. A count of 0 gives -1, which
// callers must not use as an index.
int Pool::SeededPick(int count, const std::string& levelSeed) {
  int best = -1;
  std::string bestKey;
  for (int i = 0; i < count; ++i) {
    std::string key = Sha256Hex(std::to_string(i) + levelSeed);
    // The hashes have equal length and lowercase digits, so comparing them as text orders them
    // like numbers. The first candidate is taken without a comparison.
    if (best < 0 || key < bestKey) {
      best = i;
      bestKey = std::move(key);
    }
  }
  return best;
}

Pool::WaterChoice Pool::ChooseWater(const WaterSettings& settings, const PoolConfig& config, int levelIndex,
                                    const std::string& levelSeed) {
  WaterChoice choice;
  // A manual water goes before the config's selected one. If manual water is switched on but none
  // is set, neither branch applies and the default water remains.
  if (settings.useManualWater && settings.manualWater) {
    choice.specialWater = *settings.manualWater;
  } else if (!settings.useManualWater && config.SelectedWater) {
    choice.specialWater = config.SelectedWater;
  }
  // Chance decides only when neither the config nor the map has settled the water.
  if (!config.SelectedWater && !settings.useManualWater && settings.useRandomWater) {
    // The default water first, then the specials that are not frozen: a random pick is never ice.
    std::vector<const PoolConfig::Water*> candidates{&config.defaultWater};
    for (const PoolConfig::Water& w : config.specials)
      if (!w.ice) candidates.push_back(&w);
    // The default water is in the list from the start, so the count is at least 1 and the pick is
    // a valid index.
    const int pick = SeededPick(static_cast<int>(candidates.size()), levelSeed);
    choice.specialWater.reset();
    // Pick 0 is the default water, expressed as no special water. Levels before
    // FirstSpecialWaterLevel get the default whatever the pick was.
    if (pick > 0 && levelIndex >= FirstSpecialWaterLevel) choice.specialWater = *candidates[static_cast<size_t>(pick)];
    choice.frozen = false;
  } else {
    // Only a special water can freeze the pool; the default water's ice flag is not consulted.
    choice.frozen = choice.specialWater && choice.specialWater->ice;
  }
  return choice;
}

void Pool::OnSpawned() {
  LevelObject::OnSpawned();
  // The effect must start hidden, because OnCheerJumpedIn sets off the splash by activating it.
  if (auto* fx = waterFXRoot.Get()) fx->SetActive(false);
  if (auto* smoke = smokeFXRoot.Get()) smoke->SetActive(false);

  const PoolConfig* config = Config();
  // Stands in when there is no config, so the code below needs no null checks. It has to live as
  // long as cfg, which may refer to it.
  const PoolConfig empty;
  const PoolConfig& cfg = config ? *config : empty;
  LevelRoot* root = levelRoot.Get();
  const int levelIndex = root ? root->levelIndex : 0;
  const std::string seed =
      LevelSeed(root ? root->totalLevelIndex : 0, root && root->level ? root->level->name : std::string());

  WaterSettings settings;
  settings.useManualWater = useManualWater;
  // Points into this pool's own setting, which is enough because ChooseWater copies the water into
  // its result.
  settings.manualWater = manualWater ? &*manualWater : nullptr;
  settings.useRandomWater = useRandomWater;
  WaterChoice choice = ChooseWater(settings, cfg, levelIndex, seed);
  specialWater_ = choice.specialWater;
  frozen_ = choice.frozen;

  // The check for an empty list matters: SeededPick would return -1 and the index below would be
  // out of range.
  if (useRandomPool && !cfg.poolMats.empty())
    if (engine::MeshRenderer* basin = poolMR.Get()) {
      // The basin's renderer and the rim pieces below it share the look.
      const engine::Material& look =
          cfg.poolMats[static_cast<size_t>(SeededPick(static_cast<int>(cfg.poolMats.size()), seed))];
      for (engine::MeshRenderer* mr : basin->GetGameObject().GetComponentsInChildren<engine::MeshRenderer>(true))
        mr->material = look;
    }

  ApplyWater(specialWater_ ? *specialWater_ : cfg.defaultWater);

  preJumpSkin_.reset();
  postJumpSkin_.reset();
  // Skins change only in special water: the selected skin is worn after the jump, and its white
  // blank, if the config has one, before it.
  if (specialWater_)
    if (const ContentManager* catalogue = ContentManager::Instance()) postJumpSkin_ = catalogue->SelectedSkin();
  if (postJumpSkin_)
    if (const PoolConfig::BlankSkin* blank = cfg.FindBlankSkin(postJumpSkin_)) preJumpSkin_ = blank->white;
  // Has to come before the edge decision at the end, which depends on both skins.
  if (frozen_) {
    // No dye on ice.
    preJumpSkin_.reset();
    postJumpSkin_.reset();
  }

  iceBroken = false;
  // Visibility and solidity of the ice are set for both cases, so spawning again also undoes a
  // collider that was switched off when the ice broke.
  if (auto* ice = iceRoot.Get()) ice->SetActive(frozen_);
  if (auto* col = iceCollider.Get()) col->SetEnabled(frozen_);
  if (auto* crack = iceCrack.Get()) crack->SetActive(false);

  // A pool that has both skins makes the stack jump from the edge whatever the map says; otherwise
  // forceJumpEdge decides.
  shouldJumpOnEdge_ = (preJumpSkin_ && postJumpSkin_) ? true : forceJumpEdge;
}

void Pool::OnNewCheer() {
  LevelObject::OnNewCheer();
  // OnCheerJumpedIn switched the trigger off for the previous cheerleader.
  if (auto* trigger = waterFXTrigger.Get()) trigger->SetEnabled(true);
  if (preJumpSkin_)
    if (LevelRoot* root = levelRoot.Get()) SetSkin(root->currentCheerleader.Get(), preJumpSkin_);
}

void Pool::OnWaterTrigger(engine::Collider& collider) {
  // The collider may belong to a single body part, so the cheerleader is searched for upwards;
  // anything else falling in is ignored.
  if (Cheerleader* cheer = collider.GetGameObject().GetComponentInParent<Cheerleader>()) OnCheerJumpedIn(cheer);
}

void Pool::OnCheerJumpedIn(Cheerleader* cheer) {
  // One splash per cheerleader: the volume is armed again for the next one.
  if (auto* trigger = waterFXTrigger.Get()) trigger->SetEnabled(false);
  if (auto* fx = waterFXRoot.Get()) fx->SetActive(true);
  if (!postJumpSkin_ || !cheer) return;
  // She may be destroyed before the wait ends, so the callback holds a reference it can test. It
  // keeps its own share of the skin, as a new spawn may clear the pool's.
  engine::Ref<Cheerleader> target(cheer);
  std::shared_ptr<ContentItemSkin> skin = postJumpSkin_;
  Corvane::OstrinWait(this, RedyeSeconds, false, [target, skin] {
    if (Cheerleader* c = target.Get()) SetSkin(c, skin);
  });
}

void Pool::OnIceCollision(const engine::Collision& collision) {
  if (iceBroken || !collision.collider) return;
  Cheerleader* cheer = collision.collider->GetGameObject().GetComponentInParent<Cheerleader>();
  if (!cheer) return;
  auto* doll = cheer->GetGameObject().GetComponentInChildren<Corvane::Doll>(true);
  if (!doll) return;
  auto* part = collision.collider->GetGameObject().GetComponentInParent<Corvane::Bodypart>();
  bool owned = false;
  for (const auto& p : doll->bodyparts)
    if (p.Get() == part) owned = true;
  // Arms never break the ice.
  if (!owned || PartNameUtils::Type(part->partName) == PartType::Arms) return;

  // Set before the reactions below, so contacts of her other body parts do not break the ice
  // again.
  iceBroken = true;
  if (engine::GameObject* crack = iceCrack.Get()) {
    engine::Vector3 mean;
    for (const engine::ContactPoint& cp : collision.contacts) mean += cp.point;
    if (!collision.contacts.empty()) mean = mean / static_cast<float>(collision.contacts.size());
    const engine::Vector3 at = crack->GetTransform().Position();
    // Moves the crack to the average contact point but keeps its height, so it stays flat on the
    // ice. Contacts at x = 1 and x = 3 put it at x = 2; without contacts it stays where it is.
    crack->GetTransform().SetPosition(collision.contacts.empty() ? at : engine::Vector3(mean.x, at.y, mean.z));
    crack->SetActive(true);
  }
  doll->ClearVelocity();
  for (const auto& p : doll->bodyparts)
    if (Corvane::Bodypart* bp = p.Get()) {
      // Holds each part still on the ice; the delayed call below must release all of them again.
      bp->Solidify(true);
      if (engine::Rigidbody* rb = bp->rb.Get()) {
        rb->SetVelocity(engine::Vector3::Zero());
        rb->SetAngularVelocity(engine::Vector3::Zero());
      }
    }
  // Doll and ice may both be gone when the wait ends, so the callback tests each before use.
  engine::Ref<Corvane::Doll> frozen(doll);
  engine::Ref<engine::Collider> ice = iceCollider;
  Corvane::OstrinWait(this, IceFreezeRealSeconds, true, [frozen, ice] {
    // The cracked cover no longer carries anyone: she drops through into the water.
    if (engine::Collider* c = ice.Get()) c->SetEnabled(false);
    if (Corvane::Doll* d = frozen.Get())
      for (const auto& p : d->bodyparts)
        if (Corvane::Bodypart* bp = p.Get()) bp->Solidify(false);
  });
  if (CameraController* camera = CameraController::Current()) camera->Shake();
}

void Pool::ApplyWater(const PoolConfig::Water& water) {
  appliedWater_ = water;
  if (engine::MeshRenderer* surface = waterMR.Get()) surface->material = water.waterMaterial;
  engine::GameObject* holder = waterFXRoot.Get();
  if (!holder) return;
  // Old effects are removed at once, from the last child to the first, so applying a water again
  // does not leave two splashes in the holder.
  engine::Transform& t = holder->GetTransform();
  while (t.ChildCount() > 0) engine::DestroyImmediate(&t.GetChild(t.ChildCount() - 1)->GetGameObject());
  // The surface material is already set here, so a water without a registered effect still gets
  // its look.
  if (water.waterFX.empty() || !engine::Templates::Has(water.waterFX)) return;
  if (engine::GameObject* fx = engine::Templates::Instantiate(water.waterFX, &t)) {
    fx->GetTransform().SetLocalPosition(engine::Vector3::Zero());
    fx->GetTransform().SetLocalRotation(engine::Quaternion::Identity());
    fx->GetTransform().SetLocalScale(engine::Vector3(1, 1, 1));
  }
}

void Pool::SetSkin(Cheerleader* cheer, const std::shared_ptr<ContentItemSkin>& skin) {
  if (!cheer) return;
  // Works on a copy and replaces the skin alone, so the rest of what she wears stays the same.
  ContentPack pack = cheer->contentPack.Copy();
  pack.skin = skin;
  cheer->SetContentPack(pack);
}

std::optional<LevelObject::WinEdgeJump> Pool::GetWinEdgeJump() const {
  if (!ShouldJumpOnEdge()) return std::nullopt;
  WinEdgeJump jump;
  jump.edge = onEdgeLocator ? onEdgeLocator->Position() : Vector3(0, 0, 0);
  jump.splashFX = waterFXRoot.Get();
  return jump;
}

// A basin with its water, the edge the finished stack may jump from, and the water effect holder.
// The map's ground is the basin's floor (a body reaching it has fallen); the rim is fatal too. The
// stack stands inside on the floor, or on the ice of a frozen pool. The water volume reaches well
// above the surface: a body coming down onto a stack that stands in the pool never touches the water
// itself, but dives into the pool's column. The ice cover is solid: a body that misses the stack
// lands on it.
GameObject* Pool::MakeTemplate(engine::Transform* parent) {
  constexpr float innerX = 4.4f, innerZ = 6.0f, rimHeight = 0.5f, rimThickness = 0.3f;
  constexpr float surfaceY = 0.38f, iceY = 0.46f, iceThickness = 0.14f;
  GameObject* go = Kit::Begin("Pool", parent);
  auto* pool = go->AddComponent<Pool>();

  GameObject* basin = GameObject::Create("Basin", &go->GetTransform());
  Material tiles(Kit::Hex("#E8EEF2"), engine::MaterialPattern::Checker, Kit::Hex("#C9D8E2"), 2.5f);
  pool->poolMR.Reset(Kit::AddMesh(basin, MeshShape::Box(Vector3(innerX, 0.02f, innerZ)), tiles, Vector3(0, 0.01f, 0)));
  // 4.4 plus two rims of 0.3 makes 5, so the end walls also cover the corners.
  const float outerX = innerX + 2 * rimThickness;
  struct Wall {
    Vector3 size, center;
  };
  // Each wall is centred half its thickness outside the water: the side walls lie at x = -2.35 and
  // 2.35, with their inner faces at 2.2, the edge of the basin.
  const Wall walls[] = {
      {Vector3(rimThickness, rimHeight, innerZ + 2 * rimThickness), Vector3(-(innerX + rimThickness) * 0.5f, rimHeight * 0.5f, 0)},
      {Vector3(rimThickness, rimHeight, innerZ + 2 * rimThickness), Vector3((innerX + rimThickness) * 0.5f, rimHeight * 0.5f, 0)},
      {Vector3(outerX, rimHeight, rimThickness), Vector3(0, rimHeight * 0.5f, -(innerZ + rimThickness) * 0.5f)},
      {Vector3(outerX, rimHeight, rimThickness), Vector3(0, rimHeight * 0.5f, (innerZ + rimThickness) * 0.5f)},
  };
  for (const Wall& w : walls) {
    GameObject* wall = GameObject::Create("Rim", &basin->GetTransform());
    wall->GetTransform().SetLocalPosition(w.center);
    wall->AddComponent<FakeGround>();
    Kit::AddBox(wall, w.size, Vector3());
    Kit::AddMesh(wall, MeshShape::Box(w.size), tiles);
  }

  Material water(Kit::Hex("#3FB8E8"));
  water.color.a = 0.7f;
  GameObject* surface = Kit::Part(go, "Water", MeshShape::Box(Vector3(innerX, 0.08f, innerZ)), water, Vector3(0, surfaceY, 0));
  pool->waterMR.Reset(surface->GetComponent<engine::MeshRenderer>());

  GameObject* volume = GameObject::Create("WaterVolume", &go->GetTransform());
  // A height of 8 centred at 4.2 spans y = 0.2 to 8.2.
  pool->waterFXTrigger.Reset(Kit::AddBox(volume, Vector3(innerX, 8.0f, innerZ), Vector3(0, 4.2f, 0), true));
  // The callbacks hold a testable reference, so an event that arrives after the pool is gone does
  // nothing.
  engine::Ref<Pool> poolRef(pool);
  volume->AddComponent<Corvane::EventCatcherTrigger>()->onEnter = [poolRef](engine::Collider& other) {
    if (Pool* p = poolRef.Get()) p->OnWaterTrigger(other);
  };

  // Built hidden: only a frozen pool shows it (at spawn).
  GameObject* ice = GameObject::Create("Ice", &go->GetTransform(), false);
  // The ice spans y = 0.39 to 0.53, so it hides the water's top at 0.42 and ends just above the
  // rim at 0.5.
  ice->GetTransform().SetLocalPosition(Vector3(0, iceY, 0));
  Material frost(Kit::Hex("#DDF4FF"), engine::MaterialPattern::Glitter, Kit::Hex("#FFFFFF"), 3);
  frost.color.a = 0.85f;
  Kit::AddMesh(ice, MeshShape::Box(Vector3(innerX, iceThickness, innerZ)), frost);
  pool->iceCollider.Reset(Kit::AddBox(ice, Vector3(innerX, iceThickness, innerZ), Vector3()));
  ice->AddComponent<Corvane::EventCatcherCollision>()->onEnter = [poolRef](const engine::Collision& c) {
    if (Pool* p = poolRef.Get()) p->OnIceCollision(c);
  };
  pool->iceRoot.Reset(ice);

  // The crack: dark splinters from one point, lying on the ice.
  GameObject* crack = GameObject::Create("IceCrack", &go->GetTransform());
  // Works out to y = 0.54, which rests the splinters, 0.02 thick, on top of the ice.
  crack->GetTransform().SetLocalPosition(Vector3(0, iceY + iceThickness * 0.5f + 0.01f, 0));
  Material line(Kit::Hex("#2F5F80"));
  line.unlit = true;
  // Each pair is an angle in degrees and a length.
  const float splinters[][2] = {{0, 2.0f}, {52, 1.5f}, {115, 1.9f}, {170, 1.2f}, {228, 1.8f}, {290, 1.4f}, {330, 1.6f}};
  for (const auto& s : splinters) {
    // A box is centred on its position, so each splinter is moved half its length along its own
    // direction to start at the common point. Angle 52 and length 1.5 give an offset of about
    // (0.59, 0, 0.46).
    const float a = s[0] * engine::Mathf::Deg2Rad, len = s[1];
    Kit::Part(crack, "Splinter", MeshShape::Box(Vector3(0.12f, 0.02f, len)), line,
              Vector3(std::sin(a) * len * 0.5f, 0, std::cos(a) * len * 0.5f), Vector3(0, s[0], 0));
  }
  crack->SetActive(false);
  pool->iceCrack.Reset(crack);

  GameObject* edge = GameObject::Create("onEdgeLocator", &go->GetTransform());
  // The outer top edge of the rim on the -x side, at x = -2.5 and y = 0.5.
  edge->GetTransform().SetLocalPosition(Vector3(-(innerX * 0.5f + rimThickness), rimHeight, 0));
  pool->onEdgeLocator = &edge->GetTransform();
  GameObject* fx = GameObject::Create("waterFXRoot", &go->GetTransform());
  fx->GetTransform().SetLocalPosition(Vector3(0, surfaceY + 0.05f, 0));
  fx->SetActive(false);
  pool->waterFXRoot.Reset(fx);
  GameObject* smoke = GameObject::Create("smokeFXRoot", &go->GetTransform());
  smoke->GetTransform().SetLocalPosition(Vector3(0, surfaceY, 0));
  smoke->SetActive(false);
  pool->smokeFXRoot.Reset(smoke);
  return Kit::Finish(go);
}

void Pool::ReadParams(GameObject& go, engine::JsonReader& p) {
  auto* pool = go.GetComponent<Pool>();
  if (!pool) return;
  p.Read("forceJumpEdge", pool->forceJumpEdge);
  p.Read("useManualWater", pool->useManualWater);
  p.Read("useRandomWater", pool->useRandomWater);
  p.Read("useRandomPool", pool->useRandomPool);
  std::string water;
  // The name is resolved here, once, and the pool keeps its own copy of the water. An unknown name
  // is logged and leaves the setting as it was.
  if (p.Read("manualWater", water)) {
    const PoolConfig* config = PoolConfig::Instance();
    const PoolConfig::Water* found = config ? config->FindWater(water) : nullptr;
    if (found)
      pool->manualWater = *found;
    else
      engine::Log::Error(p.File() + ": the pool's manualWater '" + water + "' is no water of PoolConfig");
  }
}

// Registers the names a water's waterFX can refer to; ApplyWater skips a name that has no
// template. The lambdas keep plain character pointers, which is fine for string literals because
// they last as long as the program.
void Pool::RegisterWaterEffects() {
  // The splash of a water: drops in its colour thrown up from the surface, and a white ring.
  for (const auto& [name, color] : std::vector<std::pair<const char*, const char*>>{
           {"WaterFX_Clear", "#BFEFFF"}, {"WaterFX_Berry", "#FF5FA2"}, {"WaterFX_Lime", "#8CF25A"},
           {"WaterFX_Grape", "#A66BFF"}, {"WaterFX_Sunset", "#FF9A3C"}, {"WaterFX_Ice", "#E6F7FF"}})
    engine::Templates::Register(name, [name = name, color = color](engine::Transform* parent) {
      engine::ParticleEmitter drops = Kit::Burst(40, 5.0f, 0.9f, 0.16f, Kit::Hex(color), 30);
      drops.gravityModifier = 0.9f;
      drops.shape = engine::ParticleEmitter::Shape::Sphere;
      drops.radius = 0.6f;
      engine::ParticleEmitter ring = Kit::Burst(24, 2.2f, 0.6f, 0.22f, Color::White(), 85);
      ring.gravityModifier = 0.2f;
      GameObject* go = Kit::Begin(name, parent);
      go->AddComponent<engine::ParticleEffect>()->emitters = {drops, ring};
      return Kit::Finish(go);
    });
}
