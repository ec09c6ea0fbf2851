#include "ui/UILayout.h"

#include "services/BannerPadding.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "ui/CoinFlyUI.h"
#include "ui/GameLostUI.h"
#include "ui/ItemIcons.h"
#include "ui/HudLayout.h"
#include "ui/NotiRequestBlockerScreen.h"
#include "ui/PauseUI.h"
#include "ui/PopupLayout.h"
#include "ui/PopupManager.h"
#include "ui/ShopLayout.h"
#include "ui/TutorialUI.h"
#include "ui/UIController.h"
#include "ui/UIKit.h"
#include "ui/WinLayout.h"

using engine::GameObject;
using engine::Transform;

GameObject* UILayout::BuildBootBlocker() {
  GameObject* canvas = GameObject::Create("NotiRequestBlocker", nullptr, false);
  canvas->AddComponent<engine::RectTransform>();
  canvas->AddComponent<engine::Canvas>()->sortOrder = 100;
  auto* screen = canvas->AddComponent<NotiRequestBlockerScreen>();
  engine::RectTransform* root = UIKit::Fill("Root", &canvas->GetTransform());
  auto* bg = root->GetGameObject().AddComponent<engine::Image>();
  bg->color = UIKit::Hex("#FFE3EC");
  UIKit::Image("Star", &root->GetTransform(), "star", UIKit::Center, {0, 160}, {220, 220}, UIKit::Sun());
  UIKit::Title("Title", &root->GetTransform(), "TUMBLORA", 130, UIKit::Center, {0, -40}, {900, 170}, UIKit::Pink(), 9);
  UIKit::Label("Wait", &root->GetTransform(), "Just a moment...", 52, UIKit::Center, {0, -180}, {800, 80}, UIKit::Ink());
  screen->root.Reset(&root->GetGameObject());
  canvas->SetActive(true);
  return canvas;
}

void UILayout::BuildPause(Transform* screens) {
  engine::RectTransform* root = UIKit::Fill("PauseUI", screens, 0, false);
  auto* pause = root->GetGameObject().AddComponent<PauseUI>();
  // The controller shows it by itself when a paused run comes back; the others stay as they are.
  pause->separated = true;
  UIKit::Fill("Dim", &root->GetTransform())->GetGameObject().AddComponent<engine::Image>()->color = UIKit::Dim();
  engine::RectTransform* content = UIKit::Fill("MainContent", &root->GetTransform());
  pause->mainContent.Reset(&content->GetGameObject());
  UIKit::Image("Icon", &content->GetTransform(), "pause", UIKit::Center, {0, 330}, {240, 240});
  UIKit::Title("Title", &content->GetTransform(), "PAUSED", 130, UIKit::Center, {0, 110}, {800, 170});
  UIKit::Button("Resume", &content->GetTransform(), "RESUME", UIKit::Center, {0, -200}, {560, 160}, UIKit::Grass(),
                [pause] { pause->OnResumePressed(); }, "play", 76);
}

GameObject* UILayout::Build() {
  GameObject* ui = GameObject::Create("UI", nullptr, false);
  ui->AddComponent<engine::RectTransform>();
  ui->AddComponent<engine::Canvas>();
  auto* controller = ui->AddComponent<UIController>();
  // The tutorial prompts stay out of the managed screens (the tutorial shows them by itself) and
  // under them, so a pause or a win screen dims them too.
  engine::RectTransform* tutorial = UIKit::Fill("Tutorial", &ui->GetTransform());
  TutorialUI::Build(&tutorial->GetTransform());
  engine::RectTransform* screens = UIKit::Fill("Screens", &ui->GetTransform());
  controller->uiRoot.Reset(&screens->GetGameObject());
  // The screens sit above the banner once it shows.
  screens->GetGameObject().AddComponent<BannerPadding>()->type = BannerPadding::PaddingType::PullBottomUp;

  HudLayout::Build(&screens->GetTransform());
  WinLayout::BuildWon(&screens->GetTransform());
  WinLayout::BuildBonus(&screens->GetTransform());
  UIKit::Fill("GameLostUI", &screens->GetTransform(), 0, false)->GetGameObject().AddComponent<GameLostUI>();
  // Tile and unlock icons are drawn from the catalogue's own looks.
  ItemIcons::RegisterAll();
  ShopLayout::Build(&screens->GetTransform());
  BuildPause(&screens->GetTransform());


  controller->popupManager.Reset(PopupLayout::Build(&ui->GetTransform()));
  // Coins fly above everything, popups included (the daily coin flies out of its popup).
  CoinFlyUI::RegisterTemplate();
  engine::RectTransform* fly = UIKit::Fill("CoinFly", &ui->GetTransform());
  fly->GetGameObject().AddComponent<CoinFlyUI>()->flyCoinParent.Reset(fly);
  ui->SetActive(true);
  return ui;
}
