// The HUD on the real game scene: the faces as the game switches them, the pre-play buttons by
// touch and after the run began, the settings popup dimming the buttons, and the fall hint read
// from the cheerleader's real contact history.
#include "HudFixture.h"
#include "cheer/CheerBodypart.h"
#include "cheer/CheerRig.h"
#include "cheer/Cheerleader.h"
#include "corvane/TextSetter.h"
#include "engine/core/Random.h"
#include "engine/ui/CanvasGroup.h"
#include "track/Trampoline.h"
#include "ui/DailyCoinPopup.h"
#include "ui/FallResult.h"
#include "ui/FlipNotifier.h"
#include "ui/GameMain.h"
#include "ui/GamePreplay.h"
#include "ui/GameUI.h"
#include "ui/LevelBar.h"
#include "ui/LevelQuestDrawer.h"
#include "ui/ObjectiveBar.h"
#include "ui/ObjectiveBarGroup.h"
#include "ui/PopupManager.h"
#include "ui/SettingsPopup.h"
#include "ui/TomorrowCoinPopup.h"
#include "ui/UIController.h"

namespace {

// Boots the whole application and drives its HUD by injected touches, direct handler calls and
// game events, then reads back what the faces, bars and popups show. BootToLevel comes first in
// each test, since the accessors below reach through objects that exist only then; the tests that
// start a run also wait for isReadyToBegin before tapping the track. The tap makes the game itself
// switch from the pre-play face to the in-run one. The flip and fall tests write flip counts or
// contacts into the live cheerleader instead of playing them out.
class InGame : public HudGame {
 protected:
  GameUI* Ui() { return GameUI::Current(); }
  GamePreplay* Preplay() { return Ui()->preplay.Get(); }
  Corvane::PopupManager* Popups() { return UIController::Current()->popupManager.Get(); }
  // The search covers inactive objects too, so a test can tell a button that is hidden from one
  // that is missing. A name that is not found gives null, hence the ASSERT before the first use.
  engine::Button* PreplayButton(const std::string& name) {
    return FindNamed<engine::Button>(Preplay()->GetGameObject(), name);
  }
  // A player's tap on the open track (nothing of the interface there).
  void TapTrack() {
    engine::InputSystem& input = eng->GetSystem<engine::InputSystem>();
    input.InjectFingerDown(0, {540, 960});
    Step();
    input.InjectFingerUp(0, {540, 960});
    Step();
  }
  // StepUntil returns the number of frames it took, or -1 at the limit, so a result of 0 or more
  // means the condition was met. The limit of 600 frames is 10 s. Cheer() is read afresh each
  // frame because it may be null.
  void WaitUntilReady() { ASSERT_GE(StepUntil([this] { return Cheer() && Cheer()->isReadyToBegin; }, 600), 0); }
};

TEST_F(InGame, PreplayFaceOnTheFirstLevelKeepsOnlyWhatTheTutorialNeeds) {
  BootToLevel();
  ASSERT_TRUE(Ui()->IsShown());
  EXPECT_TRUE(Preplay()->IsActive());
  EXPECT_FALSE(Ui()->inGame->IsShown());
  EXPECT_TRUE(Preplay()->IsObjectivesShown());
  EXPECT_EQ(Preplay()->questDrawer->level->Shown(), "LEVEL 1");
  ASSERT_NE(PreplayButton("Shop"), nullptr);
  EXPECT_FALSE(PreplayButton("Shop")->GetGameObject().ActiveSelf()) << "hidden on the first level";
  EXPECT_FALSE(PreplayButton("DailyGift")->GetGameObject().ActiveSelf());
  EXPECT_TRUE(PreplayButton("Settings")->GetGameObject().ActiveInHierarchy());
}

TEST_F(InGame, SettingsButtonByTouchFadesThePreplayButtonsOutAndClosingBringsThemBack) {
  BootToLevel();
  WaitUntilReady();
  engine::CanvasGroup* buttons = Preplay()->dynamicCanvasGroup.Get();
  Step(30);
  EXPECT_FLOAT_EQ(buttons->alpha, 1.0f);

  Touch(PreplayButton("Settings"));
  // The cast gives null both when no popup is open and when a different one is, so the single
  // check below covers both.
  auto* settings = dynamic_cast<SettingsPopup*>(Popups()->CurrentPopup());
  ASSERT_NE(settings, nullptr) << "a real touch on the gear opens the settings";
  Step();
  EXPECT_FLOAT_EQ(buttons->alpha, 0.0f);
  EXPECT_FALSE(Cheer()->hasBegun) << "a touch on a button is not a tap on the game";

  Step(10);
  Touch(FindNamed<engine::Button>(settings->GetGameObject(), "Close"));
  Step(10);
  EXPECT_EQ(Popups()->CurrentPopup(), nullptr);
  EXPECT_FLOAT_EQ(buttons->alpha, 1.0f);
}

TEST_F(InGame, PreplayButtonsAreInertOnceTheRunHasBegun) {
  BootToLevel();
  WaitUntilReady();
  // Before: the objectives button toggles the panel.
  Touch(PreplayButton("ObjectivesButton"));
  EXPECT_FALSE(Preplay()->IsObjectivesShown());
  // Puts the panel back to shown, so that the same press after the run has begun would visibly
  // hide it if it still had an effect.
  Preplay()->OnObjectivesPressed();
  EXPECT_TRUE(Preplay()->IsObjectivesShown());

  // The middle of the screen, where the player taps and holds, is open track on both faces.
  engine::UISystem& uiSystem = eng->GetSystem<engine::UISystem>();
  EXPECT_EQ(uiSystem.Raycast({540, 960}), nullptr);
  TapTrack();
  ASSERT_GE(StepUntil([this] { return Cheer()->hasBegun; }, 60), 0);
  Step(30);
  EXPECT_EQ(uiSystem.Raycast({540, 960}), nullptr);
  EXPECT_EQ(uiSystem.Raycast({540, 400}), nullptr);
  EXPECT_TRUE(Ui()->IsInGame());
  EXPECT_TRUE(Ui()->inGame->IsShown());
  EXPECT_TRUE(Preplay()->IsOut());

  // Calling the handlers directly goes past the raycast, so this checks that each handler itself
  // refuses once the run has begun. The touch path is checked separately at the end.
  Preplay()->OnSettingsPressed();
  Preplay()->OnDailyGiftPressed();
  Preplay()->OnObjectivesPressed();
  Preplay()->OnShopPressed();
  EXPECT_EQ(Popups()->CurrentPopup(), nullptr);
  EXPECT_TRUE(Preplay()->IsObjectivesShown());
  EXPECT_FALSE(gc()->isShopping);
  EXPECT_FALSE(gc()->isShoppingTransition);
  // The faded-out face takes no touches either: the gear's place is open track now.
  EXPECT_EQ(eng->GetSystem<engine::UISystem>().ButtonAt(
                PreplayButton("Settings")->GetGameObject().GetComponent<engine::RectTransform>()->ScreenCenter()),
            nullptr);
}

TEST_F(InGame, DailyGiftPaysWhatIsDueAndOtherwiseOpensTheTomorrowPopup) {
  BootToLevel();
  WaitUntilReady();
  // Nothing was ever paid on this install: the gift pays the daily coin.
  Preplay()->OnDailyGiftPressed();
  auto* daily = dynamic_cast<DailyCoinPopup*>(Popups()->CurrentPopup());
  ASSERT_NE(daily, nullptr);
  EXPECT_EQ(daily->valueText->Shown(), "+" + std::to_string(daily->CoinAmount()));
  Step(10);
  Touch(daily->claimBtn.Get());
  EXPECT_TRUE(daily->Claimed()) << "claimed by a real touch";
  ASSERT_GE(StepUntil([&] { return !daily->IsActive(); }, 200), 0);

  // Paid today: the gift now shows what tomorrow brings.
  Preplay()->OnDailyGiftPressed();
  // HudGame fixes the clock, so both presses fall on the same day and the second finds the coin
  // already paid.
  auto* tomorrow = dynamic_cast<TomorrowCoinPopup*>(Popups()->CurrentPopup());
  ASSERT_NE(tomorrow, nullptr);
  EXPECT_EQ(tomorrow->valueText->Shown(), "+" + std::to_string(tomorrow->shownAmount));
  Step(10);
  tomorrow->OnClosePressed();
  Step(10);
  EXPECT_EQ(Popups()->CurrentPopup(), nullptr);
}

TEST_F(InGame, InRunFaceShowsTheZoneAndTheLevelBarFollowsTheStack) {
  BootToLevel();
  WaitUntilReady();
  TapTrack();
  ASSERT_GE(StepUntil([this] { return Cheer()->hasBegun; }, 60), 0);
  GameMain* main = Ui()->inGame.Get();
  EXPECT_EQ(main->zoneText->Shown(), "ZONE 1");
  LevelBar* bar = main->levelBar.Get();
  const int required = Root()->level->GetRequireStackCount(Root()->levelIndex);
  ASSERT_EQ(static_cast<int>(bar->Stages().size()), required);
  EXPECT_EQ(bar->Stages()[0]->GetState(), LevelBarStage::State::Current);
  EXPECT_TRUE(main->objectiveBar->GetGameObject().ActiveSelf());

  // Calls the level's landing handler directly, so the bar is tested without having to land a
  // cheerleader through physics.
  Root()->OnCheerStacked(Cheer());
  EXPECT_EQ(bar->Stages()[0]->GetState(), LevelBarStage::State::Done);
  // A separator is lit when its index is not above the number stacked: with one stacked, 0 and 1
  // are lit.
  EXPECT_EQ(bar->Separators()[1]->GetState(), LevelBarSeparator::State::Done);
  EXPECT_FALSE(main->objectiveBar->GetGameObject().ActiveSelf()) << "hidden while the banner is up";
}

TEST_F(InGame, EachFlipIsAnnouncedWithANewWordAndLightsTheMedalsItReaches) {
  BootToLevel();
  WaitUntilReady();
  TapTrack();
  ASSERT_GE(StepUntil([this] { return Cheer()->hasBegun; }, 60), 0);
  CheerRig* rig = Cheer()->rig.Get();
  ASSERT_NE(rig, nullptr);
  FlipNotifier* notifier = Ui()->flipNotifier.Get();
  ASSERT_NE(notifier, nullptr) << "the notifier is part of the HUD";
  ObjectiveBar* bar = Ui()->inGame->objectiveBar.Get();
  const LevelQuest& quest = Root()->level->quest;
  ASSERT_GE(quest.bronzeFlips, 1);

  std::optional<std::string> last;
  for (int flip = 1; flip <= quest.goldenFlips; ++flip) {
    // The count is written straight into the rig and the event raised by hand, which gives every
    // whole flip up to gold exactly one announcement.
    rig->flips = static_cast<float>(flip);
    Ui()->OnCheerFlipping(Cheer());
    EXPECT_TRUE(notifier->IsShowing());
    EXPECT_EQ(notifier->counter->Shown(), "FLIP x" + std::to_string(flip));
    ASSERT_TRUE(Ui()->LastFlipExpression().has_value());
    EXPECT_EQ(notifier->title->Shown(), *Ui()->LastFlipExpression());
    // On the first pass last is still empty, and an optional with a value never equals an empty
    // one, so the comparison starts to matter from the second flip.
    EXPECT_NE(Ui()->LastFlipExpression(), last) << "two flips in a row never say the same";
    last = Ui()->LastFlipExpression();
    for (auto& g : bar->medalGroups)
      EXPECT_EQ(g->isAcquired(), flip >= quest.GetFlips(g->medal)) << MedalTypeName(g->medal) << " at " << flip;
    Step(5);
  }
  // The same count again still changes the word.
  for (int i = 0; i < 6; ++i) {
    // The rig still holds the golden count, so the word must change while no medal is newly
    // reached; the punch counts after the loop would show a repeat.
    Ui()->OnCheerFlipping(Cheer());
    EXPECT_NE(Ui()->LastFlipExpression(), last);
    last = Ui()->LastFlipExpression();
  }
  for (auto& g : bar->medalGroups) EXPECT_EQ(g->PunchCount(), 1) << "each medal punched once";

  Ui()->OnGameStart();
  EXPECT_FALSE(Ui()->LastFlipExpression().has_value()) << "a new level forgets the last word";
  EXPECT_FALSE(notifier->IsShowing());
}

TEST_F(InGame, FallHintComesFromTheCheerleadersRealContacts) {
  BootToLevel();
  Cheerleader* cheer = Cheer();
  engine::Random random(7);
  // Drops whatever contacts the boot recorded, so the hints below depend only on the entries
  // pushed by this test.
  cheer->collisionHistories.clear();
  EXPECT_FALSE(FallResult::FallHint(Root(), random).has_value()) << "no contacts, no hint";

  CheerBodypart* head = nullptr;
  CheerBodypart* foot = nullptr;
  // The loop does not stop at a match: it keeps the last head part and the last part of the Legs
  // type, whichever that is.
  for (CheerBodypart* p : cheer->GetGameObject().GetComponentsInChildren<CheerBodypart>(true)) {
    if (PartNameUtils::Type(p->partName) == PartType::Head) head = p;
    if (PartNameUtils::Type(p->partName) == PartType::Legs) foot = p;
  }
  auto* trampoline = engine::FindObjectOfType<Trampoline>(true);
  ASSERT_NE(head, nullptr);
  ASSERT_NE(foot, nullptr);
  ASSERT_NE(trampoline, nullptr) << "the first level has a trampoline";

  Cheerleader::CollisionHistoryData feet;
  feet.bodypart.Reset(foot);
  feet.hitObject.Reset(trampoline);
  cheer->collisionHistories.push_back(feet);
  EXPECT_FALSE(FallResult::FallHint(Root(), random).has_value()) << "feet on the trampoline are fine";
  auto records = FallResult::ContactRecords(*cheer);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_TRUE(records[0].hasHitObject);
  EXPECT_EQ(records[0].objectHint, std::nullopt) << "the trampoline offers nothing for a foot";
  EXPECT_EQ(records[0].partType, PartType::Legs);

  Cheerleader::CollisionHistoryData crash;
  // The same body part as before, but marked as a crash and with no hit object: now the foot
  // contact does yield a hint.
  crash.bodypart.Reset(foot);
  crash.isCrash = true;
  cheer->collisionHistories.push_back(crash);
  EXPECT_EQ(FallResult::FallHint(Root(), random), "Land with your feet");

  Cheerleader::CollisionHistoryData bump;
  bump.bodypart.Reset(head);
  bump.hitObject.Reset(trampoline);
  cheer->collisionHistories.push_back(bump);
  // The head contact was pushed last and still wins over the earlier crash, so the choice follows
  // the rank of the rules and not the order of contacts.
  EXPECT_EQ(FallResult::FallHint(Root(), random), "Don't hit your head!") << "the head rule comes first";

  // The banner shows it, and the flip pop-up is cleared.
  Ui()->OnCheerCrashed(cheer);
  FallResult* fall = Ui()->fallResult.Get();
  EXPECT_TRUE(fall->IsShown());
  EXPECT_EQ(fall->TitleText(), "Don't hit your head!");
  EXPECT_EQ(fall->title->Shown(), "Don't hit your head!");
  EXPECT_FLOAT_EQ(fall->title->GetTransform().LocalScale().x, 0.0f) << "pops in after its delay";
  // One second, enough for both the delay and the pop-in to run out.
  Step(60);
  EXPECT_FLOAT_EQ(fall->title->GetTransform().LocalScale().x, 1.0f);
  EXPECT_FALSE(Ui()->flipNotifier->IsShowing());
  cheer->collisionHistories.clear();
}

}  // namespace
