/*
 * Runs one level in the scene: it builds the map and the starting stack, spawns one cheerleader
 * per run and plays the win sequence. SetupLevel must come first, because SetupDynamics needs its
 * level and map; StartPlaying then spawns the first runner. Events from the cheerleader pass
 * through here to the HUD, the sounds and GameController. The list stackedCheerleaders is the
 * central state: its size picks the next open place, and run indices, medals and win bounds are
 * read from it. Taps count only while isReady is set, and the two animation flags suspend Update.
 */
#include "game/LevelRoot.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "cheer/ActionRewardConfig.h"
#include "cheer/CameraController.h"
#include "cheer/CheerRig.h"
#include "cheer/Cheerleader.h"
#include "cheer/SoundController.h"
#include "cheer/VibrateController.h"
#include "corvane/Doll.h"
#include "corvane/OstrinWait.h"
#include "economy/CoinConfig.h"
#include "economy/ContentManager.h"
#include "economy/GamePrefs.h"
#include "engine/anim/Tweens.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "engine/core/Time.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEffect.h"
#include "game/GameConfig.h"
#include "game/GameController.h"
#include "game/TemplateResources.h"
#include "track/Coin.h"
#include "track/CoinChest.h"
#include "track/EdibleObject.h"
#include "track/EnvironmentConfig.h"
#include "track/EnvironmentController.h"
#include "track/LevelMap.h"
#include "track/LevelMapLoader.h"
#include "track/StackConfigItem.h"
#include "track/StackLocator.h"
#include "ui/GameUI.h"

namespace {

// Keyed by the root, so killing the win sequence of one root leaves tweens with other ids running.
engine::TweenId WinId(const LevelRoot* root) { return engine::TweenId(root, "win"); }

// Goes through the rig when rig, doll and hip are all set, and otherwise searches the children for
// a doll. The result can still be null, so callers must check it.
Corvane::Bodypart* HipOf(const Cheerleader* cheer) {
  if (!cheer) return nullptr;
  if (CheerRig* rig = cheer->rig.Get())
    if (Corvane::Doll* doll = rig->doll.Get())
      if (doll->hip) return doll->hip.Get();
  auto* doll = cheer->GetGameObject().GetComponentInChildren<Corvane::Doll>(true);
  return doll ? doll->hip.Get() : nullptr;
}

// The hip body's world position; the cheerleader's own position when she has no body.
engine::Vector3 HipPosition(const Cheerleader* cheer) {
  if (Corvane::Bodypart* hip = HipOf(cheer)) return hip->GetTransform().Position();
  return cheer ? cheer->GetTransform().Position() : engine::Vector3();
}

// Without a ContentManager a default pack is returned, so spawning code needs no check of its own.
ContentPack CurrentPack() {
  const ContentManager* content = ContentManager::Instance();
  return content ? content->CurrentContentPack() : ContentPack();
}


// The HUD's flip-grade hook takes the cheerleader and her grade; a HUD that only takes the
// cheerleader is told without the grade.
template <class UI, class Entry>
void TellFlipConcluded(UI* ui, Cheerleader* cheer, const Entry& entry) {
  // The test works because UI is a template parameter: in a plain function the branch not taken
  // would still have to compile.
  if constexpr (requires { ui->OnCheerFlipConcluded(cheer, entry); }) {
    ui->OnCheerFlipConcluded(cheer, entry);
  } else {
    ui->OnCheerFlipConcluded(cheer);
  }
}

}  // namespace

// ------------------------------------------------------------------ derived state

bool LevelRoot::isCrashed() const {
  const Cheerleader* c = currentCheerleader.Get();
  return c && c->hasCrashed;
}

// Pre-filled bodies do not count for the player: 5 stacked with 3 free gives 2. The clamp covers a
// list that holds fewer bodies than the free count, such as one just cleared.
int LevelRoot::userStackedCount() const {
  return std::max(0, static_cast<int>(stackedCheerleaders.size()) - FreeStackCount());
}

int LevelRoot::FormationCount() const { return level ? level->maxStackCount() : 0; }
int LevelRoot::FreeStackCount() const { return level ? level->GetFreeStackCount(levelIndex) : 0; }
int LevelRoot::RequireStackCount() const { return level ? level->GetRequireStackCount(levelIndex) : 0; }

