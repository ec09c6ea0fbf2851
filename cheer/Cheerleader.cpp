/*
 * Decides what the cheerleader's body contacts mean and passes the outcome on. A spawn call makes
 * her ready, or places her straight in the stack; TryBeginTrip then starts the rig, and from there
 * contacts are filtered by the rig's state. A contact that counts is first added to
 * collisionHistories, then the rig is changed, and then the level or track object is told; keep
 * that order, since the history stores the state before the change. Rig, level and locators may be
 * absent, so they are tested at each use. Medal, skin, hat and dust are handled here as well, from
 * templates and the level's map.
 */
#include "cheer/Cheerleader.h"

#include <cmath>

#include "cheer/CheerBodypart.h"
#include "cheer/SoundController.h"
#include "corvane/Doll.h"
#include "corvane/OstrinWait.h"
#include "economy/ContentItemHat.h"
#include "economy/ContentItemSkin.h"
#include "economy/ContentManager.h"
#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/render/MeshRenderer.h"
#include "game/GameController.h"
#include "game/LevelRoot.h"
#include "game/TemplateResources.h"
#include "track/EdibleObject.h"
#include "track/FakeGround.h"
#include "track/Ground.h"
#include "track/HitCushion.h"
#include "track/LevelMap.h"
#include "track/SkipInteractiveCollision.h"
#include "track/StackLocator.h"
#include "track/TrackObject.h"

using engine::Vector3;
using State = CheerRig::State;

namespace {

engine::Animator* AnimatorOf(const CheerRig* rig) { return rig ? rig->anim.GetAnimator() : nullptr; }

}  // namespace

// ------------------------------------------------------------------ views

bool Cheerleader::isFallen() const { return rigState() == State::Fallen; }
bool Cheerleader::isStacked() const { return rigState() == State::Stacked; }

int Cheerleader::flips() const {
  const CheerRig* r = rig.Get();
  return r ? static_cast<int>(r->flips) : 0;
}

// Without a rig she counts as Idle, a state in which OnBodypartCollision ignores contacts.
State Cheerleader::rigState() const {
  const CheerRig* r = rig.Get();
  return r ? r->currentState : State::Idle;
}

Vector3 Cheerleader::positionForCamera() const {
  const CheerRig* r = rig.Get();
  return r ? r->GetPositionForCamera() : GetTransform().Position();
}

Vector3 Cheerleader::velocityForCamera() const {
  const CheerRig* r = rig.Get();
  return r ? r->GetVelocityForCamera() : Vector3::Zero();
}

// The result is a reference, so the empty case needs a vector that outlives the call; hence the
// static one.
const std::vector<engine::Ref<Corvane::Bodypart>>& Cheerleader::bodyparts() const {
  static const std::vector<engine::Ref<Corvane::Bodypart>> none;
  const CheerRig* r = rig.Get();
  const Corvane::Doll* d = r ? r->doll.Get() : nullptr;
  return d ? d->bodyparts : none;
}

// Null when there is no rig, doll or hip, and also when the hip is not a CheerBodypart.
CheerBodypart* Cheerleader::hip() const {
  const CheerRig* r = rig.Get();
  const Corvane::Doll* d = r ? r->doll.Get() : nullptr;
  return d ? dynamic_cast<CheerBodypart*>(d->hip.Get()) : nullptr;
}

// ------------------------------------------------------------------ life

void Cheerleader::Awake() {
  if (engine::Animator* a = AnimatorOf(rig.Get())) {
    // The handler holds a Ref and not a bare this, so an event that arrives after she is destroyed
    // finds null and is dropped.
    engine::Ref<Cheerleader> self(this);
    animEventsToken_ = a->Events().Add([self](const engine::AnimationEvent& e) {
      Cheerleader* c = self.Get();
      if (!c) return;
      // These strings must equal the event names in the animation clips; other names are ignored.
      if (e.name == "RunTouchGround") c->RunTouchGround();
      if (e.name == "DoFallFrontEffect") c->DoFallFrontEffect();
    });
  }
}

