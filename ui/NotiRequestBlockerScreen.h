#pragma once
// The panel that may cover the boot scene while the notification question is pending. The start-up
// hides it and no flow shows it.
#include "corvane/SingletonMono.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
}

class NotiRequestBlockerScreen : public Corvane::SingletonMono<NotiRequestBlockerScreen> {
 public:
  engine::Ref<engine::GameObject> root;
  void Show();
  void Hide();
  bool IsShown() const;
};