// ------------------------------------------------------------------ rules on plain numbers

int LevelRoot::PrestackedMedalCount(int freeCount, int count, int storedMedals) {
  // The rebuilt stack stops at count - 1 bodies, so at least one run is left to play.
  const int room = (count - 1) - freeCount;
  // With 6 places, 3 free and 5 stored medals, room is 2, so two bodies come back. Without a
  // formation, count is 0 and room negative; the outer max turns that into 0.
  return std::max(0, std::min(storedMedals, room));
}

// A body in a player-filled place gets that place's index: with 3 free and 3 required, stackIndex
// 5 gives run 2, the last. A body not stacked yet (-1) or in a free place takes the second path
// and gets the index of the run now being played: 5 stacked of 6 also gives run 2 and last.
int LevelRoot::RunIndexFor(int stackIndex, int stackedCount, int freeCount, int requireCount, int count,
                           bool& isLastRun) {
  const int i = stackIndex < 0 ? -1 : stackIndex - freeCount;
  if (stackIndex >= 0 && i >= 0) {
    isLastRun = i >= requireCount - 1;
    return i;
  }
  isLastRun = stackedCount >= count - 1;
  return std::max(stackedCount - freeCount, 0);
}

// Falls as the run-up advances: a runRatio of 0.25 gives 0.75, and 1 gives 0. States other than
// Idle and Running give 0, as do auto-stacking and a missing cheerleader.
float LevelRoot::CameraExtraFactor(bool autoStacking, bool hasCheer, int rigState, float runRatio) {
  if (autoStacking || !hasCheer) return 0.0f;
  if (rigState != static_cast<int>(CheerRig::State::Idle) && rigState != static_cast<int>(CheerRig::State::Running))
    return 0.0f;
  return 1.0f - runRatio;
}

// Grows linearly with the distance from the body that was hit, so the collapse spreads outward
// from it; that body itself has delay 0.
float LevelRoot::StackCrashDelay(const engine::Vector3& hip, const engine::Vector3& hitHip) {
  return StackCrashDelayPerUnit * engine::Vector3::Distance(hip, hitHip);
}

// Fades linearly over four seconds: one second after t0 the volume is 0.75, after four it is 0.
// Times before t0 are clamped to full volume.
float LevelRoot::FireworkVolume(float now, float t0) { return 1.0f - engine::Mathf::Clamp01((now - t0) * 0.25f); }

bool LevelRoot::StackLocatorVisible(int stackedCount, int count) { return stackedCount <= count; }

// ------------------------------------------------------------------ set-up

void LevelRoot::SetupLevel(int lvli, std::shared_ptr<const Level> lvl, LevelType type) {
  // One root serves one level: once a level is stored, a further call returns before it changes
  // anything.
  if (level) {
    engine::Log::Warning("LevelRoot is already setup. Why setup again? Skipping...");
    return;
  }
  levelIndex = lvli;
  levelType = type;
  level = std::move(lvl);
  GetGameObject().SetName(fmt::format("Level {0} - {1} - {2}", lvli + 1, LevelTypeName(type), level ? level->name : ""));

  const GameConfig* config = GameConfig::Instance();
  // Stands in when no config is loaded, so the calculations below need no null checks.
  const GameConfig defaults;
  const GameConfig& gc = config ? *config : defaults;
  totalLevelIndex = gc.CalculateTotalLevelIndex(levelIndex, levelType);

  // Only the first two normal levels (index 0 and 1) are scaled. Gravity takes the scale itself
  // and flips its square root: a scale of 0.81 gives gravityMult 0.81 and flipMult 0.9.
  if (levelType == LevelType::Normal && levelIndex <= 1) {
    const float scale = gc.GetDifficultyScale(levelIndex);
    difficultyScale = gravityMult = scale;
    flipMult = std::sqrt(scale);
  } else {
    difficultyScale = gravityMult = flipMult = 1.0f;
  }

  map.Reset();
  if (level) {
    if (engine::GameObject* mapObject = LevelMapLoader::Instantiate(level->map, &GetTransform())) {
      mapObject->GetTransform().SetLocalPosition(engine::Vector3(0, 0, 0));
      // An object without a LevelMap leaves map empty, so it ends in the same error below as a map
      // that could not be instantiated.
      map.Reset(mapObject->GetComponent<LevelMap>());
    }
  }
  if (LevelMap* m = map.Get()) {
    m->OnSpawnedInRoot(this);
    // Collected once here, so that Update can scan the coins every frame without walking and
    // casting all map objects.
    cachedCoins.clear();
    for (const auto& o : m->allObjects())
      if (auto* coin = dynamic_cast<Coin*>(o.Get())) cachedCoins.emplace_back(coin);
    if (const EnvironmentConfig* env = EnvironmentConfig::Instance()) environment = env->GetEntry(m->theme);
  } else {
    engine::Log::Error("Level '" + (level ? level->name : std::string("?")) + "' has no map '" +
                       (level ? level->map : std::string()) + "'");
  }

  // The marker is optional; code that uses stackLocator has to cope with it being empty.
  if (const TemplateResources* t = TemplateResources::Instance())
    if (engine::GameObject* marker = TemplateResources::Create(t->stackLocatorTemplate, &GetTransform()))
      stackLocator.Reset(marker->GetComponentInChildren<StackLocator>(true));

  stackedCheerleaders.clear();
}