void Cheerleader::OnDestroy() {
  // Removal needs the token from Awake and an animator that still exists. If the animator is
  // already gone, there is nothing to unsubscribe from.
  if (engine::Animator* a = AnimatorOf(rig.Get())) a->Events().Remove(animEventsToken_);
}

// Clears what an earlier run left behind, then waits for readiness. The wait is not started on an
// inactive or disabled object, so isReadyToBegin stays false there.
void Cheerleader::OnSpawned() {
  isReadyToBegin = false;
  collisionHistories.clear();
  if (IsActiveAndEnabled()) StartRoutine(ReadyRoutine());
}

// Polls once a frame until the current animation has played up to ReadyNormalizedTime. The
// animator is looked up again each time, and without one she becomes ready at once instead of
// waiting for ever.
engine::Routine Cheerleader::ReadyRoutine() {
  while (true) {
    engine::Animator* a = AnimatorOf(rig.Get());
    if (!a || a->GetCurrentStateNormalizedTime() >= ReadyNormalizedTime) break;
    co_await engine::NextFrame();
  }
  isReadyToBegin = true;
}

// Setting both hasBegun and isReadyToBegin makes TryBeginTrip return early, so a tap cannot send a
// stacked cheerleader running.
void Cheerleader::OnSpawnedAsFreeStack(LevelRoot* root) {
  levelRoot.Reset(root);
  hasBegun = true;
  isFreeStack = true;
  isReadyToBegin = true;
  medal = MedalType::None;
  UpdateMedalModel();
  if (CheerRig* r = rig.Get()) r->DoPrestacked();
}

// Same start as a free stack, except that she keeps the given medal and isFreeStack is not
// touched.
void Cheerleader::OnSpawnedAsPrestacked(LevelRoot* root, MedalType m) {
  levelRoot.Reset(root);
  hasBegun = true;
  isReadyToBegin = true;
  medal = m;
  UpdateMedalModel();
  if (CheerRig* r = rig.Get()) r->DoPrestacked();
}

void Cheerleader::TryBeginTrip() {
  // A call before she is ready is dropped, not remembered, and a second call after the start does
  // nothing.
  if (!isReadyToBegin || hasBegun) return;
  hasBegun = true;
  if (CheerRig* r = rig.Get()) r->BeginTrip();
}

// Reading a tap uses it up: after one tap the first call returns true and the next returns false
// until userTapped is set again.
bool Cheerleader::TakeUserTap() {
  const bool tapped = userTapped;
  userTapped = false;
  return tapped;
}

// Holding is a continuing state read from the level, so unlike a tap it is not cleared by asking.
bool Cheerleader::TakeUserHold() const {
  const LevelRoot* root = levelRoot.Get();
  return root && root->IsHolding();
}

// ------------------------------------------------------------------ contacts

void Cheerleader::Record(CheerBodypart* part, LevelObject* hit, engine::Component* ground, bool skipped, bool fall,
                         bool crash, bool stack) {
  CollisionHistoryData d;
  d.bodypart.Reset(part);
  // Stores the state at the moment of contact. Callers therefore record before they tell the rig,
  // or the entry would show the state the contact led to.
  d.rigState = rigState();
  d.isSkipped = skipped;
  d.isFall = fall;
  d.isCrash = crash;
  d.isStack = stack;
  d.hitObject.Reset(hit);
  d.groundObject.Reset(ground);
  collisionHistories.push_back(d);
}

// Contacts count once the trip has begun, outside Idle, Running and Stacked, and while the level
// is not crashed. The two checks run in sequence, so one contact can both end a flip and hit the
// stack.
void Cheerleader::OnBodypartCollision(CheerBodypart* part, const engine::Collision& collision) {
  if (!hasBegun || !part) return;
  const State s = rigState();
  if (s == State::Idle || s == State::Running || s == State::Stacked) return;
  if (const LevelRoot* root = levelRoot.Get(); root && root->isCrashed()) return;

  const CheerRig* r = rig.Get();
  // Contacts before flipSecured is set do not count, so touches at the start of a flip neither end
  // it nor land it.
  if (s == State::Flipping && r && r->flipSecured) CheckCollisionFlipping(part, collision);
  // Read again because the check above may have broken the flip or moved her into a track object.
  const State now = rigState();
  if (now == State::Fallen || now == State::Flipping) CheckCollisionCrash(part, collision);
}

