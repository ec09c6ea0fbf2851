#include "ui/ShopMain.h"

#include "game/GameController.h"
#include "services/AppHelper.h"

void ShopMain::OnBackPressed() {
  if (GameController* gc = GameController::Current()) gc->StopShopping();
}

void ShopMain::OnShown() {
  if (backKeyToken_) AppHelper::OnBackKeyPressed.Remove(backKeyToken_);
  backKeyToken_ = AppHelper::OnBackKeyPressed.Add([this] {
    AppHelper::BackKeyUsed();
    OnBackPressed();
  });
}

void ShopMain::OnHidden() {
  if (backKeyToken_) AppHelper::OnBackKeyPressed.Remove(backKeyToken_);
  backKeyToken_ = 0;
}

void ShopMain::OnDestroy() {
  OnHidden();
  UIBase<ShopMain>::OnDestroy();
}