void LevelRoot::SetupDynamics() {
  // The forward walk relies on Destroy leaving the children attached for now. If they left the
  // holder at once, the index would skip every second one.
  for (engine::Transform* holder : {cheerleaderParent, fxParent}) {
    if (!holder) continue;
    for (int i = 0; i < holder->ChildCount(); ++i) engine::Destroy(&holder->GetChild(i)->GetGameObject());
  }
  // Must be empty before PrebuildStacked, which takes each place from the list's size; leftover
  // entries would shift the new bodies to later places.
  stackedCheerleaders.clear();
  RefreshEdibles();
  isReady = false;
  questTracker = LevelQuest::Tracker(level ? level->quest : LevelQuest());
  // Only a normal level's stack is stored (a bonus level starts empty).
  PrebuildStacked(levelType == LevelType::Normal ? GamePrefs::LastPlayedStacked() : std::vector<MedalType>{});
  // Comes after the prebuild, so the marker lands on the first place still open.
  UpdateStackLocator();
}

// Returns null when there is no template, the object cannot be created or it lacks the component,
// so each caller checks. The body goes under cheerleaderParent, which is how SetupDynamics finds
// and removes it later.
Cheerleader* LevelRoot::CreateCheerleader(const engine::Vector3& localPosition) {
  const TemplateResources* t = TemplateResources::Instance();
  if (!t || t->cheerleaderTemplate.empty()) return nullptr;
  engine::GameObject* go = TemplateResources::Create(t->cheerleaderTemplate, cheerleaderParent);
  if (!go) return nullptr;
  Cheerleader* cheer = go->GetComponent<Cheerleader>();
  if (!cheer) {
    engine::Log::Error("The cheerleader template '" + t->cheerleaderTemplate + "' holds no Cheerleader");
    // Removes the unusable object right away, so it does not stay behind under cheerleaderParent.
    engine::DestroyImmediate(go);
    return nullptr;
  }
  go->GetTransform().SetLocalPosition(localPosition);
  return cheer;
}

void LevelRoot::PrebuildStacked(const std::vector<MedalType>& medals) {
  if (levelType == LevelType::Bonus) return;
  const TemplateResources* t = TemplateResources::Instance();
  if (!t || t->cheerleaderTemplate.empty() || !engine::Templates::Has(t->cheerleaderTemplate)) return;
  const ContentPack pack = CurrentPack();

  const int freeCount = FreeStackCount();
  for (int i = 0; i < freeCount; ++i) {
    // The position is read anew on each pass, because the emplace_back at the end of the loop
    // moves it to the next place. If creation fails, the whole prebuild stops there.
    Cheerleader* c = CreateCheerleader(GetCurrentStackPosition());
    if (!c) return;
    c->OnSpawnedAsFreeStack(this);
    c->SetContentPack(pack);
    stackedCheerleaders.emplace_back(c);
  }
  const int take = PrestackedMedalCount(static_cast<int>(stackedCheerleaders.size()), FormationCount(),
                                        static_cast<int>(medals.size()));
  // Medals go back in stored order on top of the free bodies: with 3 free, medals 0 and 1 land on
  // places 3 and 4. Medals beyond take are dropped from the end.
  for (int i = 0; i < take; ++i) {
    Cheerleader* c = CreateCheerleader(GetCurrentStackPosition());
    if (!c) return;
    c->OnSpawnedAsPrestacked(this, medals[static_cast<size_t>(i)]);
    c->SetContentPack(pack);
    stackedCheerleaders.emplace_back(c);
  }
}

