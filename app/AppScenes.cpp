#include "app/AppScenes.h"

#include <functional>
#include <string>

#include "app/AppTemplates.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/GameController.h"
#include "services/AppHelper.h"
#include "services/Bootstrap.h"
#include "services/QuillManager.h"
#include "services/RemoteConfigHelper.h"
#include "ui/AskNotiPopup.h"
#include "ui/CoinCorner.h"
#include "ui/DailyCoinPopup.h"
#include "ui/FallResult.h"
#include "ui/GameLostUI.h"
#include "ui/GameMain.h"
#include "ui/GamePreplay.h"
#include "ui/GameUI.h"
#include "ui/GameWonBonusUI.h"
#include "ui/GameWonUI.h"
#include "ui/NotiRequestBlockerScreen.h"
#include "ui/PauseUI.h"
#include "ui/PopupManager.h"
#include "ui/ShopMain.h"
#include "ui/SkipPopup.h"
#include "ui/StackResult.h"
#include "ui/TomorrowCoinPopup.h"
#include "ui/UIController.h"

using engine::GameObject;

namespace {

GameObject* Child(GameObject* parent, const std::string& name, bool active = true) {
  return GameObject::Create(name, parent ? &parent->GetTransform() : nullptr, active);
}

engine::Button* AddButton(GameObject* parent, const std::string& name, std::function<void()> onClick) {
  GameObject* go = Child(parent, name);
  auto* b = go->AddComponent<engine::Button>();
  b->onClick.Add(std::move(onClick));
  return b;
}

engine::Text* AddText(GameObject* parent, const std::string& name) {
  return Child(parent, name)->AddComponent<engine::Text>();
}

}  // namespace

void AppScenes::Register() {
  engine::Engine::RegisterScene("Boot", [](engine::Scene& s) { BuildBoot(s); });
  engine::Engine::RegisterScene("GameScene", [](engine::Scene& s) { BuildGame(s); });
  AppTemplates::Register();
}

void AppScenes::BuildBoot(engine::Scene& /*scene*/) {
  // The blocker panel first: the start-up hides it as it comes up.
  GameObject* blocker = Child(nullptr, "NotiRequestBlocker", false);
  auto* screen = blocker->AddComponent<NotiRequestBlockerScreen>();
  screen->root.Reset(Child(blocker, "Root"));
  blocker->SetActive(true);

  GameObject* remote = Child(nullptr, "RemoteConfig", false);
  remote->AddComponent<RemoteConfigHelper>()->RemoteTimeOut = 4.0f;
  remote->SetActive(true);

  GameObject* boot = Child(nullptr, "Bootstrap", false);
  boot->AddComponent<Bootstrap>();
  boot->AddComponent<AppHelper>();
  boot->SetActive(true);

  GameObject* quill = Child(nullptr, "QuillManager", false);
  quill->AddComponent<QuillManager>();
  quill->SetActive(true);
}

void AppScenes::BuildGame(engine::Scene& /*scene*/) {
  BuildUI();
  AppTemplates::BuildGameControllers();
  GameObject* controller = Child(nullptr, "GameController", false);
  controller->AddComponent<GameController>();
  controller->SetActive(true);
}

