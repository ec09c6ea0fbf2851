#include "track/Pool.h"

#include <openssl/evp.h>

#include <cstdio>

#include "cheer/CameraController.h"
#include "cheer/Cheerleader.h"
#include "corvane/Bodypart.h"
#include "corvane/Doll.h"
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
#include "game/LevelRoot.h"

std::string Pool::LevelSeed(int totalLevelIndex, const std::string& levelName) {
  return "_" + std::to_string(totalLevelIndex) + "_" + levelName;
}

std::string Pool::Sha256Hex(const std::string& text) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_Digest(text.data(), text.size(), digest, &length, EVP_sha256(), nullptr);
  std::string hex;
  hex.reserve(length * 2);
  char byte[3];
  for (unsigned int i = 0; i < length; ++i) {
    std::snprintf(byte, sizeof byte, "%02x", digest[i]);
    hex += byte;
  }
  return hex;
}

int Pool::SeededPick(int count, const std::string& levelSeed) {
  int best = -1;
  std::string bestKey;
  for (int i = 0; i < count; ++i) {
    std::string key = Sha256Hex(std::to_string(i) + levelSeed);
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
  if (settings.useManualWater && settings.manualWater) {
    choice.specialWater = *settings.manualWater;
  } else if (!settings.useManualWater && config.SelectedWater) {
    choice.specialWater = config.SelectedWater;
  }
  if (!config.SelectedWater && !settings.useManualWater && settings.useRandomWater) {
    // The default water first, then the specials that are not frozen: a random pick is never ice.
    std::vector<const PoolConfig::Water*> candidates{&config.defaultWater};
    for (const PoolConfig::Water& w : config.specials)
      if (!w.ice) candidates.push_back(&w);
    const int pick = SeededPick(static_cast<int>(candidates.size()), levelSeed);
    choice.specialWater.reset();
    if (pick > 0 && levelIndex >= FirstSpecialWaterLevel) choice.specialWater = *candidates[static_cast<size_t>(pick)];
    choice.frozen = false;
  } else {
    choice.frozen = choice.specialWater && choice.specialWater->ice;
  }
  return choice;
}

void Pool::OnSpawned() {
  LevelObject::OnSpawned();
  if (auto* fx = waterFXRoot.Get()) fx->SetActive(false);
  if (auto* smoke = smokeFXRoot.Get()) smoke->SetActive(false);

  const PoolConfig* config = Config();
  const PoolConfig empty;
  const PoolConfig& cfg = config ? *config : empty;
  LevelRoot* root = levelRoot.Get();
  const int levelIndex = root ? root->levelIndex : 0;
  const std::string seed =
      LevelSeed(root ? root->totalLevelIndex : 0, root && root->level ? root->level->name : std::string());

  WaterSettings settings;
  settings.useManualWater = useManualWater;
  settings.manualWater = manualWater ? &*manualWater : nullptr;
  settings.useRandomWater = useRandomWater;
  WaterChoice choice = ChooseWater(settings, cfg, levelIndex, seed);
  specialWater_ = choice.specialWater;
  frozen_ = choice.frozen;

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
  if (specialWater_)
    if (const ContentManager* catalogue = ContentManager::Instance()) postJumpSkin_ = catalogue->SelectedSkin();
  if (postJumpSkin_)
    if (const PoolConfig::BlankSkin* blank = cfg.FindBlankSkin(postJumpSkin_)) preJumpSkin_ = blank->white;
  if (frozen_) {
    // No dye on ice.
    preJumpSkin_.reset();
    postJumpSkin_.reset();
  }

  iceBroken = false;
  if (auto* ice = iceRoot.Get()) ice->SetActive(frozen_);
  if (auto* col = iceCollider.Get()) col->SetEnabled(frozen_);
  if (auto* crack = iceCrack.Get()) crack->SetActive(false);

  shouldJumpOnEdge_ = (preJumpSkin_ && postJumpSkin_) ? true : forceJumpEdge;
}

void Pool::OnNewCheer() {
  LevelObject::OnNewCheer();
  if (auto* trigger = waterFXTrigger.Get()) trigger->SetEnabled(true);
  if (preJumpSkin_)
    if (LevelRoot* root = levelRoot.Get()) SetSkin(root->currentCheerleader.Get(), preJumpSkin_);
}

void Pool::OnWaterTrigger(engine::Collider& collider) {
  if (Cheerleader* cheer = collider.GetGameObject().GetComponentInParent<Cheerleader>()) OnCheerJumpedIn(cheer);
}

void Pool::OnCheerJumpedIn(Cheerleader* cheer) {
  // One splash per cheerleader: the volume is armed again for the next one.
  if (auto* trigger = waterFXTrigger.Get()) trigger->SetEnabled(false);
  if (auto* fx = waterFXRoot.Get()) fx->SetActive(true);
  if (!postJumpSkin_ || !cheer) return;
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

  iceBroken = true;
  if (engine::GameObject* crack = iceCrack.Get()) {
    engine::Vector3 mean;
    for (const engine::ContactPoint& cp : collision.contacts) mean += cp.point;
    if (!collision.contacts.empty()) mean = mean / static_cast<float>(collision.contacts.size());
    const engine::Vector3 at = crack->GetTransform().Position();
    crack->GetTransform().SetPosition(collision.contacts.empty() ? at : engine::Vector3(mean.x, at.y, mean.z));
    crack->SetActive(true);
  }
  doll->ClearVelocity();
  for (const auto& p : doll->bodyparts)
    if (Corvane::Bodypart* bp = p.Get()) {
      bp->Solidify(true);
      if (engine::Rigidbody* rb = bp->rb.Get()) {
        rb->SetVelocity(engine::Vector3::Zero());
        rb->SetAngularVelocity(engine::Vector3::Zero());
      }
    }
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
  engine::Transform& t = holder->GetTransform();
  while (t.ChildCount() > 0) engine::DestroyImmediate(&t.GetChild(t.ChildCount() - 1)->GetGameObject());
  if (water.waterFX.empty() || !engine::Templates::Has(water.waterFX)) return;
  if (engine::GameObject* fx = engine::Templates::Instantiate(water.waterFX, &t)) {
    fx->GetTransform().SetLocalPosition(engine::Vector3::Zero());
    fx->GetTransform().SetLocalRotation(engine::Quaternion::Identity());
    fx->GetTransform().SetLocalScale(engine::Vector3(1, 1, 1));
  }
}

void Pool::SetSkin(Cheerleader* cheer, const std::shared_ptr<ContentItemSkin>& skin) {
  if (!cheer) return;
  ContentPack pack = cheer->contentPack.Copy();
  pack.skin = skin;
  cheer->SetContentPack(pack);
}