engine::Vector3 LevelRoot::GetCurrentStackPosition() const {
  const LevelMap* m = map.Get();
  if (!m) return engine::Vector3();
  // The number already stacked doubles as the index of the next open place, so a call before an
  // emplace_back and one after it give different positions.
  const int stacked = static_cast<int>(stackedCheerleaders.size());
  if (level && level->stackConfigItem && level->stackConfigItem->Count() > 0)
    return m->GetStackPosition(*level->stackConfigItem, stacked);
  // No formation: the formation's origin.
  return m->GetTransform().TransformPoint(m->localStackNearest);
}

// The marker does not follow the list by itself. After a body is stacked it stays on the place
// just filled until this is called again, as CreateNextCheerleader does.
void LevelRoot::UpdateStackLocator() {
  StackLocator* marker = stackLocator.Get();
  if (!marker) return;
  marker->GetTransform().SetPosition(GetCurrentStackPosition());
  marker->Show(StackLocatorVisible(static_cast<int>(stackedCheerleaders.size()), FormationCount()));
}

void LevelRoot::RefreshEdibles() {
  // Two passes: every coin has lost its key mark before the first Respawn runs, so a mark set
  // during respawning is not wiped by this loop.
  std::vector<EdibleObject*> edibles = GetGameObject().GetComponentsInChildren<EdibleObject>(false);
  for (EdibleObject* e : edibles)
    if (auto* coin = dynamic_cast<Coin*>(e)) coin->SetAsKey(false);
  for (EdibleObject* e : edibles) e->Respawn();
}

// ------------------------------------------------------------------ runs

void LevelRoot::StartPlaying() {
  CreateNextCheerleader();
  // The cheerleader already exists, but OnTap drops taps until this wait calls back and sets
  // isReady.
  Corvane::OstrinWait(this, Corvane::WaitObject(), [this] { isReady = true; });
}

void LevelRoot::StopPlaying() { isReady = false; }

void LevelRoot::NextRound() { CreateNextCheerleader(); }

void LevelRoot::CreateNextCheerleader() {
  // Read before currentCheerleader is replaced, since the camera call below must know whether this
  // is the first cheerleader of the root.
  const bool hadCheer = static_cast<bool>(currentCheerleader);
  Cheerleader* cheer = CreateCheerleader(map ? map->localStart : engine::Vector3());
  if (!cheer) {
    engine::Log::Error("No cheerleader template; the run cannot start");
    return;
  }
  // Set before OnSpawnedInRoot, so the spawn hook already finds the type in place.
  cheer->SetSpawnType(GamePrefs::IsNewRun() ? Cheerleader::SpawnType::New : Cheerleader::SpawnType::Retry);
  cheer->OnSpawnedInRoot(this);
  cheer->SetContentPack(CurrentPack());
  currentCheerleader.Reset(cheer);
  // Flips are judged per cheerleader, so the count restarts while the level's thresholds stay.
  questTracker.Reset();

  UpdateStackLocator();
  RefreshEdibles();
  if (LevelMap* m = map.Get()) m->OnNewCheer();

  if (CameraController* cam = CameraController::Current()) cam->GoTo(cheer, !hadCheer);
  // Told last, when the current cheerleader, the marker and the edibles are all ready for the new
  // run.
  if (GameController* gc = GameController::Current()) gc->OnCheerCreated(cheer);
}

void LevelRoot::OnTap() {
  Cheerleader* cheer = currentCheerleader.Get();
  if (!isReady || !cheer) return;
  // The first successful tap starts the trip, and later ones go to the cheerleader as taps during
  // the trip.
  if (cheer->hasBegun) {
    cheer->OnUserTap();
    return;
  }
  cheer->TryBeginTrip();
  // TryBeginTrip may leave her standing, so the flag is read again and the controller hears only
  // of trips that really began.
  if (cheer->hasBegun)
    if (GameController* gc = GameController::Current()) gc->OnCheerBegin(cheer);
}

