#pragma once
// Shows one full screen and hides the others. The managed screens are the screens under uiRoot
// (inactive ones too) that are not separated; without a uiRoot, the in-game, win, bonus-win and
// lost screens of the scene.
#include <vector>

#include "corvane/SingletonMono.h"
#include "engine/core/Object.h"
#include "ui/IUIBase.h"

namespace engine {
class GameObject;
}
namespace Corvane {
class PopupManager;
}

class UIController : public Corvane::SingletonMono<UIController> {
 public:
  engine::Ref<Corvane::PopupManager> popupManager;
  engine::Ref<engine::GameObject> uiRoot;

  void Awake() override;

  // Every managed screen of type T is shown (its hooks run again when it already is); every other
  // shown one is hidden.
  template <class T>
  void ShowOnly() {
    for (IUIBase* ui : Screens()) {
      if (dynamic_cast<T*>(ui)) {
        ui->Show();
      } else if (ui->IsShown()) {
        ui->Hide();
      }
    }
  }
  void HideAll();
  void OnGameStart();
  void OnGameWon() { HideAll(); }
  void OnGameLost() {}

  // The managed screens still alive, in list order (collected on first use if creation came first).
  std::vector<IUIBase*> Screens();
  void CollectScreens();

 private:
  struct Entry {
    engine::Ref<engine::Component> component;
    IUIBase* ui = nullptr;
  };
  std::vector<Entry> uis_;
  bool collected_ = false;
};
