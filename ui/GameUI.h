#pragma once
// The full screen up while a level is played. It switches between the pre-play face (cheerleader
// waiting) and the in-run face (from the moment she begins), announces her flips, and shows the
// stack and fall banners.
#include <optional>
#include <string>

#include "cheer/ActionRewardConfig.h"
#include "engine/core/Object.h"
#include "ui/UIBase.h"

class Cheerleader;
class FlipNotifier;
class GameMain;
class GamePreplay;
class StackResult;
class FallResult;
namespace Corvane {
class CoinCorner;
class KeyCorner;
}  // namespace Corvane

class GameUI : public UIBase<GameUI> {
 public:
  engine::Ref<GamePreplay> preplay;
  engine::Ref<GameMain> inGame;
  // Found among the screen's children when not set.
  engine::Ref<FlipNotifier> flipNotifier;
  engine::Ref<Corvane::CoinCorner> coinCorner;
  engine::Ref<Corvane::KeyCorner> keyCorner;
  engine::Ref<StackResult> stackResult;
  engine::Ref<FallResult> fallResult;

  void Awake() override;
  void OnShown() override;

  void OnGameStart();
  void OnSkip();
  void OnCheerCreated(Cheerleader* cheer);
  void OnCheerBegin(Cheerleader* cheer);
  // The grade of a finished flip jump is not shown on this screen.
  void OnCheerFlipConcluded(Cheerleader* /*cheer*/) {}
  void OnCheerFlipConcluded(Cheerleader* /*cheer*/, const std::optional<ActionRewardConfig::FlipActionEntry>& /*entry*/) {}
  void OnCheerFlipping(Cheerleader* cheer);
  void OnCheerStacked(Cheerleader* cheer);
  void OnCheerFallen(Cheerleader* cheer);
  void OnCheerCrashed(Cheerleader* cheer);

  bool IsInGame() const { return isInGame_; }
  int FlipsAnnounced() const { return flipsAnnounced_; }
  const std::optional<std::string>& LastFlipExpression() const { return lastFlipExpression_; }

  static constexpr float StackResultDelay = 1.5f;

 private:
  // The counter back on the stored balance, less coins still on their way to it.
  void ResetCoinCounter();
  FlipNotifier* Notifier();
  void ClearNotifier();
  void HideBanners();
  bool isInGame_ = false;
  int flipsAnnounced_ = 0;
  std::optional<std::string> lastFlipExpression_;
};