bool LevelRoot::IsHolding() const {
  if (!isReady) return false;
  GameController* gc = GameController::Current();
  return gc && gc->IsHolding();
}

void LevelRoot::Update() {
  Cheerleader* cheer = currentCheerleader.Get();
  // The win and auto-stack sequences move the camera themselves; following the cheerleader here
  // would fight them.
  if (!cheer || isWinAnimating || isAutoStackAnimating) return;
  if (CameraController* cam = CameraController::Current()) cam->GoTo(cheer, false);
  if (levelType != LevelType::Bonus) return;
  Corvane::Bodypart* hip = HipOf(cheer);
  if (!hip) return;
  const float hipZ = hip->GetTransform().Position().z;
  for (const auto& ref : cachedCoins) {
    Coin* coin = ref.Get();
    // Skipping coins in flight keeps this per-frame scan from launching the same coin again and
    // again.
    if (!coin || coin->IsFlying || coin->IsEaten) continue;
    // A coin is drawn in once the hip is level with it or past it along z: a coin at z 12 starts
    // flying when the hip reaches 12, whatever its sideways distance.
    if (coin->GetTransform().Position().z <= hipZ) coin->BonusFlyTowards(cheer);
  }
}

// ------------------------------------------------------------------ cheerleader events

void LevelRoot::OnCheerDoingAFlip(Cheerleader* cheer, int /*newFlips*/) {
  if (GameUI* ui = GameUI::Current()) ui->OnCheerFlipping(cheer);
  if (SoundController* sound = SoundController::Current()) sound->PlayFlipOne();
  VibrateController::VibrateFlip();
}

void LevelRoot::OnCheerFlipConcluded(Cheerleader* cheer, int /*newFlips*/) {
  GameUI* ui = GameUI::Current();
  if (!ui || !cheer) return;
  // Stays empty when no grades are loaded; the HUD is still told that the flip ended.
  std::optional<ActionRewardConfig::FlipActionEntry> entry;
  if (const ActionRewardConfig* grades = ActionRewardConfig::Instance())
    entry = grades->GetFlipEntry(cheer->flips(), level.get());
  TellFlipConcluded(ui, cheer, entry);
}

void LevelRoot::OnCheerStacked(Cheerleader* cheer) {
  if (!cheer) return;
  // Added before the controller is told, so a medal it reads from questTracker already includes
  // these flips.
  questTracker.TrackFlip(cheer->flips());
  if (const TemplateResources* t = TemplateResources::Instance()) {
    // Taken before the list grows: afterwards GetCurrentStackPosition would return the next place
    // and the effect would appear there.
    const engine::Vector3 at = stackLocator ? stackLocator->GetTransform().Position() : GetCurrentStackPosition();
    TemplateResources::CreateAt(t->stackFX, fxParent, at);
  }
  // The body joins the list before the controller hears of it, so counts, medals and rewards read
  // in that call include it.
  stackedCheerleaders.emplace_back(cheer);
  GameController* gc = GameController::Current();
  if (gc) gc->OnCheerStacked(cheer);

  if (levelType != LevelType::Bonus) return;
  LevelMap* m = map.Get();
  if (!m) return;
  // On a bonus level, reaching the stack also opens the target chest through the normal eating
  // event. Only the first target chest in map order is considered, and one already eaten is not
  // paid again.
  for (const auto& o : m->allObjects()) {
    auto* chest = dynamic_cast<CoinChest*>(o.Get());
    if (!chest || !chest->isTargetChest) continue;
    if (!chest->IsEaten && gc) gc->OnCheerEat(cheer, chest);
    break;
  }
}

void LevelRoot::OnCheerFallen(Cheerleader* cheer) {
  if (GameController* gc = GameController::Current()) gc->OnCheerCrashed(cheer);
}

