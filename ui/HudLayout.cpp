/*
 * Builds the game screen's object tree in code: the pre-play face, the in-run face, the landing
 * pop-up, the two result banners and the coin and key corner. Build is the entry point; it makes
 * the root, calls the builder of each part in turn and stores what they return in the Refs of one
 * GameUI. The builders share a pattern: create a rect under the given parent, add the component,
 * create the visuals, then hand those visuals to the component's fields. Texts that change at run
 * time are created empty and wrapped in a setter with a format such as "LEVEL {0}", so the wording
 * lives here and the values come from the components. Stages and separators of the level bar are
 * made later, through templates that call back into MakeStage and MakeSeparator.
 */
#include "ui/HudLayout.h"

#include <string>

#include "corvane/TextSetter.h"
#include "engine/anim/Easing.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/HorizontalLayout.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "ui/CoinCorner.h"
#include "ui/CommonRightCorner.h"
#include "ui/FallResult.h"
#include "ui/FlipNotifier.h"
#include "ui/LandingGrade.h"
#include "ui/GameMain.h"
#include "ui/GamePreplay.h"
#include "ui/GameUI.h"
#include "ui/KeyCorner.h"
#include "ui/LevelBar.h"
#include "ui/LevelQuestDrawer.h"
#include "ui/LevelQuestEntryInfo.h"
#include "ui/ObjectiveBar.h"
#include "ui/ObjectiveBarGroup.h"
#include "ui/Pulser.h"
#include "ui/StackResult.h"
#include "ui/UIKit.h"
#include "ui/UIStateAnimator.h"

using engine::Color;
using engine::GameObject;
using engine::Transform;
using engine::Vector2;

