// The HUD's widgets as the layout builds them: level bar, objective bar, stack banner, objectives
// panel, the pre-play face's in/out animation and the settings popup's toggles.
#include <vector>

#include "HudFixture.h"
#include "corvane/TextSetter.h"
#include "economy/CoinConfig.h"
#include "engine/anim/Tweens.h"
#include "engine/platform/LocalPublisherSdk.h"
#include "engine/platform/LocalWebPageService.h"
#include "engine/platform/PublisherSdk.h"
#include "engine/platform/WebPageService.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/LevelQuest.h"
#include "ui/AskNotiPopup.h"
#include "ui/GameMain.h"
#include "ui/GamePreplay.h"
#include "ui/GameSettingButton.h"
#include "ui/GameUI.h"
#include "ui/HudLayout.h"
#include "ui/LevelBar.h"
#include "ui/LevelQuestDrawer.h"
#include "ui/LevelQuestEntryInfo.h"
#include "ui/ObjectiveBar.h"
#include "ui/ObjectiveBarGroup.h"
#include "ui/PopupLayout.h"
#include "ui/PopupManager.h"
#include "ui/SettingsPopup.h"
#include "ui/StackResult.h"
#include "ui/UIKit.h"
#include "ui/UIStateAnimator.h"

namespace {

// Builds the HUD or the popups with the real layout code but no game behind them, calls the
// widgets' own methods and reads back their states, colours, text and scales. Setup or Show puts a
// widget into a fresh state, and the progress, flip or button calls that follow act on it.
// Animations move only when Step advances the engine by 1/60 s frames, so checks made before a
// step see the starting pose. The settings tests also install a local SDK and page service, which
// the popup consults and which must be taken out again.
LevelQuest Quest(int b, int s, int g) {
  LevelQuest q;
  q.bronzeFlips = b;
  q.silverFlips = s;
  q.goldenFlips = g;
  return q;
}

std::string Shown(const engine::Ref<Corvane::TextSetter>& t) { return t ? t->Shown() : "<none>"; }

class Hud : public HudTest {
 protected:
  // The canvas comes from the base SetUp, so that must run before Build. The in-run face is then
  // shown, because the bars under test belong to it.
  void SetUp() override {
    HudTest::SetUp();
    ui = HudLayout::Build(Root());
    ui->GetGameObject().SetActive(true);
    main = ui->inGame.Get();
    main->Show(true);
  }
  GameUI* ui = nullptr;
  GameMain* main = nullptr;
};

// --- level bar -----------------------------------------------------------------------------------

TEST_F(Hud, LevelBarOfThreePlacesReadsSeparatorStageSeparatorBetweenTheLevelNumbers) {
  LevelBar* bar = main->levelBar.Get();
  ASSERT_NE(bar, nullptr);
  // The first argument is a level index counted from zero: 4 reads as level 5, with 6 as the next.
  bar->Setup(4, 3, 0);
  EXPECT_EQ(Shown(bar->currentLevel), "5");
  EXPECT_EQ(Shown(bar->nextLevel), "6");
  std::vector<std::string> names;
  // Children() lists inactive objects as well, so only the active ones are collected. Two level
  // numbers, three stages and four separators make nine names.
  for (auto& child : bar->stageProgressParent->Children())
    if (child->ActiveSelf()) names.push_back(child->Name());
  const std::vector<std::string> want = {"Current", "Separator", "Stage", "Separator", "Stage",
                                         "Separator", "Stage",     "Separator", "Next"};
  EXPECT_EQ(names, want);
  ASSERT_EQ(bar->Stages().size(), 3u);
  ASSERT_EQ(bar->Separators().size(), 4u);

  // Laid out left to right, as drawn.
  Step();
  float lastX = -1e9f;
  for (auto& child : bar->stageProgressParent->Children()) {
    const float x = child->GetComponent<engine::RectTransform>()->ScreenCenter().x;
    EXPECT_GT(x, lastX) << child->Name();
    lastX = x;
  }

  // One cheerleader landed: the first place done, the second current, the first two joints lit.
  bar->UpdateStageProgress(1);
  using St = LevelBarStage::State;
  using Se = LevelBarSeparator::State;
  // A place below the stacked count is done, the one equal to it is current and the rest are none:
  // with 1 stacked, places 0, 1 and 2 read Done, Current and None.
  EXPECT_EQ(bar->Stages()[0]->GetState(), St::Done);
  EXPECT_EQ(bar->Stages()[1]->GetState(), St::Current);
  EXPECT_EQ(bar->Stages()[2]->GetState(), St::None);
  const Se seps[] = {Se::Done, Se::Done, Se::None, Se::None};
  for (int j = 0; j < 4; ++j) EXPECT_EQ(bar->Separators()[j]->GetState(), seps[j]) << j;

  // What each state shows.
  LevelBarStage* done = bar->Stages()[0].Get();
  LevelBarStage* current = bar->Stages()[1].Get();
  LevelBarStage* none = bar->Stages()[2].Get();
  // A done place shows its mark without the background, the current one shows the background with
  // its own mark, and a place still to come shows the background alone.
  EXPECT_TRUE(done->done->GetGameObject().ActiveSelf());
  EXPECT_FALSE(done->bg->GetGameObject().ActiveSelf());
  EXPECT_FALSE(done->current->GetGameObject().ActiveSelf());
  EXPECT_TRUE(current->bg->GetGameObject().ActiveSelf());
  EXPECT_TRUE(current->current->GetGameObject().ActiveSelf());
  EXPECT_FALSE(current->done->GetGameObject().ActiveSelf());
  EXPECT_TRUE(none->bg->GetGameObject().ActiveSelf());
  EXPECT_FALSE(none->current->GetGameObject().ActiveSelf());
  LevelBarSeparator* on = bar->Separators()[1].Get();
  LevelBarSeparator* off = bar->Separators()[2].Get();
  EXPECT_EQ(on->bg->color, on->onColor);
  EXPECT_EQ(off->bg->color, off->offColor);
  // Without this the two colour checks above could both pass on a bar that looks the same lit and
  // unlit.
  EXPECT_FALSE(on->onColor == off->offColor);
}

TEST_F(Hud, LevelBarIsRebuiltAtEverySetup) {
  LevelBar* bar = main->levelBar.Get();
  bar->Setup(0, 3, 2);
  EXPECT_EQ(bar->Stages()[2]->GetState(), LevelBarStage::State::Current) << "progress applied at once";
  bar->Setup(1, 2, 0);
  Step();  // the old row goes at the end of the frame
  // Two level numbers, two stages and three separators, 7 children. Before the step the old row
  // may still be among them, while the lists behind Stages() and Separators() must hold only the
  // new one.
  EXPECT_EQ(bar->stageProgressParent->Children().size(), 2u + 2u + 3u);
  EXPECT_EQ(bar->Stages().size(), 2u);
  EXPECT_EQ(bar->Stages()[0]->GetState(), LevelBarStage::State::Current);
  EXPECT_EQ(bar->stageProgressParent->Children().front()->Name(), "Current");
  EXPECT_EQ(bar->stageProgressParent->Children().back()->Name(), "Next");

  struct Case {
    int i, stacked;
    LevelBarStage::State want;
  };
  // The cases sit on both sides of the rule: place 0 with 0 stacked is equal and so current, place
  // 1 with 0 stacked is above and so none, and places 0 and 2 with 3 stacked are below and so
  // done.
  for (const Case& c : {Case{0, 0, LevelBarStage::State::Current}, Case{1, 0, LevelBarStage::State::None},
                        Case{0, 3, LevelBarStage::State::Done}, Case{2, 3, LevelBarStage::State::Done}})
    EXPECT_EQ(LevelBar::StageStateFor(c.i, c.stacked), c.want) << c.i << " " << c.stacked;
  EXPECT_EQ(LevelBar::SeparatorStateFor(0, 0), LevelBarSeparator::State::Done) << "the first joint is always lit";
  EXPECT_EQ(LevelBar::SeparatorStateFor(3, 3), LevelBarSeparator::State::Done);
  EXPECT_EQ(LevelBar::SeparatorStateFor(3, 2), LevelBarSeparator::State::None);
}

// --- objective bar ---------------------------------------------------------------------------

TEST_F(Hud, ObjectiveBarLightsEachMedalOnceAtItsFlipAndPunchesOnlyThen) {
  ObjectiveBar* bar = main->objectiveBar.Get();
  ASSERT_EQ(bar->medalGroups.size(), 3u);
  const LevelQuest quest = Quest(1, 2, 3);
  const LevelQuest::Tracker tracker(quest);
  bar->Setup(quest);
  ObjectiveBarGroup* bronze = bar->medalGroups[0].Get();
  ObjectiveBarGroup* silver = bar->medalGroups[1].Get();
  ObjectiveBarGroup* gold = bar->medalGroups[2].Get();
  EXPECT_EQ(bronze->currentValue(), 1);
  EXPECT_EQ(silver->currentValue(), 2);
  EXPECT_EQ(gold->currentValue(), 3);
  EXPECT_EQ(Shown(silver->acquireCounter), "2");
  for (ObjectiveBarGroup* g : {bronze, silver, gold}) {
    EXPECT_FALSE(g->isAcquired());
    EXPECT_FALSE(g->medalAcquired->ActiveSelf());
    EXPECT_TRUE(g->medalNonAcquired->ActiveSelf());
    EXPECT_EQ(g->medalOutline->color, g->nonAcquiredColor);
  }

  bar->OnFlipRegistered(1, tracker);
  EXPECT_TRUE(bronze->isAcquired());
  EXPECT_FALSE(silver->isAcquired());
  EXPECT_EQ(bronze->PunchCount(), 1);
  EXPECT_EQ(silver->PunchCount(), 0);
  EXPECT_TRUE(bronze->medalAcquired->ActiveSelf());
  EXPECT_FALSE(bronze->acquireCounter->GetGameObject().ActiveSelf());
  EXPECT_EQ(bronze->medalOutline->color, bronze->acquiredColor);
  // The punch swings the medal and settles back at 1 after 0.5 s.
  float maxScale = 1.0f;
  // The scale is sampled on every one of 20 frames, 0.33 s, because the punch swings and its peak
  // could fall between two widely spaced checks.
  for (int i = 0; i < 20; ++i) {
    Step();
    maxScale = std::max(maxScale, bronze->punchRoot->GetTransform().LocalScale().x);
  }
  EXPECT_GT(maxScale, 1.1f);
  // Brings the total to 35 frames, 0.58 s, past the 0.5 s of the punch.
  Step(15);
  EXPECT_FLOAT_EQ(bronze->punchRoot->GetTransform().LocalScale().x, 1.0f);

  bar->OnFlipRegistered(2, tracker);
  EXPECT_TRUE(silver->isAcquired());
  EXPECT_EQ(silver->PunchCount(), 1);
  EXPECT_EQ(bronze->PunchCount(), 1) << "bronze does not punch again";
  EXPECT_FALSE(gold->isAcquired());

  bar->OnFlipRegistered(3, tracker);
  // A fourth flip goes beyond the golden count of 3, and it must neither light nor punch anything
  // a second time.
  bar->OnFlipRegistered(4, tracker);
  EXPECT_TRUE(gold->isAcquired());
  EXPECT_EQ(gold->PunchCount(), 1);
  EXPECT_EQ(silver->PunchCount(), 1);
  EXPECT_EQ(bronze->PunchCount(), 1);

  // A new cheerleader: every medal unlit again.
  bar->Setup(quest);
  EXPECT_FALSE(gold->isAcquired());
  EXPECT_TRUE(gold->acquireCounter->GetGameObject().ActiveSelf());
}

TEST_F(Hud, ObjectiveBarLightsEveryMedalAFlipCountReachesAtOnce) {
  ObjectiveBar* bar = main->objectiveBar.Get();
  // Bronze and silver share one count here, and the flips jump straight to 2. Both must light in
  // that one call, so a medal is reached at its count or above, not only on an exact match.
  const LevelQuest quest = Quest(1, 1, 3);
  bar->Setup(quest);
  bar->OnFlipRegistered(2, LevelQuest::Tracker(quest));
  EXPECT_TRUE(bar->medalGroups[0]->isAcquired());
  EXPECT_TRUE(bar->medalGroups[1]->isAcquired());
  EXPECT_FALSE(bar->medalGroups[2]->isAcquired());
}

// --- stack banner --------------------------------------------------------------------------------

TEST_F(Hud, StackBannerSaysNiceJobOnTheFirstLevelsFirstStackingThenTheMedal) {
  StackResult* banner = ui->stackResult.Get();
  // The arguments are the level index from zero, the level type, which stacking this is, counted
  // from one, and the medal. The special title needs both index 0 and stacking 1; otherwise the
  // title names the medal.
  banner->Show(0, LevelType::Normal, 1, MedalType::Gold);
  EXPECT_TRUE(banner->IsShown());
  EXPECT_EQ(banner->TitleText(), "Nice job!");
  EXPECT_EQ(Shown(banner->title), "Nice job!");
  EXPECT_EQ(banner->medalImage->sprite, "medal_gold");
  EXPECT_TRUE(banner->medalGroup->ActiveSelf());

  banner->Show(0, LevelType::Normal, 2, MedalType::Silver);
  EXPECT_EQ(Shown(banner->title), "SILVER");
  EXPECT_EQ(banner->medalImage->sprite, "medal_silver");

  banner->Show(5, LevelType::Normal, 1, MedalType::Bronze);
  EXPECT_EQ(Shown(banner->title), "BRONZE") << "only the first level says nice job";

  banner->Show(5, LevelType::Normal, 2, MedalType::None);
  EXPECT_EQ(Shown(banner->title), "NO MEDAL");
  EXPECT_FALSE(banner->medalGroup->ActiveSelf());
  EXPECT_EQ(banner->medalImage->sprite, "medal_bronze") << "no sprite for None: the image keeps its own";
}

TEST_F(Hud, StackBannerPopsInUnderItsScaleTagAndTakesAContinuePressWhileItPops) {
  StackResult* banner = ui->stackResult.Get();
  banner->Show(3, LevelType::Normal, 1, MedalType::Gold);
  engine::Transform& title = banner->titleGroup->GetTransform();
  engine::Transform& buttons = banner->btnGroup->GetTransform();
  EXPECT_FLOAT_EQ(title.LocalScale().x, 0.0f);
  // The pop-in tweens run under one tag, so a single query tells whether any part of the banner is
  // still arriving.
  EXPECT_TRUE(engine::Tweens::IsTweening(banner->ScaleTag()));

  Step(30);  // 0.5 s: title and medal in, the button still waiting out its 0.8 s
  EXPECT_FLOAT_EQ(title.LocalScale().x, 1.0f);
  EXPECT_FLOAT_EQ(buttons.LocalScale().x, 0.0f);

  // Showing again restarts the pop-in from nothing.
  banner->Show(3, LevelType::Normal, 2, MedalType::Silver);
  EXPECT_FLOAT_EQ(title.LocalScale().x, 0.0f);
  // 70 frames are 1.17 s, just past the 1.1 s that the button needs from this showing: 0.8 s of
  // waiting and 0.3 s of growth.
  Step(70);
  EXPECT_FLOAT_EQ(buttons.LocalScale().x, 1.0f);
  EXPECT_FALSE(engine::Tweens::IsTweening(banner->ScaleTag())) << "0.8 s + 0.3 s from the latest showing";

  // A press in the middle of the pop-in is not dropped.
  banner->Show(3, LevelType::Normal, 3, MedalType::Bronze);
  Step(6);
  EXPECT_TRUE(engine::Tweens::IsTweening(banner->ScaleTag()));
  EXPECT_TRUE(banner->IsContinueAvailable());
  EXPECT_TRUE(banner->continueButton->Press());
  EXPECT_FALSE(banner->IsShown());
  EXPECT_FALSE(banner->continueButton->Press()) << "a second press finds the banner gone";
}

// --- objectives panel -------------------------------------------------------------------------

TEST(QuestRows, FlipOrFlips) {
  EXPECT_EQ(LevelQuestEntryInfo::FlipsText(1), "1 flip");
  EXPECT_EQ(LevelQuestEntryInfo::FlipsText(2), "2 flips");
  EXPECT_EQ(LevelQuestEntryInfo::FlipsText(3), "3 flips");
  // The plural begins above one, so zero takes the singular form.
  EXPECT_EQ(LevelQuestEntryInfo::FlipsText(0), "0 flip");
}

TEST_F(Hud, ObjectivesPanelPairsEachMedalWithItsFlipsAndCoins) {
  LevelQuestDrawer* drawer = ui->preplay->questDrawer.Get();
  ASSERT_NE(drawer, nullptr);
  const LevelQuest quest = Quest(1, 2, 3);
  drawer->UpdateInfo(6, LevelType::Normal, &quest);
  EXPECT_EQ(Shown(drawer->level), "LEVEL 7");
  EXPECT_EQ(Shown(drawer->bronzeEntry->desc), "1 flip");
  EXPECT_EQ(Shown(drawer->silverEntry->desc), "2 flips");
  EXPECT_EQ(Shown(drawer->goldenEntry->desc), "3 flips");
  // The expected coins come from the same calculation the game uses, so retuning the rewards does
  // not break this test; only the pairing of medal and row is checked.
  const auto rewards = CoinConfig::CalculateMedalRewards(6, LevelType::Normal);
  auto reward = [&](MedalType m) {
    auto it = rewards.find(m);
    return "+" + std::to_string(it == rewards.end() ? 0 : it->second);
  };
  EXPECT_EQ(Shown(drawer->bronzeEntry->coin), reward(MedalType::Bronze));
  EXPECT_EQ(Shown(drawer->goldenEntry->coin), reward(MedalType::Gold));

  // A level without a quest changes only its name.
  drawer->UpdateInfo(2, LevelType::Bonus, nullptr);
  EXPECT_EQ(Shown(drawer->level), "BONUS");
  // Still the text of the earlier quest: a null quest leaves the rows untouched, so they are not
  // cleared for a level that has none.
  EXPECT_EQ(Shown(drawer->silverEntry->desc), "2 flips");
}

// --- pre-play face in and out ---------------------------------------------------------------------

TEST_F(Hud, PreplayFadesInAndOutAndStopsTakingTouchesOnceOut) {
  GamePreplay* preplay = ui->preplay.Get();
  UIStateAnimator* anim = preplay->anim.Get();
  engine::CanvasGroup* content = FindNamed<engine::CanvasGroup>(preplay->GetGameObject(), "Content");
  ASSERT_NE(content, nullptr);
  int started = 0, ended = 0;
  // The events are static and outlive this test, while the lambdas hold references to its local
  // counters. Both must be removed before the test returns, or a later showing would write to dead
  // variables. No ASSERT follows from here on, so the removal at the end is reached.
  auto s = GamePreplay::LevelStarted.Add([&] { ++started; });
  auto e = GamePreplay::LevelEnded.Add([&] { ++ended; });

  preplay->Show(true);
  EXPECT_EQ(started, 1);
  EXPECT_TRUE(anim->IsInState("in"));
  EXPECT_FLOAT_EQ(content->alpha, 0.0f);
  Step(25);
  EXPECT_FLOAT_EQ(content->alpha, 1.0f);
  EXPECT_TRUE(content->blocksRaycasts);

  preplay->Show(false);
  // The event and the inactive state come at once with Show(false); only the picture needs the
  // following frames to fade.
  EXPECT_EQ(ended, 1);
  EXPECT_FALSE(preplay->IsActive());
  Step(20);
  EXPECT_TRUE(anim->IsInState("out"));
  EXPECT_TRUE(preplay->IsOut());
  EXPECT_FLOAT_EQ(content->alpha, 0.0f);
  EXPECT_FALSE(content->blocksRaycasts) << "hidden buttons must not swallow the run's holds";

  // A leave asked for and then a new showing in the same frame: the showing wins.
  preplay->Show(false);
  // The request to leave is still pending when the showing arrives. If it were not dropped, the
  // animator would take it on the next frames and end in "out" with the face meant to be up.
  preplay->Show(true);
  Step(25);
  EXPECT_TRUE(anim->IsInState("in"));
  EXPECT_FLOAT_EQ(content->alpha, 1.0f);

  preplay->Show(false);
  preplay->InstantHide();
  EXPECT_TRUE(preplay->IsOut()) << "put at the end of out at once";
  // A trigger left set would be taken by a later step, so InstantHide has to clear it as well as
  // move the state.
  EXPECT_FALSE(anim->IsTriggerSet("out"));
  GamePreplay::LevelStarted.Remove(s);
  GamePreplay::LevelEnded.Remove(e);
}

// --- settings popup -------------------------------------------------------------------------

class Settings : public HudTest {
 protected:
  void SetUp() override {
    HudTest::SetUp();
    engine::LocalPublisherSdk::Settings s;
    s.consentState = 0;
    sdk = std::make_unique<engine::LocalPublisherSdk>(s);
    // The SDK and the page service are reached through global pointers, so both are installed
    // before the popup is shown. Consent state 0 is what keeps the privacy settings button hidden
    // in the tests that follow.
    engine::PublisherSdk::SetInstance(sdk.get());
    engine::WebPageService::SetInstance(&pages);
    manager = PopupLayout::Build(Root());
    bool opening = false;
    popup = manager->ShowPopup<SettingsPopup>(opening);
    ASSERT_NE(popup, nullptr);
    Step(10);
  }
  void TearDown() override {
    // The global pointers refer to members of this fixture, which are destroyed after TearDown.
    // They are cleared first, so nothing that runs later can reach a dead object.
    engine::PublisherSdk::SetInstance(nullptr);
    engine::WebPageService::SetInstance(nullptr);
    HudTest::TearDown();
  }
  void Tap(engine::Component* c) {
    const engine::Vector2 at = c->GetGameObject().GetComponent<engine::RectTransform>()->ScreenCenter();
    engine::InputSystem& input = eng->GetSystem<engine::InputSystem>();
    input.InjectFingerDown(0, at);
    Step();
    input.InjectFingerUp(0, at);
    Step();
  }
  std::unique_ptr<engine::LocalPublisherSdk> sdk;
  engine::LocalWebPageService pages;
  Corvane::PopupManager* manager = nullptr;
  SettingsPopup* popup = nullptr;
};

TEST_F(Settings, TogglesStoreTheOppositeValueByTapAndByPressAndTellTheListener) {
  using S = Corvane::GameSettings::Setting;
  Corvane::GameSettingButton* sound = popup->Toggle(S::Sound);
  ASSERT_NE(sound, nullptr);
  ASSERT_NE(popup->Toggle(S::Vibration), nullptr);
  ASSERT_NE(popup->Toggle(S::Notifications), nullptr);
  EXPECT_TRUE(sound->Value()) << "sound is on by default";
  EXPECT_EQ(sound->toggle->color, sound->onColor);
  int told = 0;
  Corvane::GameSettings::SetListener(S::Sound, [&] { ++told; });

  Tap(sound);  // a real touch on the switch
  // The default passed in is the opposite of the expected value, here and after the second press,
  // so a setting that was never stored could not pass by accident.
  EXPECT_FALSE(Corvane::GameSettings::GetSettingBool(S::Sound, true));
  // Entry 0 is taken to be the sound setting; if the order of the list changes, this key has to
  // follow.
  const std::string key = Corvane::GameSettings::Settings()[0].Key();
  EXPECT_EQ(engine::PlayerPrefs::GetInt(key, -1), 0) << "stored as the integer 0";
  EXPECT_EQ(told, 1);
  EXPECT_EQ(sound->toggle->color, sound->offColor);
  EXPECT_LT(sound->knob->AnchoredPosition().x, 0.0f) << "the knob moved to the off end";

  engine::Button* button = sound->GetGameObject().GetComponent<engine::Button>();
  ASSERT_TRUE(button->Press());  // the bot's way: the same handler
  EXPECT_TRUE(Corvane::GameSettings::GetSettingBool(S::Sound, false));
  EXPECT_EQ(engine::PlayerPrefs::GetInt(key, -1), 1);
  EXPECT_EQ(told, 2);
  Corvane::GameSettings::SetListener(S::Sound, nullptr);
}

TEST_F(Settings, PrivacyButtonsFollowTheConsentStateAndOpenThePages) {
  EXPECT_FALSE(popup->privacySettings->GetGameObject().ActiveSelf());
  EXPECT_TRUE(popup->privacyPolicy->GetGameObject().ActiveSelf());
  EXPECT_TRUE(popup->termsOfUse->GetGameObject().ActiveSelf());
  Tap(popup->privacyPolicy.Get());
  Tap(popup->termsOfUse.Get());
  ASSERT_EQ(pages.Opened().size(), 2u);
  EXPECT_EQ(pages.Opened()[0], SettingsPopup::PrivacyPolicyUrl);
  EXPECT_EQ(pages.Opened()[1], SettingsPopup::TermsOfUseUrl);

  popup->OnClosePressed();
  Step(10);
  EXPECT_FALSE(popup->IsActive());
  engine::LocalPublisherSdk::Settings s;
  s.consentState = 1;
  engine::LocalPublisherSdk recorded(s);
  // The new SDK is a local object, so the fixture's own is put back before the test ends. Opening
  // the same popup again is enough to change its buttons, so the consent state is read at each
  // showing and not once at build time.
  engine::PublisherSdk::SetInstance(&recorded);
  bool opening = false;
  manager->ShowPopup(popup, opening);
  EXPECT_TRUE(popup->privacySettings->GetGameObject().ActiveSelf()) << "a recorded choice can be revisited";
  EXPECT_FALSE(popup->privacyPolicy->GetGameObject().ActiveSelf());
  engine::PublisherSdk::SetInstance(sdk.get());
}

TEST_F(Settings, BackKeyClosesTheSettingsButNotTheNotificationQuestion) {
  AppHelper::thisFrameBackKeyUsed = false;
  manager->OnBackKeyPressed();
  Step(10);
  EXPECT_TRUE(AppHelper::thisFrameBackKeyUsed);
  EXPECT_FALSE(popup->IsActive());

  bool opening = false;
  AskNotiPopup* ask = manager->ShowPopup<AskNotiPopup>(opening);
  ASSERT_NE(ask, nullptr);
  Step(10);
  // The first press left the flag set, so it is cleared again before the popup that must refuse
  // the key.
  AppHelper::thisFrameBackKeyUsed = false;
  manager->OnBackKeyPressed();
  Step(10);
  EXPECT_FALSE(AppHelper::thisFrameBackKeyUsed) << "the question waits for an answer";
  EXPECT_TRUE(ask->IsActive());
}

}  // namespace
