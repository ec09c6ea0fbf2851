#pragma once
// The layout of the in-game screen at the 1080 x 1920 reference: the pre-play face (objectives
// card, settings, shop and gift buttons, the pulsing tap hint), the in-run face (zone, level bar,
// objective bar), the coin and key corner, the flip pop-up and the stack and fall banners.
namespace engine {
class Transform;
}
namespace Corvane {
class CoinCorner;
}
class GameUI;
class LevelBarSeparator;
class LevelBarStage;

class HudLayout {
 public:
  HudLayout() = delete;
  // The screen under `screens`, inactive (the screen controller shows it).
  static GameUI* Build(engine::Transform* screens);
  // One place and one joint of the level bar, as the bar makes them at every level start.
  static LevelBarStage* MakeStage(engine::Transform* parent);
  static LevelBarSeparator* MakeSeparator(engine::Transform* parent);
  // The coin counter pill (coin icon and count) anchored at the parent's top right.
  static Corvane::CoinCorner* BuildCoinCorner(engine::Transform* parent, float x, float y);
};