namespace {

// The builders hold component pointers while the UIKit calls take a parent Transform, and this
// bridges the two. The pointer is dereferenced, so it must not be null.
Transform* T(engine::Component* c) { return &c->GetTransform(); }

// The switch has no default: None breaks out and ends at the "medal_none" return, and so would a
// value outside the four cases. A new medal type needs its own case here or it shows as no medal.
const char* MedalSprite(MedalType m) {
  switch (m) {
    case MedalType::Bronze: return "medal_bronze";
    case MedalType::Silver: return "medal_silver";
    case MedalType::Gold: return "medal_gold";
    case MedalType::None: break;
  }
  // Reached by None, and it also gives the function a result on the path that leaves the switch.
  return "medal_none";
}

// --- pre-play face ---------------------------------------------------------------------------

LevelQuestEntryInfo* QuestRow(Transform* card, MedalType medal, float y) {
  // The medal's name goes into the object name, so the three rows can be told apart in the tree.
  // The y offset is measured from the card's centre.
  engine::RectTransform* row = UIKit::Rect(std::string("Row") + MedalTypeName(medal), card, UIKit::Center, {0, y},
                                           {620, 104});
  engine::Image* strip = UIKit::Image("Strip", T(row), "panel_rounded", UIKit::Center, {0, 0}, {620, 104},
                                      UIKit::Hex("#EFE6FA"));
  // Half of the 104 height, which makes the ends of the strip full half circles. Change the two
  // together.
  strip->cornerRadius = 52;
  auto* entry = row->GetGameObject().AddComponent<LevelQuestEntryInfo>();
  entry->result = medal;
  entry->medal.Reset(UIKit::Image("Medal", T(row), MedalSprite(medal), UIKit::Center, {-250, 2}, {104, 104}));
  engine::Text* desc = UIKit::Label("Desc", T(row), "", 54, UIKit::Center, {-40, 0}, {280, 90}, UIKit::Ink());
  desc->alignment = engine::TextAnchor::MiddleLeft;
  // Description and reward stay empty here; the entry fills them through its setters. The "+"
  // belongs to the coin format, so the entry passes the bare amount.
  entry->desc.Reset(UIKit::Setter(desc, "{0}"));
  UIKit::Image("CoinIcon", T(row), "coin", UIKit::Center, {150, 0}, {64, 64});
  engine::Text* coin = UIKit::Title("Coin", T(row), "", 54, UIKit::Center, {238, 2}, {130, 90}, UIKit::Sun(), 5);
  coin->alignment = engine::TextAnchor::MiddleLeft;
  entry->coin.Reset(UIKit::Setter(coin, "+{0}"));
  return entry;
}

// Positions are relative to the 560-high card's centre with y pointing up. The panel is 520 high
// and centred at -20, so it spans -280 to 240, and the ribbon centred at 236 straddles that upper
// edge.
LevelQuestDrawer* QuestCard(Transform* parent) {
  engine::RectTransform* card = UIKit::Rect("Objectives", parent, UIKit::Top, {0, -600}, {720, 560});
  auto* drawer = card->GetGameObject().AddComponent<LevelQuestDrawer>();
  UIKit::Panel("Card", T(card), UIKit::Center, {0, -20}, {720, 520}, UIKit::Cream(), 56, 16);
  // The ribbon with the level's name sits across the card's top edge.
  UIKit::Panel("Ribbon", T(card), UIKit::Center, {0, 236}, {540, 128}, UIKit::Pink(), 64, 10);
  engine::Text* level = UIKit::Title("Level", T(card), "", 80, UIKit::Center, {0, 240}, {500, 110});
  drawer->level.Reset(UIKit::Setter(level, "LEVEL {0}"));
  UIKit::Label("Hint", T(card), "FLIP TO WIN MEDALS", 40, UIKit::Center, {0, 130}, {640, 60}, UIKit::Hex("#8A7BB0"));
  // Rows are 120 apart and 104 high, which leaves gaps of 16. The lowest one reaches down to -200
  // - 52 = -252, still 28 above the panel's bottom edge at -280.
  drawer->bronzeEntry.Reset(QuestRow(T(card), MedalType::Bronze, 40));
  drawer->silverEntry.Reset(QuestRow(T(card), MedalType::Silver, -80));
  drawer->goldenEntry.Reset(QuestRow(T(card), MedalType::Gold, -200));
  return drawer;
}

// The y offset counts from the button's centre. For the 170-unit buttons, whose lower edge is at
// -85, an offset of -118 puts the 60-high caption between -88 and -148, just beneath the button.
engine::Text* ButtonCaption(Transform* button, const char* text, float y) {
  return UIKit::Title("Caption", button, text, 44, UIKit::Center, {0, y}, {220, 60}, Color::White(), 5);
}

// Content holds the whole face and is what the animator fades. Inside it, the quest card and the
// Dynamic layer are siblings, so the buttons and the tap hint can be moved or hidden without
// touching the card.
GamePreplay* BuildPreplay(Transform* screen) {
  engine::RectTransform* root = UIKit::Fill("Preplay", screen);
  GameObject& go = root->GetGameObject();
  auto* preplay = go.AddComponent<GamePreplay>();

  engine::RectTransform* content = UIKit::Fill("Content", T(root));
  // This group covers the card and the Dynamic layer together, and the in and out states drive it.
  // The group on Dynamic is a separate one that goes to GamePreplay, so the two alphas do not
  // overwrite each other.
  auto* contentGroup = content->GetGameObject().AddComponent<engine::CanvasGroup>();

  LevelQuestDrawer* drawer = QuestCard(T(content));
  preplay->questDrawer.Reset(drawer);

  engine::RectTransform* dynamic = UIKit::Fill("Dynamic", T(content));
  preplay->dynamicCanvasGroup.Reset(dynamic->GetGameObject().AddComponent<engine::CanvasGroup>());

  // The click handlers capture the bare GamePreplay pointer. That relies on the buttons living
  // under the object that carries the component; a button moved to another parent could outlive
  // it.
  UIKit::IconButton("Settings", T(dynamic), "gear", UIKit::TopLeft, {110, -120}, 132, UIKit::Sky(),
                    [preplay] { preplay->OnSettingsPressed(); });
  UIKit::IconButton("ObjectivesButton", T(dynamic), "medal", UIKit::TopLeft, {110, -290}, 112, UIKit::Lilac(),
                    [preplay] { preplay->OnObjectivesPressed(); });

  engine::Button* shop = UIKit::IconButton("Shop", T(dynamic), "star", UIKit::BottomLeft, {150, 330}, 170,
                                           UIKit::Pink(), [preplay] { preplay->OnShopPressed(); });
  ButtonCaption(T(shop), "SHOP", -118);
  // At (60, 62) with a size of 50, the dot covers the upper right corner of the 170-unit button.
  // The mark is its child, so switching the dot's object on or off takes the mark along.
  engine::Image* dot = UIKit::Image("NewsDot", T(shop), "circle", UIKit::Center, {60, 62}, {50, 50}, UIKit::Berry());
  UIKit::Title("Mark", T(dot), "!", 40, UIKit::Center, {0, 2}, {50, 50}, Color::White(), 4);
  preplay->newsDot.Reset(&dot->GetGameObject());

  engine::Button* gift = UIKit::IconButton("DailyGift", T(dynamic), "chest", UIKit::BottomRight, {-150, 330}, 170,
                                           UIKit::Sun(), [preplay] { preplay->OnDailyGiftPressed(); });
  ButtonCaption(T(gift), "GIFT", -118);
  // The first level keeps the screen to the one thing to learn: tap and hold.
  preplay->firstLevelHides.emplace_back(&shop->GetGameObject());
  // Settings and objectives are left off this list, so it affects just the shop and the gift, with
  // their captions and the news dot as children.
  preplay->firstLevelHides.emplace_back(&gift->GetGameObject());

  engine::RectTransform* hint = UIKit::Rect("TapHint", T(dynamic), UIKit::Bottom, {0, 360}, {560, 240});
  engine::Text* tap = UIKit::Title("TapToPlay", T(hint), "TAP TO PLAY", 92, UIKit::Center, {0, 50}, {560, 120});
  auto* pulse = tap->GetGameObject().AddComponent<Corvane::Pulser>();
  pulse->realtime = true;
  pulse->time = 1.0f;
  pulse->scale = {0.08f, 0.08f, 0.08f};
  pulse->easeCurve = [](float t) { return engine::Easing::Evaluate(engine::Ease::InOutQuad, t); };
  UIKit::Image("Hand", T(hint), "hand", UIKit::Center, {70, -70}, {130, 130});

  // In: fade in while the card drops into place and the buttons rise. Out: fade away and stop
  // taking touches, so the hidden buttons never swallow a hold during the run.
  auto* anim = go.AddComponent<UIStateAnimator>();
  // The state functions are stored in the animator and run later, so they capture Refs and test
  // each one before use. A missing object skips its own part of the step and the others still
  // move.
  engine::Ref<engine::CanvasGroup> groupRef(contentGroup);
  engine::Ref<engine::RectTransform> cardRef(drawer->GetGameObject().GetComponent<engine::RectTransform>());
  engine::Ref<engine::RectTransform> dynRef(dynamic);
  // Runs from p 0 to 1 with a fast start and a soft landing. At p 0.5 the eased value is 1 - 0.5^3
  // = 0.875, so alpha is 0.875, the card is at -600 + 120 * 0.125 = -585 and the buttons are at
  // -10. Touches are enabled from the first step, not once the fade is done.
  anim->AddState("in", 0.35f, [groupRef, cardRef, dynRef](float p) {
    const float e = engine::Easing::Evaluate(engine::Ease::OutCubic, p);
    if (engine::CanvasGroup* g = groupRef.Get()) {
      g->alpha = e;
      g->interactable = true;
      g->blocksRaycasts = true;
    }
    // The -600 is the resting place given to the card in QuestCard, so both states and that
    // function must change together. The card starts 120 higher, at -480.
    if (engine::RectTransform* c = cardRef.Get()) c->SetAnchoredPosition({0, -600 + 120 * (1 - e)});
    if (engine::RectTransform* d = dynRef.Get()) d->SetAnchoredPosition({0, -80 * (1 - e)});
  });
  // The easing starts slowly here: at p 0.5 the eased value is 0.25, so alpha is 0.75, the card is
  // at -560 and the buttons are at -30. The end positions, -440 and -120, differ from where the in
  // state starts, but alpha is 0 at both points, so the jump is not seen.
  anim->AddState("out", 0.25f, [groupRef, cardRef, dynRef](float p) {
    const float e = engine::Easing::Evaluate(engine::Ease::InQuad, p);
    if (engine::CanvasGroup* g = groupRef.Get()) {
      g->alpha = 1 - e;
      // Set on the first step rather than at the end, so a touch during the 0.25 second fade
      // already passes the buttons by.
      g->interactable = false;
      g->blocksRaycasts = false;
    }
    if (engine::RectTransform* c = cardRef.Get()) c->SetAnchoredPosition({0, -600 + 160 * e});
    if (engine::RectTransform* d = dynRef.Get()) d->SetAnchoredPosition({0, -120 * e});
  });
  anim->AddTransition("", "out", "out");
  preplay->anim.Reset(anim);
  return preplay;
}

// --- in-run face ---------------------------------------------------------------------------

GameObject* LevelEnd(Transform* row, const char* name, Color color, Corvane::TextSetter** setter) {
  // The position is left at zero because the row's HorizontalLayout places its children. The white
  // ring is 112 wide and the disc on it 94, which leaves a rim of 9. The setter is written through
  // the out pointer, which must not be null.
  engine::RectTransform* end = UIKit::Rect(name, row, UIKit::Center, {0, 0}, {112, 112});
  UIKit::Image("Ring", T(end), "circle", UIKit::Center, {0, 0}, {112, 112}, Color::White());
  UIKit::Image("Disc", T(end), "circle", UIKit::Center, {0, 0}, {94, 94}, color);
  engine::Text* n = UIKit::Title("Number", T(end), "", 56, UIKit::Center, {0, 2}, {100, 80}, Color::White(), 5);
  *setter = UIKit::Setter(n, "{0}");
  return &end->GetGameObject();
}

// Track image, layout and LevelBar share one object, so the track grows with its content. The
// heights are tied together: ends of 112 plus padding of 4 above and below make 120, and the
// radius of 60 is half of that. The two ends alone take 6 + 112 + 8 + 112 + 6 = 244 in width.
LevelBar* BuildLevelBar(Transform* parent) {
  engine::RectTransform* rt = UIKit::Rect("LevelBar", parent, UIKit::Top, {0, -230}, {300, 120});
  GameObject& go = rt->GetGameObject();
  engine::Image* track = go.AddComponent<engine::Image>();
  track->sprite = "panel_rounded";
  track->cornerRadius = 60;
  track->color = UIKit::Hex("#3B2C5E", 0.38f);
  // The track is decoration, so it must not catch the touches meant for the run beneath it.
  track->raycastTarget = false;
  auto* row = go.AddComponent<engine::HorizontalLayout>();
  row->childAlignment = engine::TextAnchor::MiddleCenter;
  row->spacing = 8;
  row->padding = {6, 6, 4, 4};
  row->fitToContent = true;
  auto* bar = go.AddComponent<LevelBar>();
  // The bar's own object is the parent for stages too, so they land in the same layout row as the
  // two ends.
  bar->stageProgressParent.Reset(&go);
  Corvane::TextSetter* current = nullptr;
  Corvane::TextSetter* next = nullptr;
  bar->currentGroup.Reset(LevelEnd(&go.GetTransform(), "Current", UIKit::Sun(), &current));
  bar->nextGroup.Reset(LevelEnd(&go.GetTransform(), "Next", UIKit::Hex("#9B8CC4"), &next));
  bar->currentLevel.Reset(current);
  bar->nextLevel.Reset(next);
  // Stages and separators depend on the level, so the bar gets functions to make them instead of
  // finished objects. Both functions capture nothing and can be called at any later time.
  bar->stageTemplate = [](Transform* p) { return HudLayout::MakeStage(p); };
  bar->stageSeparatorTemplate = [](Transform* p) { return HudLayout::MakeSeparator(p); };
  return bar;
}

// Creates both faces of a medal, the grey "NotYet" and the coloured "Got", and leaves the choice
// between them to ObjectiveBarGroup. The counter is created after both and shares their centre.
ObjectiveBarGroup* ObjectiveGroup(Transform* parent, MedalType medal, float x) {
  engine::RectTransform* rt = UIKit::Rect(std::string("Medal") + MedalTypeName(medal), parent, UIKit::Center, {x, 0},
                                          {150, 150});
  auto* group = rt->GetGameObject().AddComponent<ObjectiveBarGroup>();
  group->medal = medal;
  // The visuals hang under a filling child, so an effect on punchRoot leaves the 150-unit slot and
  // its place in the bar alone.
  engine::RectTransform* punch = UIKit::Fill("Punch", T(rt));
  group->punchRoot.Reset(&punch->GetGameObject());
  // At 140 the disc is larger than both medals, so it shows as a rim around them: 14 wide around
  // the 112 face and 8 around the 124 one.
  group->medalOutline.Reset(UIKit::Image("Outline", T(punch), "circle", UIKit::Center, {0, 0}, {140, 140}));
  group->acquiredColor = UIKit::Sun();
  group->nonAcquiredColor = UIKit::Hex("#3B2C5E", 0.55f);
  engine::Image* off = UIKit::Image("NotYet", T(punch), "medal_none", UIKit::Center, {0, 0}, {112, 112},
                                    Color(1, 1, 1, 0.55f));
  group->medalNonAcquired.Reset(&off->GetGameObject());
  engine::Image* on = UIKit::Image("Got", T(punch), MedalSprite(medal), UIKit::Center, {0, 0}, {124, 124});
  group->medalAcquired.Reset(&on->GetGameObject());
  engine::Text* counter = UIKit::Title("Count", T(punch), "", 64, UIKit::Center, {0, 2}, {120, 90}, Color::White(), 6);
  group->acquireCounter.Reset(UIKit::Setter(counter, "{0}"));
  return group;
}

// The groups are stored from bronze to gold, matching their order from left to right. Centres 175
// apart with slots of 150 leave gaps of 25.
ObjectiveBar* BuildObjectiveBar(Transform* parent) {
  engine::RectTransform* rt = UIKit::Rect("ObjectiveBar", parent, UIKit::Top, {0, -390}, {560, 170});
  auto* bar = rt->GetGameObject().AddComponent<ObjectiveBar>();
  bar->medalGroups.emplace_back(ObjectiveGroup(T(rt), MedalType::Bronze, -175));
  bar->medalGroups.emplace_back(ObjectiveGroup(T(rt), MedalType::Silver, 0));
  bar->medalGroups.emplace_back(ObjectiveGroup(T(rt), MedalType::Gold, 175));
  UIKit::Title("Caption", T(rt), "FLIPS FOR MEDALS", 36, UIKit::Center, {0, -100}, {560, 50}, Color::White(), 4);
  return bar;
}

// The zone line gets a setter because its number changes, while the bonus title is fixed text, so
// its whole object is handed over to be switched on and off.
GameMain* BuildMain(Transform* screen) {
  engine::RectTransform* root = UIKit::Fill("Main", screen);
  auto* main = root->GetGameObject().AddComponent<GameMain>();
  engine::RectTransform* content = UIKit::Fill("Content", T(root), 0, false);
  main->content.Reset(&content->GetGameObject());
  engine::Text* zone = UIKit::Title("Zone", T(content), "", 50, UIKit::Top, {0, -120}, {500, 70}, UIKit::Sun(), 5);
  main->zoneText.Reset(UIKit::Setter(zone, "ZONE {0}"));
  engine::Text* bonus = UIKit::Title("BonusZone", T(content), "BONUS LEVEL", 96, UIKit::Top, {0, -190}, {800, 130},
                                     UIKit::Sun(), 8);
  // Starts hidden because it shares its space with the level bar: they are placed 40 apart, but
  // the title is 130 high and the bar 120, so showing both would overlap them.
  bonus->GetGameObject().SetActive(false);
  main->bonusZoneText.Reset(&bonus->GetGameObject());
  main->levelBar.Reset(BuildLevelBar(T(content)));
  main->objectiveBar.Reset(BuildObjectiveBar(T(content)));
  return main;
}

// --- corners, pop-up and banners ----------------------------------------------------------------

Corvane::CommonRightCorner* BuildCorner(Transform* screen, Corvane::CoinCorner** coinOut,
                                        Corvane::KeyCorner** keysOut) {
  // Coins and keys are stored in the corner component and also returned through the two out
  // pointers, because Build puts them into GameUI as well. Both pointers are written without a
  // check and must not be null.
  engine::RectTransform* root = UIKit::Rect("RightCorner", screen, UIKit::TopRight, {-200, -160}, {340, 240});
  auto* corner = root->GetGameObject().AddComponent<Corvane::CommonRightCorner>();

  Corvane::CoinCorner* coin = HudLayout::BuildCoinCorner(T(root), 0, -60);
  engine::RectTransform* keysRt = UIKit::Rect("KeyCorner", T(root), UIKit::Top, {20, -162}, {240, 72});
  auto* keys = keysRt->GetGameObject().AddComponent<Corvane::KeyCorner>();
  keys->onColor = Color::White();
  keys->offColor = Color(0.23f, 0.17f, 0.37f, 0.22f);
  // Places the keys at x -76, 0 and 76; at 64 wide they leave gaps of 12. The list runs from left
  // to right, so index 0 is the leftmost key.
  for (int i = 0; i < 3; ++i)
    keys->images.emplace_back(
        UIKit::Image("Key" + std::to_string(i), T(keysRt), "key", UIKit::Center, {-76.0f + 76.0f * i, 0}, {64, 64}));

  corner->coin.Reset(coin);
  corner->keys.Reset(keys);
  *coinOut = coin;
  *keysOut = keys;
  return corner;
}

// The texts sit on the inner Noti rect, which the notifier gets as its moving part, while the
// outer holder keeps the fixed place on screen.
FlipNotifier* BuildFlipNotifier(Transform* screen) {
  engine::RectTransform* holder = UIKit::Rect("FlipNotifier", screen, UIKit::Center, {0, 250}, {900, 320}, false);
  auto* notifier = holder->GetGameObject().AddComponent<FlipNotifier>();
  engine::RectTransform* noti = UIKit::Fill("Noti", T(holder));
  engine::Text* counter = UIKit::Title("Counter", T(noti), "", 124, UIKit::Center, {0, 60}, {880, 150}, Color::White(), 9);
  engine::Text* title = UIKit::Title("Title", T(noti), "", 92, UIKit::Center, {0, -80}, {880, 120}, Color::White(), 8);
  notifier->noti.Reset(noti);
  notifier->counter.Reset(UIKit::Setter(counter, "FLIP x{0}"));
  notifier->title.Reset(UIKit::Setter(title, "{0}"));
  // Comes last, after noti, counter and title are assigned, so whatever runs on activation finds
  // them set.
  holder->GetGameObject().SetActive(true);
  return notifier;
}

// The banner is split into title, medal and button groups, each handed over as an object of its
// own, so the banner can bring them in separately. The stars at x -400 and 400 overlap the ends of
// the 760-wide ribbon, which lie at -380 and 380.
StackResult* BuildStackResult(Transform* screen) {
  engine::RectTransform* root = UIKit::Fill("StackResult", screen, 0, false);
  auto* banner = root->GetGameObject().AddComponent<StackResult>();

  engine::RectTransform* titleGroup = UIKit::Rect("TitleGroup", T(root), UIKit::Center, {0, 540}, {900, 200});
  UIKit::Panel("Ribbon", T(titleGroup), UIKit::Center, {0, 0}, {760, 160}, UIKit::Pink(), 80, 14);
  UIKit::Image("StarLeft", T(titleGroup), "star", UIKit::Center, {-400, 40}, {90, 90}, UIKit::Sun());
  UIKit::Image("StarRight", T(titleGroup), "star", UIKit::Center, {400, 40}, {90, 90}, UIKit::Sun());
  engine::Text* title = UIKit::Title("Title", T(titleGroup), "", 104, UIKit::Center, {0, 6}, {700, 140});
  banner->titleGroup.Reset(&titleGroup->GetGameObject());
  banner->title.Reset(UIKit::Setter(title, "{0}"));

  engine::RectTransform* medalGroup = UIKit::Rect("MedalGroup", T(root), UIKit::Center, {0, 280}, {320, 320});
  UIKit::Image("Glow", T(medalGroup), "glow", UIKit::Center, {0, 0}, {460, 460}, Color(1, 0.9f, 0.5f, 0.85f));
  // Gold is just the starting picture; the banner has the sprites table to pick another.
  banner->medalImage.Reset(UIKit::Image("Medal", T(medalGroup), "medal_gold", UIKit::Center, {0, 0}, {280, 280}));
  banner->medalGroup.Reset(&medalGroup->GetGameObject());
  // There is no entry for None. The names repeat those in MedalSprite, so a renamed sprite has to
  // be changed in both places.
  banner->sprites = {{MedalType::Bronze, "medal_bronze"},
                     {MedalType::Silver, "medal_silver"},
                     {MedalType::Gold, "medal_gold"}};

  engine::RectTransform* btnGroup = UIKit::Rect("ButtonGroup", T(root), UIKit::Bottom, {0, 340}, {620, 180});
  banner->btnGroup.Reset(&btnGroup->GetGameObject());
  banner->continueButton.Reset(UIKit::Button("Continue", T(btnGroup), "CONTINUE", UIKit::Center, {0, 0}, {580, 160},
                                             UIKit::Grass(), [banner] { banner->OnContinuePressed(); }, "", 76));
  return banner;
}

// This banner is a single line of text without a button, so nothing in it leads onward by a press.
// The delay and time set here override the component's own defaults.
FallResult* BuildFallResult(Transform* screen) {
  engine::RectTransform* root = UIKit::Fill("FallResult", screen, 0, false);
  auto* banner = root->GetGameObject().AddComponent<FallResult>();
  engine::Text* title = UIKit::Title("Title", T(root), "", 96, UIKit::Center, {0, 430}, {980, 160}, Color::White(), 9);
  banner->title.Reset(UIKit::Setter(title, "{0}"));
  banner->delay = 0.25f;
  banner->time = 0.4f;
  return banner;
}

}  // namespace