// The tests run from strongest to weakest: ground ends the flip, a new track object catches or
// drops her, and a cushion just makes a sound. The first two return, so a contact has one such
// outcome.
void Cheerleader::CheckCollisionFlipping(CheerBodypart* part, const engine::Collision& collision) {
  engine::Collider* other = collision.collider;
  if (!other) return;
  engine::GameObject& go = other->GetGameObject();

  // Arms may brush the ground without ending the flip. Their contact goes on to the tests below.
  if (PartNameUtils::Type(part->partName) != PartType::Arms) {
    engine::Component* ground = go.GetComponentInParent<Ground>();
    if (!ground) ground = go.GetComponentInParent<FakeGround>();
    if (ground) {
      Record(part, nullptr, ground, false, true, false, false);
      if (collision.ContactCount() > 0)
        DoThumpGroundEffect(collision.GetContact(0).point);
      else
        DoThumpGroundEffect();
      if (CheerRig* r = rig.Get()) r->OnFlipBroken();
      OnFallen();
      return;
    }
  }

  // Comes after the ground test, so this marker cannot prevent a fall on ground; it shuts off
  // track objects and cushions.
  if (go.GetComponent<SkipInteractiveCollision>()) return;

  TrackObject* to = go.GetComponentInParent<TrackObject>();
  // Further touches of the object she is already in are ignored here. OnThrownAway clears
  // inTrackObject after a short wait, and from then on the same object can catch her again.
  if (to && to != inTrackObject.Get()) {
    if (!to->SkipCollisionFrom(part)) {
      inTrackObject.Reset(to);
      // Counts changes of object, not touches: A, A, B gives 2 and A, B, A gives 3. It is raised
      // before the landing is judged, so a bad landing counts too.
      if (to != lastInTrackObject.Get()) ++passedTrackObjectCount;
      lastInTrackObject.Reset(to);
      if (to->AllowJumpInFrom(part)) {
        Record(part, to, nullptr, false, false, false, false);
        if (CheerRig* r = rig.Get()) {
          // The flip jump is concluded before the rig enters the new object; CheckTriggerStack
          // keeps the same order.
          r->ConcludeFlipJump();
          r->OnJumpIn(to);
        }
        to->OnJumpIn(this);
      } else {
        Record(part, to, nullptr, false, true, false, false);
        to->OnBadJumpIn(this);
        if (CheerRig* r = rig.Get()) r->OnFlipBroken();
        OnFallen();
      }
      return;
    }
    // Reached when the object declines contacts from this part, or when it is the one she is
    // already in.
    Record(part, to, nullptr, true, false, false, false);
  }

  if (HitCushion* cushion = go.GetComponentInParent<HitCushion>()) {
    // The impulse is passed squared, which saves a square root; the threshold must be in squared
    // units as well. The flip goes on after a cushion hit.
    if (HitCushion::IsFirmContact(collision.impulse.SqrMagnitude())) {
      Record(part, cushion, nullptr, false, false, false, false);
      SoundController::PlayOnCurrent(&SoundController::PlayHitCushion);
    }
  }
}

// Applies when she touches someone else who is already stacked. The test against this drops
// contacts between her own parts.
void Cheerleader::CheckCollisionCrash(CheerBodypart* part, const engine::Collision& collision) {
  if (hasCrashed || !collision.collider) return;
  Cheerleader* other = collision.collider->GetGameObject().GetComponentInParent<Cheerleader>();
  if (!other || other == this || other->rigState() != State::Stacked) return;
  // Set before the level is told, so that the many contacts of one tumble report a single crash.
  // OnFallen clears it again.
  hasCrashed = true;
  Record(part, other, nullptr, false, false, true, false);
  if (LevelRoot* root = levelRoot.Get()) root->OnCheerStackCrash(this, other);
}

