#pragma once
// The full screen up while a level is played. It switches between the pre-play face (cheerleader
// waiting) and the in-run face (from the moment she begins), and shows the stack and fall banners.
#include "engine/core/Object.h"
#include "ui/UIBase.h"

class Cheerleader;
class GameMain;
class GamePreplay;
class StackResult;
class FallResult;
namespace Corvane {
class CoinCorner;
}

class GameUI : public UIBase<GameUI> {
 public:
  engine::Ref<GamePreplay> preplay;
  engine::Ref<GameMain> inGame;
  engine::Ref<Corvane::CoinCorner> coinCorner;
  engine::Ref<StackResult> stackResult;
  engine::Ref<FallResult> fallResult;

  void OnShown() override;

  void OnGameStart();
  void OnSkip();
  void OnCheerCreated(Cheerleader* cheer);
  void OnCheerBegin(Cheerleader* cheer);
  void OnCheerFlipConcluded(Cheerleader* /*cheer*/) {}
  void OnCheerFlipping(Cheerleader* cheer);
  void OnCheerStacked(Cheerleader* cheer);
  void OnCheerFallen(Cheerleader* cheer);
  void OnCheerCrashed(Cheerleader* cheer);

  bool IsInGame() const { return isInGame_; }
  int FlipsAnnounced() const { return flipsAnnounced_; }

  static constexpr float StackResultDelay = 1.5f;

 private:
  void HideBanners();
  bool isInGame_ = false;
  int flipsAnnounced_ = 0;
};
