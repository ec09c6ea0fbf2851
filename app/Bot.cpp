/*
 * Plays the game through the same actions a player has, as finger events and named button presses.
 * Before each frame FlipBot looks for a button to press; failing that, it moves through the phases
 * of a run: tap, take-off, flight, done. In flight it decides whether the finger should be down by
 * asking the object play first and a flip planner second. Actions go to the perform callback, and
 * Apply turns one into injected input or a call on the screen concerned. ToText and Parse carry
 * actions to and from recordings.
 */
#include "app/Bot.h"

#include "app/SdkStandInScreens.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

#include "cheer/Cheerleader.h"
#include "cheer/ObjectPlay.h"
#include "game/CheerStatus.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "game/GameController.h"
#include "game/LevelRoot.h"
#include "track/LevelMap.h"
#include "services/AppHelper.h"
#include "ui/AskNotiPopup.h"
#include "ui/DailyCoinPopup.h"
#include "ui/GameUI.h"
#include "ui/GameWonBonusUI.h"
#include "ui/GameWonUI.h"
#include "ui/PauseUI.h"
#include "ui/PopupManager.h"
#include "ui/MoreCoinPopup.h"
#include "ui/ShopUI.h"
#include "ui/SkipPopup.h"
#include "ui/StackResult.h"
#include "ui/TomorrowCoinPopup.h"
#include "ui/UIController.h"

namespace {

Corvane::PopupManager* Popups() {
  UIController* ui = UIController::Current();
  return ui ? ui->popupManager.Get() : nullptr;
}

// Looks only at the popup the manager reports as current; one of another type, or no UI at all,
// gives null.
template <class T>
T* TopPopup() {
  Corvane::PopupManager* m = Popups();
  return m ? dynamic_cast<T*>(m->CurrentPopup()) : nullptr;
}

StackResult* Banner() {
  GameUI* ui = GameUI::Current();
  return ui ? ui->stackResult.Get() : nullptr;
}

}  // namespace

std::string PlayerAction::ToText() const {
  char buf[96];
  switch (kind) {
    case Kind::FingerDown: std::snprintf(buf, sizeof buf, "down %d %.1f %.1f", finger, x, y); return buf;
    case Kind::FingerUp: std::snprintf(buf, sizeof buf, "up %d", finger); return buf;
    case Kind::Press: return "press " + button;
  }
  return "";
}

// Words are split on whitespace, so leading spaces do no harm and a button name must be a single
// word. The name is not checked here; Apply returns false for one it does not know.
std::optional<PlayerAction> PlayerAction::Parse(const std::string& text) {
  std::istringstream in(text);
  std::string word;
  if (!(in >> word)) return std::nullopt;
  PlayerAction a;
  if (word == "down") {
    a.kind = Kind::FingerDown;
    if (!(in >> a.finger >> a.x >> a.y)) return std::nullopt;
  } else if (word == "up") {
    a.kind = Kind::FingerUp;
    if (!(in >> a.finger)) return std::nullopt;
  } else if (word == "press") {
    a.kind = Kind::Press;
    if (!(in >> a.button)) return std::nullopt;
  } else {
    return std::nullopt;
  }
  std::string rest;
  // Anything left over makes the whole action invalid: "up 0 5" is rejected, not read as "up 0".
  if (in >> rest) return std::nullopt;
  return a;
}

std::optional<Bot::Kind> Bot::ParseKind(const std::string& name) {
  if (name == "gold") return Kind::Gold;
  if (name == "silver") return Kind::Silver;
  if (name == "bronze") return Kind::Bronze;
  if (name == "crash") return Kind::Crash;
  if (name == "idle") return Kind::Idle;
  return std::nullopt;
}

std::unique_ptr<Bot> Bot::Make(Kind kind, unsigned long long seed) { return std::make_unique<FlipBot>(kind, seed); }