// Stacks three pills on one centre. Done has the full size of the background and hides it, while
// current is 70 by 24, which leaves a border of 11 at the sides and 10 above and below.
LevelBarStage* HudLayout::MakeStage(Transform* parent) {
  engine::RectTransform* rt = UIKit::Rect("Stage", parent, UIKit::Center, {0, 0}, {92, 44});
  auto* stage = rt->GetGameObject().AddComponent<LevelBarStage>();
  engine::Image* bg = UIKit::Image("Bg", T(rt), "panel_rounded", UIKit::Center, {0, 0}, {92, 44}, UIKit::Hex("#EFE6FA"));
  bg->cornerRadius = 22;
  engine::Image* current =
      UIKit::Image("Current", T(rt), "panel_rounded", UIKit::Center, {0, 0}, {70, 24}, UIKit::Sun());
  current->cornerRadius = 12;
  engine::Image* done = UIKit::Image("Done", T(rt), "panel_rounded", UIKit::Center, {0, 0}, {92, 44}, UIKit::Grass());
  done->cornerRadius = 22;
  stage->bg.Reset(bg);
  stage->current.Reset(current);
  stage->done.Reset(done);
  // Called once the three images are assigned, so the state change has them to work on.
  stage->SetState(LevelBarStage::State::None);
  return stage;
}