// Eating works in any state except Stacked, while stacking needs a secured flip. A trigger that
// was eaten is not tried as a stack locator.
void Cheerleader::OnBodypartTrigger(CheerBodypart* part, engine::Collider& collider) {
  if (!hasBegun || !part) return;
  if (rigState() != State::Stacked)
    if (CheckTriggerEdible(part, collider)) return;
  const CheerRig* r = rig.Get();
  if (rigState() == State::Flipping && r && r->flipSecured) CheckTriggerStack(part, collider);
}

bool Cheerleader::CheckTriggerEdible(CheerBodypart* part, engine::Collider& collider) {
  EdibleObject* eo = collider.GetGameObject().GetComponentInParent<EdibleObject>();
  // An object already eaten is refused, so later body parts touching it add no history entry and
  // no second report.
  if (!eo || eo->IsEaten) return false;
  Record(part, eo, nullptr, false, false, false, false);
  if (GameController* gc = GameController::Current()) gc->OnCheerEat(this, eo);
  return true;
}

// Dropping x keeps the pitch in the track's plane and ignores a sideways lean: (0.5, 0, 1) still
// gives 0 degrees.
float Cheerleader::StackingAngle(const Vector3& forward) {
  const Vector3 f(0, forward.y, forward.z);
  return Vector3::SignedAngle(Vector3::Forward(), f, Vector3::Right());
}

// Curl widens the lower limit by up to 15 degrees when it runs from 0 to 1, and leaves the upper
// limit alone. With attitudeApplies false, any part at any angle is accepted.
bool Cheerleader::AcceptsStackingTouch(bool attitudeApplies, int levelIndex, float angle, float curl,
                                       PartType partType) {
  if (!attitudeApplies) return true;
  // Level indices up to 2 take angles from -45 to 55. At full curl -58 passes, as -58 + 15 = -43,
  // but with no curl it fails. Index 0 takes any body part; 1 and 2 need the legs.
  if (levelIndex <= 2) {
    if (angle > 55.0f || angle + 15.0f * curl < -45.0f) return false;
    if (levelIndex != 0 && partType != PartType::Legs) return false;
    return true;
  }
  // Later levels narrow the range to -35 to 40 and need the legs. At full curl -45 still passes,
  // as -45 + 15 = -30.
  return !(angle > 40.0f || angle + 15.0f * curl < -35.0f || partType != PartType::Legs);
}

// The rules hold on Normal levels and when there is no level at all. One object that relaxes them
// lifts them for the whole level.
bool Cheerleader::StackingAttitudeApplies() const {
  LevelRoot* root = levelRoot.Get();
  if (!root) return true;
  if (root->levelType != LevelType::Normal) return false;
  if (LevelMap* m = root->map.Get())
    for (const auto& o : m->allObjects())
      if (const LevelObject* obj = o.Get(); obj && obj->RelaxesStackingRules()) return false;
  return true;
}

void Cheerleader::CheckTriggerStack(CheerBodypart* part, engine::Collider& collider) {
  // Without the locator the angle is 0, which lies inside both ranges, so the angle cannot refuse
  // the touch.
  const Vector3 forward = hipForwardLocator ? hipForwardLocator->Forward() : Vector3::Forward();
  const LevelRoot* root = levelRoot.Get();
  const CheerRig* r = rig.Get();
  if (!AcceptsStackingTouch(StackingAttitudeApplies(), root ? root->levelIndex : 0, StackingAngle(forward),
                            r ? r->flipCurlRatio : 0.0f, PartNameUtils::Type(part->partName)))
    return;
  StackLocator* locator = collider.GetGameObject().GetComponentInParent<StackLocator>();
  if (!locator) return;
  // Reached after both the attitude and the locator are accepted, so refused touches leave no
  // history entry.
  Record(part, nullptr, nullptr, false, false, false, true);
  // Uses the direction read before the rig is changed, so it is the angle at which she arrived,
  // not her stacked pose.
  stackedAngle = StackingAngle(forward);
  if (CheerRig* rg = rig.Get()) rg->ConcludeFlipJump();
  DoStack(locator);
}