// The order of the checks is the priority: what covers the screen comes before what lies beneath
// it. Each check also asks whether the button is usable now, so a screen that is up but busy is
// passed over and the later ones get their turn.
std::optional<std::string> Bot::FirstPressableButton(bool acceptOffers, bool leaveShop) {
  // The SDK's own screens (client only) cover the game's: wait out an ad's countdown, then close it.
  if (SdkStandInScreens* sdk = SdkStandInScreens::Current()) {
    if (sdk->AdShown()) {
      if (sdk->AdCountdownOver()) return std::string("ad.close");
      // Ends the search, so no button under a running ad is pressed.
      return std::nullopt;
    }
    if (sdk->DialogShown()) return std::string("sdk.back");
  }
  if (PauseUI* pause = PauseUI::Current(); pause && pause->IsShown() && !pause->IsResuming()) return "pause.resume";
  if (TopPopup<AskNotiPopup>()) return std::string("noti.yes");
  if (auto* daily = TopPopup<DailyCoinPopup>(); daily && !daily->Claimed()) return std::string("daily.claim");
  if (TopPopup<TomorrowCoinPopup>()) return std::string("tomorrow.close");
  if (TopPopup<MoreCoinPopup>()) return std::string("more.close");
  // Once the ad button has been pressed this popup offers nothing more, and the search goes on
  // below it.
  if (auto* skip = TopPopup<SkipPopup>(); skip && !skip->pressedAds()) {
    if (acceptOffers && skip->IsOffering()) return std::string("skip.watch");
    return std::string("skip.restart");
  }
  if (StackResult* banner = Banner(); banner && banner->IsContinueAvailable()) return std::string("stack.continue");
  if (ShopUI* shop = ShopUI::Current(); leaveShop && shop && shop->IsShown()) {
    GameController* gc = GameController::Current();
    // The back button counts only while the controller is in the shop and not in transition, so it
    // is not pressed while the shop is opening or closing.
    if (gc && gc->isShopping && !gc->isShoppingTransition) return std::string("shop.back");
  }
  if (GameWonUI* won = GameWonUI::Current(); won && won->IsShown()) {
    if (won->IsOffering()) return std::string(acceptOffers ? "won.watch" : "won.decline");
    if (won->IsContinueAvailable()) return std::string("won.continue");
  }
  if (GameWonBonusUI* bonus = GameWonBonusUI::Current(); bonus && bonus->IsShown()) {
    if (bonus->IsOffering()) return std::string(acceptOffers ? "bonus.watch" : "bonus.decline");
    if (bonus->IsContinueAvailable()) return std::string("bonus.continue");
  }
  return std::nullopt;
}

// Finger events are injected without conditions and report true. A press first looks up its target
// again and returns false when that is not up, because a replayed action may arrive when the
// screen is not there.
bool Bot::Apply(const PlayerAction& a) {
  engine::InputSystem& input = engine::Input::System();
  switch (a.kind) {
    case PlayerAction::Kind::FingerDown: input.InjectFingerDown(a.finger, engine::Vector2(a.x, a.y)); return true;
    case PlayerAction::Kind::FingerUp: input.InjectFingerUp(a.finger); return true;
    case PlayerAction::Kind::Press: break;
  }
  const std::string& b = a.button;
  if (b == "back") {
    // Both halves of the key press are injected in one call, so Escape is not left held down.
    input.InjectKey(engine::Key::Escape, true);
    input.InjectKey(engine::Key::Escape, false);
    return true;
  }
  if (b == "more.close") {
    auto* p = TopPopup<MoreCoinPopup>();
    if (!p) return false;
    p->OnClosePressed();
    return true;
  }
  if (b == "pause.resume") {
    PauseUI* p = PauseUI::Current();
    if (!p || !p->IsShown()) return false;
    p->OnResumePressed();
    return true;
  }
  if (b == "noti.yes" || b == "noti.no") {
    auto* p = TopPopup<AskNotiPopup>();
    if (!p) return false;
    b == "noti.yes" ? p->OnYesPressed() : p->OnNoPressed();
    return true;
  }
  if (b == "daily.claim") {
    auto* p = TopPopup<DailyCoinPopup>();
    if (!p || p->Claimed()) return false;
    p->OnClaimPressed();
    return true;
  }
  if (b == "tomorrow.close") {
    auto* p = TopPopup<TomorrowCoinPopup>();
    if (!p) return false;
    p->OnClosePressed();
    return true;
  }
  if (b == "ad.close" || b == "sdk.back") {
    SdkStandInScreens* sdk = SdkStandInScreens::Current();
    if (!sdk) return false;
    if (b == "ad.close") {
      if (!sdk->AdShown()) return false;
      sdk->OnAdClosePressed();
    } else {
      if (!sdk->DialogShown()) return false;
      sdk->OnDialogChoice(0);
    }
    return true;
  }
  if (b == "skip.restart" || b == "skip.watch" || b == "skip.decline") {
    auto* p = TopPopup<SkipPopup>();
    if (!p) return false;
    if (b == "skip.restart") p->OnRestartPressed();
    if (b == "skip.watch") p->OnAdsPressed();
    if (b == "skip.decline") p->OnAdsDeclined();
    return true;
  }
  if (b == "shop.back") {
    ShopUI* shop = ShopUI::Current();
    if (!shop || !shop->IsShown()) return false;
    shop->OnBackPressed();
    return true;
  }
  if (b == "stack.continue") {
    StackResult* s = Banner();
    if (!s || !s->IsContinueAvailable()) return false;
    s->OnContinuePressed();
    return true;
  }
  // A prefix test: rfind with position 0 can match only at the start of the name.
  if (b.rfind("won.", 0) == 0) {
    GameWonUI* w = GameWonUI::Current();
    if (!w || !w->IsShown()) return false;
    if (b == "won.continue") w->OnContinuePressed();
    if (b == "won.restart") w->OnRestartPressed();
    // The offer is either the watch-ads widget or the rewarded-interstitial countdown.
    RewardedInterstitialPopup* inter = w->RewardedInterPopup();
    if (b == "won.watch") inter ? inter->OnPlayPressed() : w->OnAdsPressed();
    if (b == "won.decline") inter ? inter->OnSkipAdPressed() : w->OnAdsSkipped();
    return true;
  }
  if (b.rfind("bonus.", 0) == 0) {
    GameWonBonusUI* w = GameWonBonusUI::Current();
    if (!w || !w->IsShown()) return false;
    if (b == "bonus.continue") w->OnContinuePressed();
    if (b == "bonus.watch") w->OnAdsPressed();
    if (b == "bonus.decline") w->OnAdsSkipped();
    return true;
  }
  return false;
}

