#pragma once
// The layout of the two win screens at the 1080 x 1920 reference: a cream card that pops in with the
// level, the medals won, the coins and the daily-gift growth, the bonus-level bar with its trophy,
// and the way on (continue and restart, or the coin-multiplier offer).
namespace engine {
class Transform;
}
class GameWonUI;
class GameWonBonusUI;

class WinLayout {
 public:
  WinLayout() = delete;
  static GameWonUI* BuildWon(engine::Transform* screens);
  static GameWonBonusUI* BuildBonus(engine::Transform* screens);
};
