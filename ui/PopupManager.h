#pragma once
// Stacks popups (only the top one is active), dims the screen behind them while any is open, and
// closes the top one on the back key when it allows that.
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "ui/PopupBase.h"

namespace engine {
class GameObject;
}

namespace Corvane {

class PopupManager : public engine::Component {
 public:
  // Full-screen dimming object; its opacity while shown is bgAlpha.
  engine::Ref<engine::GameObject> background;
  std::vector<engine::Ref<PopupBase>> cachedPopups;
  std::vector<engine::Ref<PopupBase>> shownPopups;
  float bgAlpha = 0.6f;

  void Awake() override;
  void OnDestroy() override;

  PopupBase* CurrentPopup() const;

  template <class T>
  T* FindPopup(std::function<bool(T*)> pred = {}, bool allowRetry = false) {
    if (cachedPopups.empty()) RecachePopups();
    for (int attempt = 0; attempt < (allowRetry ? 2 : 1); ++attempt) {
      if (attempt == 1) RecachePopups();
      for (auto& p : cachedPopups)
        if (T* t = dynamic_cast<T*>(p.Get()))
          if (!pred || pred(t)) return t;
    }
    return nullptr;
  }
  // The popup found (also when it was already open and so not opened: opening = false).
  template <class T>
  T* ShowPopup(bool& opening, std::function<bool(T*)> pred = {}) {
    T* popup = FindPopup<T>(pred, true);
    ShowPopup(popup, opening);
    return popup;
  }
  void ShowPopup(PopupBase* popup, bool& opening);
  void OnPopupClosed(PopupBase* popup);
  void RecachePopups();
  void InitCloseAll();
  void CheckBackground();
  void OnBackKeyPressed();

  // The background's opacity now (0 while hidden).
  float BackgroundAlpha() const { return backgroundAlpha_; }
  bool IsBackgroundShown() const;

 private:
  bool IsShown(PopupBase* popup) const;
  engine::Event<>::Token backKeyToken_ = 0;
  float backgroundAlpha_ = 0.0f;
  bool backgroundShown_ = false;
};

}  // namespace Corvane