namespace {
// How far short of a whole turn the crash bot aims its landing: upside down.
constexpr float kCrashShortDeg = 180.0f;
}  // namespace

FlipBot::FlipBot(Kind kind, unsigned long long seed) : kind_(kind), seed_(seed) {}

// Divides the medal's flips over the jumps, rounding up so that the total reaches the threshold
// unless the cap is lower. For 7 flips in 3 jumps, (7 + 2) / 3 gives 3 on a normal level, while a
// bonus level caps it at 2. A threshold of 0 still gives 1.
int FlipBot::FlipsPerJump(Kind kind, const LevelQuest& quest, int jumps, LevelType type) {
  int flips = 0;
  switch (kind) {
    case Kind::Gold: flips = quest.goldenFlips; break;
    case Kind::Silver: flips = quest.silverFlips; break;
    case Kind::Bronze: flips = quest.bronzeFlips; break;
    case Kind::Crash:
    case Kind::Idle: return 0;
  }
  // Keeps the division below from dividing by zero.
  jumps = std::max(1, jumps);
  const int perJump = (std::max(0, flips) + jumps - 1) / jumps;
  // At least one: a jump without a flip lands short of upright as often as not.
  return std::clamp(perJump, 1, MaxFlipsPerJump(type));
}

// Callers state the wanted position every frame; only a change becomes an action, so a long hold
// is recorded as one down and one up.
void FlipBot::Finger(bool down) {
  if (down == fingerDown_) return;
  fingerDown_ = down;
  Do({down ? PlayerAction::Kind::FingerDown : PlayerAction::Kind::FingerUp, 0, 540, 960, ""});
}