// ------------------------------------------------------------------ outcomes

void Cheerleader::DoStack(StackLocator* locator) {
  LevelRoot* root = levelRoot.Get();
  // Without a locator the level's current stack position is used, and without a level the zero
  // vector.
  Vector3 at = locator ? locator->GetTransform().Position() : (root ? root->GetCurrentStackPosition() : Vector3());
  if (CheerRig* r = rig.Get()) r->DoStack(at);
  medal = root ? root->questTracker.GetMedal(flips()) : MedalType::None;
  UpdateMedalModel();
  // The level is told last, when her medal and its model are already set.
  if (root) root->OnCheerStacked(this);
}

void Cheerleader::DoStackCrash(float delay) {
  if (CheerRig* r = rig.Get()) r->DoStackCrash(delay);
}

void Cheerleader::OnFallen() {
  // Lets the fall that starts now report one crash into the stack.
  hasCrashed = false;
  if (LevelRoot* root = levelRoot.Get()) root->OnCheerFallen(this);
}

void Cheerleader::OnThrownAway(TrackObject* to) {
  // lastInTrackObject is kept, so landing again on the object that threw her is a new jump-in but
  // does not raise passedTrackObjectCount.
  if (to && to == inTrackObject.Get()) {
    // Contacts with the object that threw her are ignored for a moment. Only that object is forgotten:
    // one she has entered meanwhile stays current.
    engine::Ref<TrackObject> thrower(to);
    Corvane::OstrinWait(this, ReleaseForgetSeconds, false, [this, thrower] {
      if (inTrackObject == thrower) inTrackObject.Reset();
    });
  }
  // The rig is told at once; just the forgetting waits.
  if (CheerRig* r = rig.Get()) r->OnThrownAway(to);
}

void Cheerleader::OnDidAFlip(int newFlips) {
  if (LevelRoot* root = levelRoot.Get()) root->OnCheerDoingAFlip(this, newFlips);
}

void Cheerleader::OnFlipConcluded(int newFlips) {
  // A jump that ended without a whole flip is not reported.
  if (newFlips <= 0) return;
  if (LevelRoot* root = levelRoot.Get()) root->OnCheerFlipConcluded(this, newFlips);
}

// ------------------------------------------------------------------ looks

void Cheerleader::UpdateMedalModel() {
  // The old model goes first, so a medal without a template, or a missing locator, leaves her with
  // none rather than the previous one.
  if (engine::GameObject* old = medalModel.Get()) engine::Destroy(old);
  medalModel.Reset();
  const TemplateResources* t = TemplateResources::Instance();
  const TemplateResources::MedalTemplate* entry = t ? t->GetMedalTemplate(medal) : nullptr;
  if (!entry || entry->templateName.empty() || !medalLocator) return;
  engine::GameObject* go = TemplateResources::Create(entry->templateName, medalLocator);
  if (!go) return;
  engine::Transform& tr = go->GetTransform();
  // Resets whatever transform the template came with, so the medal sits exactly on the locator.
  tr.SetLocalPosition(Vector3::Zero());
  tr.SetLocalEulerAngles(Vector3::Zero());
  tr.SetLocalScale(Vector3::One());
  medalModel.Reset(go);
}

void Cheerleader::SetContentPack(const ContentPack& pack) {
  contentPack = pack;
  RefreshCosmetic();
}