// The crasher falls at once and the stacked bodies follow, each delayed by its distance from the
// body she hit. The controller gets one crash event, for the crasher, however many bodies fall.
void LevelRoot::OnCheerStackCrash(Cheerleader* crasher, Cheerleader* stacked) {
  if (crasher) crasher->DoStackCrash(0);
  const engine::Vector3 hitHip = HipPosition(stacked);
  // Copy: a collapse may touch the list through callbacks.
  const std::vector<engine::Ref<Cheerleader>> bodies = stackedCheerleaders;
  for (const auto& ref : bodies)
    if (Cheerleader* c = ref.Get()) c->DoStackCrash(StackCrashDelay(HipPosition(c), hitHip));
  if (StackLocator* marker = stackLocator.Get()) marker->Show(false);
  if (GameController* gc = GameController::Current()) gc->OnCheerCrashed(crasher);
}

// ------------------------------------------------------------------ rewarded skip

void LevelRoot::FreeStackFromAds() {
  // Rebuilds the stack from the stored medals first, which also clears the bodies of the failed
  // run, so the rewarded body goes to the next open place.
  SetupDynamics();
  StartRoutine(AutoStackRoutine());
}

engine::Routine LevelRoot::AutoStackRoutine() {
  // Keeps Update from steering the camera and makes the extra camera factor 0 until the routine
  // ends.
  isAutoStackAnimating = true;
  // Held through a Ref because the routine spans several frames in which the body may be
  // destroyed; it is looked up again after the wait.
  engine::Ref<Cheerleader> placed(CreateCheerleader(GetCurrentStackPosition()));
  if (Cheerleader* c = placed.Get()) {
    c->SetSpawnType(Cheerleader::SpawnType::Rewarded);
    c->OnSpawnedAsPrestacked(this, MedalType::None);
    c->SetContentPack(CurrentPack());
    c->DoStack(stackLocator.Get());
  }
  co_await engine::NextFrame();
  if (Cheerleader* c = placed.Get())
    if (CameraController* cam = CameraController::Current()) cam->GoTo(c, true);
  co_await engine::WaitSeconds(1.0f);
  // Reached even when no body could be created, so a failed spawn does not leave input blocked or
  // the animation flag set.
  isReady = true;
  isAutoStackAnimating = false;
}

// ------------------------------------------------------------------ rewards, camera, analytics

std::vector<MedalType> LevelRoot::GetStackedMedals() const {
  // Follows stacking order and leaves out the free bodies. A body with medal None still yields an
  // entry, so the length tells how many such bodies stand.
  std::vector<MedalType> medals;
  for (const auto& ref : stackedCheerleaders)
    if (const Cheerleader* c = ref.Get(); c && !c->isFreeStack) medals.push_back(c->medal);
  return medals;
}

int LevelRoot::CalculateLevelCoinReward() const {
  // Computed from the whole stack each time, not from the latest run alone.
  return CoinConfig::CalculateMedalRewards(GetStackedMedals(), levelIndex, levelType);
}

float LevelRoot::GetCurrentCameraExtraFactor() const {
  const Cheerleader* c = currentCheerleader.Get();
  const CheerRig* rig = c ? c->rig.Get() : nullptr;
  // The 0 values passed without a rig have no effect, because hasCheer is then false and the
  // result is 0 anyway.
  return CameraExtraFactor(isAutoStackAnimating, c != nullptr && rig != nullptr,
                           rig ? static_cast<int>(rig->currentState) : 0, rig ? rig->runRatio : 0.0f);
}

std::optional<int> LevelRoot::GetCheerRunIndex(const Cheerleader* cheer, bool& isLastRun) const {
  if (!cheer) {
    isLastRun = false;
    return std::nullopt;
  }
  // Stays -1 for a cheerleader still on her run, which RunIndexFor takes as the run in progress.
  int position = -1;
  for (size_t i = 0; i < stackedCheerleaders.size(); ++i)
    if (stackedCheerleaders[i].Get() == cheer) {
      position = static_cast<int>(i);
      break;
    }
  return RunIndexFor(position, static_cast<int>(stackedCheerleaders.size()), FreeStackCount(), RequireStackCount(),
                     FormationCount(), isLastRun);
}

// ------------------------------------------------------------------ win sequence