// Colours are set before the state, because a state applied earlier would not have them yet.
LevelBarSeparator* HudLayout::MakeSeparator(Transform* parent) {
  engine::RectTransform* rt = UIKit::Rect("Separator", parent, UIKit::Center, {0, 0}, {24, 24});
  auto* sep = rt->GetGameObject().AddComponent<LevelBarSeparator>();
  sep->bg.Reset(UIKit::Image("Bg", T(rt), "circle", UIKit::Center, {0, 0}, {24, 24}));
  sep->offColor = UIKit::Hex("#9B8CC4");
  sep->onColor = Color::White();
  sep->SetState(LevelBarSeparator::State::None);
  return sep;
}

// Takes a position relative to the parent's top centre, so other screens can place the same
// counter. The pill spans x -120 to 160 and the icon -164 to -60, so the icon overlaps the pill's
// left end and the number's box begins where the icon stops.
Corvane::CoinCorner* HudLayout::BuildCoinCorner(Transform* parent, float x, float y) {
  engine::RectTransform* coinRt = UIKit::Rect("CoinCorner", parent, UIKit::Top, {x, y}, {320, 104});
  engine::Image* pill = UIKit::Image("Pill", T(coinRt), "panel_rounded", UIKit::Center, {20, 0}, {280, 88},
                                     UIKit::Hex("#3B2C5E", 0.45f));
  pill->cornerRadius = 44;
  engine::Image* icon = UIKit::Image("Coin", T(coinRt), "coin", UIKit::Center, {-112, 0}, {104, 104});
  engine::Text* count = UIKit::Title("Count", T(coinRt), "0", 62, UIKit::Center, {40, 2}, {200, 84}, Color::White(), 6);
  auto* coin = coinRt->GetGameObject().AddComponent<Corvane::CoinCorner>();
  // Coins fly to the icon.
  coin->rt.Reset(icon->GetRectTransform());
  coin->coinText.Reset(UIKit::Setter(count, "{0}"));
  return coin;
}

// The parts are siblings under one root. The coin and key corner is not inside the pre-play face,
// so it stays in view when that face fades out.
GameUI* HudLayout::Build(Transform* screens) {
  engine::RectTransform* root = UIKit::Fill("GameUI", screens, 0, false);
  GameObject& go = root->GetGameObject();
  auto* ui = go.AddComponent<GameUI>();
  ui->inGame.Reset(BuildMain(T(root)));
  ui->preplay.Reset(BuildPreplay(T(root)));
  ui->flipNotifier.Reset(BuildFlipNotifier(T(root)));
  // The result is not kept: GameUI gets no Ref to this part, unlike the other builders' results.
  LandingGrade::Build(T(root));
  ui->stackResult.Reset(BuildStackResult(T(root)));
  ui->fallResult.Reset(BuildFallResult(T(root)));
  Corvane::CoinCorner* coin = nullptr;
  Corvane::KeyCorner* keys = nullptr;
  BuildCorner(T(root), &coin, &keys);
  ui->coinCorner.Reset(coin);
  ui->keyCorner.Reset(keys);
  return ui;
}