// An item missing from the pack is replaced by the catalogue's default. With no skin from either,
// the current materials stay; with no hat from either, the old hat is still removed.
void Cheerleader::RefreshCosmetic() {
  const ContentManager* catalogue = ContentManager::Instance();
  std::shared_ptr<ContentItemSkin> skin = contentPack.skin;
  if (!skin && catalogue) skin = catalogue->defaultSkin;
  std::shared_ptr<ContentItemHat> hatItem = contentPack.hat;
  if (!hatItem && catalogue) hatItem = catalogue->defaultHat;

  if (skin) {
    const SkinMaterial& sm = skin->skinMaterial;
    engine::Material m(sm.color);
    m.pattern = engine::MaterialPatternFromName(sm.pattern);
    // The pattern colour is the skin's colour moved 65 percent towards white: a channel of 0.2
    // becomes 0.2 + 0.8 x 0.65 = 0.72.
    m.patternColor = engine::Color::Lerp(sm.color, engine::Color::White(), 0.65f);
    for (const auto& mr : skinMR)
      if (engine::MeshRenderer* r = mr.Get()) r->material = m;
  }

  // Removed immediately, so the old and new hats are not under the locator together.
  if (engine::GameObject* old = hat.Get()) engine::DestroyImmediate(old);
  hat.Reset();
  if (hatItem && !hatItem->hat.empty() && hatLocator) {
    if (engine::GameObject* go = TemplateResources::Create(hatItem->hat, hatLocator)) {
      engine::Transform& tr = go->GetTransform();
      tr.SetLocalPosition(Vector3::Zero());
      tr.SetLocalRotation(engine::Quaternion::Identity());
      tr.SetLocalScale(Vector3::One());
      hat.Reset(go);
    }
  }
}

// ------------------------------------------------------------------ effects

void Cheerleader::DoThumpGroundEffect(std::optional<Vector3> position) {
  LevelRoot* root = levelRoot.Get();
  LevelMap* m = root ? root->map.Get() : nullptr;
  // m is set only when root is, so root needs no test of its own below. A map without this effect
  // shows no dust.
  if (!m || m->groundDustThumpFX.empty()) return;
  const CheerRig* r = rig.Get();
  const Vector3 at = position ? *position : (r && r->root ? r->root->Position() : GetTransform().Position());
  // Parented to the level's effects and not to her, so the dust stays where the foot or body
  // struck.
  TemplateResources::CreateAt(m->groundDustThumpFX, root->fxParent, at);
}

void Cheerleader::RunTouchGround() {
  DoThumpGroundEffect();
  SoundController::PlayOnCurrent(&SoundController::PlayFootstep);
}

void Cheerleader::DoFallFrontEffect() {
  LevelRoot* root = levelRoot.Get();
  LevelMap* m = root ? root->map.Get() : nullptr;
  const CheerRig* r = rig.Get();
  const Corvane::Doll* d = r ? r->doll.Get() : nullptr;
  // FollowRoutine stops without the chest part or its locator, so both are required before the
  // dust is created. The crash sound plays either way.
  const bool hasChest = d && d->FindPart(PartName::Spine2) != nullptr;
  if (m && !m->groundDustSlideFX.empty() && hasChest && chestFrontLocator) {
    engine::GameObject* fx =
        TemplateResources::CreateAt(m->groundDustSlideFX, root->fxParent, chestFrontLocator->Position());
    if (fx && IsActiveAndEnabled()) StartRoutine(FollowRoutine(engine::Ref<engine::GameObject>(fx)));
  }
  SoundController::PlayOnCurrent(&SoundController::PlayCrash);
}

// Keeps the slide dust at her chest frame by frame. The effect, rig and doll are looked up again
// after each wait, because any of them may be destroyed in between; the routine ends when one is
// missing. The chest part is just tested for existence, while the position comes from the locator.
engine::Routine Cheerleader::FollowRoutine(engine::Ref<engine::GameObject> fx) {
  while (true) {
    const CheerRig* r = rig.Get();
    const Corvane::Doll* d = r ? r->doll.Get() : nullptr;
    Corvane::Bodypart* chest = d ? d->FindPart(PartName::Spine2) : nullptr;
    engine::GameObject* go = fx.Get();
    if (!go || !chest || !chestFrontLocator) co_return;
    go->GetTransform().SetPosition(chestFrontLocator->Position());
    co_await engine::NextFrame();
  }
}