engine::Bounds LevelRoot::CalculateStackBounds() const {
  engine::Bounds bounds;
  bool any = false;
  for (const auto& ref : stackedCheerleaders) {
    const Cheerleader* c = ref.Get();
    if (!c) continue;
    for (engine::MeshRenderer* mr : c->GetGameObject().GetComponentsInChildren<engine::MeshRenderer>(false)) {
      if (!mr->Enabled()) continue;
      const engine::Bounds b = mr->WorldBounds();
      // The first box is taken over as it is; growing the default bounds instead would mix that
      // default box into the result. With nothing to measure, the default bounds are returned.
      if (!any) {
        bounds = b;
        any = true;
      } else {
        bounds.Encapsulate(b);
      }
    }
  }
  return bounds;
}

// The first object in map order that offers an edge wins. Null is a normal result and selects the
// win sequence without a jump.
LevelObject* LevelRoot::FindWinEdgeJump() const {
  LevelMap* m = map.Get();
  if (!m) return nullptr;
  for (const auto& o : m->allObjects())
    if (LevelObject* obj = o.Get(); obj && obj->GetWinEdgeJump()) return obj;
  return nullptr;
}

void LevelRoot::DoWinAnimation(std::function<void()> onComplete) {
  if (StackLocator* marker = stackLocator.Get()) marker->Show(false);
  // Measured before any body moves, since the sequence makes them pose and perhaps jump; the
  // camera targets and the fireworks use this resting stack.
  const engine::Bounds bounds = CalculateStackBounds();
  const engine::Vector3 center = bounds.center;
  isWinAnimating = true;
  CameraController* camera = CameraController::Current();
  // Stops camera moves still under way, which would otherwise compete with the tweens below for
  // the same transform.
  if (camera) camera->ClearTweens();

  engine::Tweens::Kill(WinId(this));
  // Looks along -x and slightly down, about (-0.97, -0.24, 0). Stepping back 16 units therefore
  // puts p1 about 15.5 along +x and 3.9 above aim, and 9 units put p2 at about 8.7 and 2.2.
  const engine::Vector3 dir = (engine::Vector3(-1, 0, 0) + engine::Vector3(0, -1, 0) * 0.25f).Normalized();
  const engine::Vector3 view = engine::Quaternion::FromToRotation(engine::Vector3::Forward(), dir).EulerAngles();
  const float t1 = WinSwingOutSeconds;
  LevelObject* pool = FindWinEdgeJump();
  const float t2 = WinSettleSeconds * (pool ? WinSettlePoolFactor : 1.0f);
  const engine::Vector3 poolEdge = pool ? pool->GetWinEdgeJump()->edge : engine::Vector3(0, 0, 0);
  const engine::Vector3 aim = center + engine::Vector3(0, 0.35f, 0);
  const engine::Vector3 p1 = aim - dir * 16.0f;
  engine::Vector3 p2 = aim - dir * 9.0f;
  // Moves the end point from 9 to 11.5 units back and raises it by 1, which gives about 11.2 along
  // +x and 3.8 above aim, so the jump fits in a wider view.
  if (pool) p2 = p2 - dir * 2.5f + engine::Vector3(0, 1, 0);

  // The callbacks run later, so they hold the object by Ref and check it again instead of keeping
  // the raw pointer.
  engine::Ref<LevelObject> poolRef(pool);
  engine::Transform* camRoot = camera ? camera->camRoot : nullptr;

  engine::SequenceHandle seq = engine::Tweens::Sequence().SetId(WinId(this)).SetLink(this);
  seq.AppendCallback([this, t1] {
    // The one standing highest strikes the pose (the earliest stacked on a tie).
    Cheerleader* top = nullptr;
    for (const auto& ref : stackedCheerleaders) {
      Cheerleader* c = ref.Get();
      if (c && (!top || c->GetTransform().Position().y > top->GetTransform().Position().y)) top = c;
    }
    if (top && top->rig) top->rig->DoWinAnimA(t1);
    if (EnvironmentController* env = EnvironmentController::Current()) env->WinDim(t1);
    if (SoundController* sound = SoundController::Current()) sound->PlayWinDrumRoll();
  });
  if (camRoot) {
    seq.Append(engine::Tweens::Move(*camRoot, p1, t1).SetEase(engine::Ease::OutCubic));
    // The roll is set to 0: a shortest-arc rotation can carry some, which would tilt the horizon.
    seq.Join(engine::Tweens::Rotate(*camRoot, engine::Vector3(view.x, view.y, 0), t1).SetEase(engine::Ease::OutCubic));
  } else {
    // Without a camera an equal pause keeps the poses, sounds and onComplete at the same times.
    seq.AppendInterval(t1);
  }
  seq.AppendCallback([this, bounds, poolRef, poolEdge, t2] {
    DoWinFireworks(bounds);
    LevelObject* p = poolRef.Get();
    for (const auto& ref : stackedCheerleaders) {
      Cheerleader* c = ref.Get();
      if (!c || !c->rig) continue;
      if (p && c->rig->root) {
        engine::Transform& root = *c->rig->root;
        // Each body jumps to the edge's x and y but keeps its own z, so the stack does not
        // collapse into one point.
        engine::Tweens::Jump(root, engine::Vector3(poolEdge.x, poolEdge.y, root.Position().z), 1.0f, 1, t2);
      }
      c->rig->DoWinAnimB(t2);
    }
    const std::optional<LevelObject::WinEdgeJump> edgeJump = p ? p->GetWinEdgeJump() : std::nullopt;
    if (edgeJump && edgeJump->splashFX) {
      engine::GameObject* water = edgeJump->splashFX;
      // Switched off first and on again after a fifth of the settle time (0.3 s when t2 is 1.5),
      // so the splash comes after the jump has started. Meanwhile it is moved to the marker's z,
      // in line with the stack.
      water->SetActive(false);
      const engine::Vector3 wp = water->GetTransform().Position();
      const float markerZ = stackLocator ? stackLocator->GetTransform().Position().z : wp.z;
      water->GetTransform().SetPosition(engine::Vector3(wp.x, wp.y, markerZ));
      engine::Ref<engine::GameObject> waterRef(water);
      Corvane::OstrinWait(this, 0.2f * t2, false, [waterRef] {
        if (engine::GameObject* w = waterRef.Get()) w->SetActive(true);
      });
    }
    if (SoundController* sound = SoundController::Current()) {
      sound->PlayWinFlip();
      sound->PlayWinBoom();
    }
  });
  if (camRoot) {
    seq.Append(engine::Tweens::Move(*camRoot, p2, t2).SetEase(engine::Ease::OutBack));
  } else {
    seq.AppendInterval(t2);
  }
  seq.AppendCallback([] {
    VibrateController::VibrateStack();
    if (SoundController* sound = SoundController::Current()) sound->PlayWinFinal();
  });
  seq.AppendInterval(WinHoldSeconds);
  // The last step, so onComplete runs after swing-out, settling and hold have all passed. An empty
  // callback is allowed.
  seq.AppendCallback([onComplete = std::move(onComplete)] {
    if (onComplete) onComplete();
  });
}