// Takes one decision per frame. A button press uses up the frame, and otherwise the run's phase
// decides about the finger. Idle returns before anything is read.
void FlipBot::BeforeFrame(unsigned long long /*frame*/) {
  if (kind_ == Kind::Idle) return;
  // After a press the next 12 frames skip the button search, which gives the screen time to react
  // before it is pressed again. Flying goes on meanwhile, as this branch does not return.
  if (buttonCooldown_ > 0) {
    --buttonCooldown_;
  } else if (auto button = FirstPressableButton(acceptOffers, leaveShop)) {
    PlayerAction a;
    a.kind = PlayerAction::Kind::Press;
    a.button = *button;
    Do(a);
    buttonCooldown_ = 12;
    return;
  }

  GameController* gc = GameController::Current();
  LevelRoot* root = gc ? gc->activeRoot.Get() : nullptr;
  Cheerleader* cheer = root ? root->currentCheerleader.Get() : nullptr;
  // The instance id tells a new run from the current one, even if the new cheerleader is already
  // there on the next frame. All state of the run is reset here, and Done is left only this way.
  if (!cheer || cheer->InstanceId() != cheerId_) {
    // A new run (or none): start over, lifting a finger that is still down.
    Finger(false);
    phase_ = Phase::WaitingToTap;
    frames_ = 0;
    tracker_.Reset();
    cheerId_ = cheer ? cheer->InstanceId() : 0;
    objectPlay_.Reset();
    // Another run on the same level: a player who missed tries the other moment to tap.
    if (cheer) {
      const std::pair<int, LevelType> level{root->levelIndex, root->levelType};
      // The first run on a level counts as 0 and is played normally, the second as 1 and is
      // adapted, the third as 2 and is normal again. A change of level or type starts from 0.
      attempts_ = level == lastLevel_ ? attempts_ + 1 : 0;
      lastLevel_ = level;
      // Every other run she plays it differently: taps at the window's last moment and, flying from a
      // hold onto the stack, counts on the spin dying sooner.
      adapted_ = attempts_ % 2 == 1;
      objectPlay_.timing = adapted_ ? ObjectPlay::TapTiming::Latest : ObjectPlay::TapTiming::Earliest;
    }
    if (!cheer) return;
  }
  ++frames_;
  switch (phase_) {
    case Phase::WaitingToTap: {
      Corvane::PopupManager* popups = Popups();
      const bool popupOpen = popups && popups->CurrentPopup();
      // Until all of this holds a tap could land on a menu or popup, or come before she can start,
      // so the bot waits.
      if (gc->gameState != GameController::State::Playing || gc->isShopping || gc->isShoppingTransition ||
          popupOpen || cheer->hasBegun || !cheer->isReadyToBegin)
        return;
      Finger(true);
      phase_ = Phase::TakingOff;
      frames_ = 0;
      // One jump for the take-off plus one per track object: 4 objects make 5 jumps. Without a map
      // only the take-off counts.
      const int jumps = root->map ? static_cast<int>(root->map->trackObjects.size()) + 1 : 1;
      flipsPerJump_ = FlipsPerJump(kind_, root->questTracker.quest, jumps, root->levelType);
      return;
    }
    case Phase::TakingOff:
      // The count was set to 0 at the tap, so this is the next frame: the tap lasts one frame.
      if (frames_ == 1) Finger(false);
      if (frames_ >= 10 && !cheer->hasBegun) {  // the tap did not start her: try again
        phase_ = Phase::WaitingToTap;
        return;
      }
      // Once she has begun there is no retry; the bot waits until the rig reports flipping, then
      // plans in that same frame.
      if (!cheer->hasBegun || CheerStatus::StateOf(cheer) != CheerRig::State::Flipping) return;
      phase_ = Phase::Flying;
      [[fallthrough]];
    case Phase::Flying: {
      // Landing, or any other change out of flipping, ends the flight as a crash does. The finger
      // is lifted so that no hold carries over.
      if (CheerStatus::StateOf(cheer) != CheerRig::State::Flipping || cheer->hasCrashed) {
        Finger(false);
        phase_ = Phase::Done;
        return;
      }
      const FlipPlanner::Observation o = tracker_.Observe(*cheer);
      if (kind_ == Kind::Crash) {
        // Let go half a turn before a whole flip: she comes down head first, a crash on every level.
        const float headDown = 360.0f * static_cast<float>(tracker_.GoalTurns(1)) - kCrashShortDeg;
        // Holds until the observation is secured, then for as long as the predicted angle is short
        // of the target. With a goal of 1 turn the target is 360 - 180 = 180 degrees.
        Finger(o.secured ? planner_.PredictIfReleased(o) < headDown : true);
        return;
      }
      // While an object has her: tap when a tap throws her on, stay curled on a ride.
      if (std::optional<bool> held = objectPlay_.Finger(*cheer, fingerDown_, engine::Time::DeltaTime())) {
        Finger(*held);
        return;
      }
      // The after-hold planner needs all three conditions: an adapted run, a launch from a hold
      // and the stack ahead. Otherwise an object that takes only hands selects the reach planner,
      // and everything else the default one.
      const FlipPlanner& planner = adapted_ && objectPlay_.LaunchedFromAHold(*cheer) && ObjectPlay::GoingToTheStack(*cheer)
                                        ? afterHoldPlanner_
                                    : ObjectPlay::NextTakesOnlyHands(*cheer) ? reachPlanner_
                                                                             : planner_;
      // The per-jump target is only a starting point: the object play may adjust it for this jump
      // before the tracker turns it into a goal.
      Finger(planner.ShouldHold(o, tracker_.GoalTurns(ObjectPlay::TurnsForThisJump(*cheer, flipsPerJump_))));
      return;
    }
    case Phase::Done: return;
  }
}
