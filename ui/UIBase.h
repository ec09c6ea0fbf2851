#pragma once
// Base of every full screen: a single-instance component whose shown state is its object's active
// state. Show runs OnShowing, activates, then OnShown; Hide runs OnHiding, deactivates, OnHidden.
#include "corvane/SingletonMono.h"
#include "engine/core/GameObject.h"
#include "ui/IUIBase.h"

template <class T>
class UIBase : public Corvane::SingletonMono<T>, public IUIBase {
 public:
  bool separated = false;

  bool IsShown() const override { return this->GetGameObject().ActiveSelf(); }
  bool IsSeparated() const override { return separated; }
  void Show() override {
    OnShowing();
    this->GetGameObject().SetActive(true);
    OnShown();
  }
  void Hide() override {
    OnHiding();
    this->GetGameObject().SetActive(false);
    OnHidden();
  }
  virtual void OnShowing() {}
  virtual void OnShown() {}
  virtual void OnHiding() {}
  virtual void OnHidden() {}
};