void LevelRoot::DoWinFireworks(const engine::Bounds& stackedBounds) {
  const TemplateResources* t = TemplateResources::Instance();
  if (!t || t->winFX.empty()) return;
  // Centred on the stack in x and z, but placed at its lowest point.
  const engine::Vector3 at(stackedBounds.center.x, stackedBounds.Min().y, stackedBounds.center.z);
  engine::GameObject* go = TemplateResources::CreateAt(t->winFX, fxParent, at);
  if (!go) return;
  auto* fx = go->GetComponentInChildren<engine::ParticleEffect>();
  if (!fx) return;
  // Counting the start delay makes the fade begin with the effect itself; otherwise the first
  // bursts would already be quieter.
  const float t0 = engine::Time::GameTime() + fx->StartDelay();
  StartRoutine(FireworkSoundRoutine(engine::Ref<engine::ParticleEffect>(fx), t0));
}

engine::Routine LevelRoot::FireworkSoundRoutine(engine::Ref<engine::ParticleEffect> fx, float t0) {
  // The effect simulates in its Update; routines run after it, so this frame's births are visible.
  co_await engine::NextFrame();
  // Ends when the effect is destroyed or stops emitting. Each frame plays at most one sound,
  // however many particles were born in it.
  while (engine::ParticleEffect* e = fx.Get()) {
    if (!e->IsEmitting()) break;
    if (e->CountNewlyBorn(engine::Time::DeltaTime()) > 0)
      if (SoundController* sound = SoundController::Current())
        sound->PlayWinFirework(FireworkVolume(engine::Time::GameTime(), t0));
    co_await engine::NextFrame();
  }
}