void AppScenes::BuildUI() {
  GameObject* ui = Child(nullptr, "UI", false);
  auto* uiController = ui->AddComponent<UIController>();
  GameObject* screens = Child(ui, "Screens");
  uiController->uiRoot.Reset(screens);

  // In-game screen.
  GameObject* gameUiGo = Child(screens, "GameUI", false);
  auto* gameUi = gameUiGo->AddComponent<GameUI>();
  GameObject* preplayGo = Child(gameUiGo, "Preplay");
  auto* preplay = preplayGo->AddComponent<GamePreplay>();
  preplay->questDrawer.Reset(Child(preplayGo, "Objectives"));
  AddButton(preplayGo, "DailyGift", [preplay] { preplay->OnDailyGiftPressed(); });
  AddButton(preplayGo, "Shop", [preplay] { preplay->OnShopPressed(); });
  AddButton(preplayGo, "Settings", [preplay] { preplay->OnSettingsPressed(); });
  AddButton(preplayGo, "ObjectivesButton", [preplay] { preplay->OnObjectivesPressed(); });
  gameUi->preplay.Reset(preplay);
  GameObject* mainGo = Child(gameUiGo, "Main");
  auto* main = mainGo->AddComponent<GameMain>();
  main->content.Reset(Child(mainGo, "Content"));
  main->zoneText.Reset(AddText(main->content.Get(), "Zone"));
  main->bonusZoneText.Reset(Child(main->content.Get(), "BonusZone"));
  main->levelBar.Reset(Child(main->content.Get(), "LevelBar"));
  main->objectiveBar.Reset(Child(main->content.Get(), "ObjectiveBar"));
  gameUi->inGame.Reset(main);
  GameObject* cornerGo = Child(gameUiGo, "CoinCorner");
  auto* corner = cornerGo->AddComponent<Corvane::CoinCorner>();
  corner->coinText.Reset(AddText(cornerGo, "Coins"));
  gameUi->coinCorner.Reset(corner);
  GameObject* stackGo = Child(gameUiGo, "StackResult", false);
  auto* stack = stackGo->AddComponent<StackResult>();
  stack->titleGroup.Reset(Child(stackGo, "TitleGroup"));
  stack->title.Reset(AddText(stack->titleGroup.Get(), "Title"));
  stack->medalGroup.Reset(Child(stackGo, "MedalGroup"));
  stack->btnGroup.Reset(Child(stackGo, "ButtonGroup"));
  stack->continueButton.Reset(AddButton(stack->btnGroup.Get(), "Continue", [stack] { stack->OnContinuePressed(); }));
  gameUi->stackResult.Reset(stack);
  GameObject* fallGo = Child(gameUiGo, "FallResult", false);
  auto* fall = fallGo->AddComponent<FallResult>();
  fall->title.Reset(AddText(fallGo, "Title"));
  gameUi->fallResult.Reset(fall);

  // Win screens.
  GameObject* wonGo = Child(screens, "GameWonUI", false);
  auto* won = wonGo->AddComponent<GameWonUI>();
  won->normalGroup.Reset(Child(wonGo, "NormalGroup", false));
  won->continueButton.Reset(AddButton(won->normalGroup.Get(), "Continue", [won] { won->OnContinuePressed(); }));
  won->restartButton.Reset(AddButton(won->normalGroup.Get(), "Restart", [won] { won->OnRestartPressed(); }));
  won->adsOuterGroup.Reset(Child(wonGo, "AdsGroup", false));
  won->watchAdsButton.Reset(AddButton(won->adsOuterGroup.Get(), "WatchAds", [won] { won->OnAdsPressed(); }));
  won->noThanksButton.Reset(AddButton(won->adsOuterGroup.Get(), "NoThanks", [won] { won->OnAdsSkipped(); }));

  GameObject* bonusGo = Child(screens, "GameWonBonusUI", false);
  auto* bonus = bonusGo->AddComponent<GameWonBonusUI>();
  bonus->normalGroup.Reset(Child(bonusGo, "NormalGroup", false));
  bonus->continueButton.Reset(AddButton(bonus->normalGroup.Get(), "Continue", [bonus] { bonus->OnContinuePressed(); }));
  bonus->adsGroup.Reset(Child(bonusGo, "AdsGroup", false));
  bonus->watchAdsButton.Reset(AddButton(bonus->adsGroup.Get(), "WatchAds", [bonus] { bonus->OnAdsPressed(); }));
  bonus->noThanksButton.Reset(AddButton(bonus->adsGroup.Get(), "NoThanks", [bonus] { bonus->OnAdsSkipped(); }));

  Child(screens, "GameLostUI", false)->AddComponent<GameLostUI>();

  GameObject* shopGo = Child(screens, "ShopMain", false);
  auto* shop = shopGo->AddComponent<ShopMain>();
  AddButton(shopGo, "Back", [shop] { shop->OnBackPressed(); });

  GameObject* pauseGo = Child(screens, "PauseUI", false);
  auto* pause = pauseGo->AddComponent<PauseUI>();
  pause->separated = true;
  pause->mainContent.Reset(Child(pauseGo, "MainContent"));
  AddButton(pause->mainContent.Get(), "Resume", [pause] { pause->OnResumePressed(); });

  // Popups.
  GameObject* popupsGo = Child(ui, "Popups");
  GameObject* background = Child(popupsGo, "Background", false);
  background->AddComponent<engine::Image>()->color = engine::Color(0, 0, 0, 0.6f);

  GameObject* skipGo = Child(popupsGo, "SkipPopup");
  auto* skip = skipGo->AddComponent<SkipPopup>();
  skip->adsGroup.Reset(Child(skipGo, "AdsGroup"));
  skip->normalGroup.Reset(Child(skipGo, "NormalGroup"));
  skip->watchAdsButton.Reset(AddButton(skip->adsGroup.Get(), "WatchAds", [skip] { skip->OnAdsPressed(); }));
  skip->noThanksButton.Reset(AddButton(skip->adsGroup.Get(), "NoThanks", [skip] { skip->OnAdsDeclined(); }));
  skip->restartButton.Reset(AddButton(skipGo, "Restart", [skip] { skip->OnRestartPressed(); }));

  GameObject* dailyGo = Child(popupsGo, "DailyCoinPopup");
  auto* daily = dailyGo->AddComponent<DailyCoinPopup>();
  daily->titleText.Reset(AddText(dailyGo, "Title"));
  daily->valueText.Reset(AddText(dailyGo, "Value"));
  daily->claimBtn.Reset(AddButton(dailyGo, "Claim", [daily] { daily->OnClaimPressed(); }));

  GameObject* tomorrowGo = Child(popupsGo, "TomorrowCoinPopup");
  auto* tomorrow = tomorrowGo->AddComponent<TomorrowCoinPopup>();
  tomorrow->valueText.Reset(AddText(tomorrowGo, "Value"));
  AddButton(tomorrowGo, "Close", [tomorrow] { tomorrow->OnClosePressed(); });

  GameObject* askGo = Child(popupsGo, "AskNotiPopup");
  auto* ask = askGo->AddComponent<AskNotiPopup>();
  ask->canCloseByBackKey = false;
  AddButton(askGo, "Yes", [ask] { ask->OnYesPressed(); });
  AddButton(askGo, "No", [ask] { ask->OnNoPressed(); });

  auto* popups = popupsGo->AddComponent<Corvane::PopupManager>();
  popups->background.Reset(background);
  uiController->popupManager.Reset(popups);

  ui->SetActive(true);
}
