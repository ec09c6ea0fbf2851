#pragma once
// The notification question; its answer becomes the notifications setting.
#include <functional>

#include "ui/PopupBase.h"

class AskNotiPopup : public Corvane::PopupBase {
 public:
  std::function<void(bool)> callback;
  void SetCallback(std::function<void(bool)> call) { callback = std::move(call); }
  void OnYesPressed() { Answer(true); }
  void OnNoPressed() { Answer(false); }

 private:
  void Answer(bool yes);
};
