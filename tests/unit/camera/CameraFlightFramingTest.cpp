// The flight framing: blended in over its seconds while she flips, out again once she is not, and
// never over the shop's framing; the shipped framings come from the camera's data.
#include "CameraFixture.h"
#include "cheer/CameraConfig.h"
#include "engine/core/Resources.h"

using State = CheerRig::State;

TEST_F(CameraTest, TheFlightFramingBlendsInWhileSheFlipsAndOutOnceSheStands) {
  CameraController* c = MakeRig();
  c->flightBlendInSeconds = 0.5f;
  c->flightBlendOutSeconds = 1.0f;
  c->flightRatio = 0.0f;
  c->StepFlightBlend(true, 0.25f);
  EXPECT_FLOAT_EQ(c->flightRatio, 0.5f);
  c->StepFlightBlend(true, 0.5f);
  EXPECT_FLOAT_EQ(c->flightRatio, 1.0f);  // held at full
  c->StepFlightBlend(false, 0.25f);
  EXPECT_FLOAT_EQ(c->flightRatio, 0.75f);
  c->StepFlightBlend(false, 2.0f);
  EXPECT_FLOAT_EQ(c->flightRatio, 0.0f);
  // A zero blend time switches at once.
  c->flightBlendInSeconds = 0.0f;
  c->StepFlightBlend(true, 0.01f);
  EXPECT_FLOAT_EQ(c->flightRatio, 1.0f);

  EXPECT_TRUE(CameraController::IsFlightState(State::Flipping));
  for (State s : {State::Idle, State::Running, State::Fallen, State::Stacked})
    EXPECT_FALSE(CameraController::IsFlightState(s));
}

TEST_F(CameraTest, AtFullBlendTheFlightFramingReplacesTheFollowButNotTheShop) {
  CameraController* c = MakeRig();
  c->flightOrientation = 70.0f;
  c->flightAngle = 9.0f;
  c->flightOffset = {0.0f, 2.0f, -11.0f};
  c->flightFOV = 48.0f;
  c->flightRatio = 1.0f;
  CameraController::Framing f = c->ComputeFraming(0.0f, false);
  EXPECT_FLOAT_EQ(f.yaw, 70.0f);
  EXPECT_FLOAT_EQ(f.pitch, 9.0f);
  ExpectNear(f.offset, {0.0f, 2.0f, -11.0f});
  EXPECT_FLOAT_EQ(f.fov, 48.0f);
  // Half way in time is half way in framing (the ease is symmetric).
  c->flightRatio = 0.5f;
  f = c->ComputeFraming(0.0f, false);
  EXPECT_NEAR(f.yaw, 0.5f * (c->orientation + 70.0f), 1e-3f);
  // The shop keeps its own framing.
  c->flightRatio = 1.0f;
  f = c->ComputeFraming(0.0f, true);
  EXPECT_FLOAT_EQ(f.yaw, c->shoppingOrientation);
  EXPECT_FLOAT_EQ(f.pitch, c->shoppingAngle);
}

TEST_F(CameraTest, TheShippedFramingsAreTakenFromTheCameraData) {
  const std::string saved = engine::Resources::Root();
  engine::Resources::SetRoot(std::string(TUMBLORA_SOURCE_DIR) + "/content");
  CameraConfig::Reset();
  const CameraConfig* config = CameraConfig::Instance();
  ASSERT_NE(config, nullptr);
  CameraController* c = MakeRig();
  c->flightOrientation = -1.0f;
  c->ApplyConfig();
  EXPECT_FLOAT_EQ(c->flightOrientation, config->flight.orientation);
  EXPECT_FLOAT_EQ(c->flightAngle, config->flight.angle);
  ExpectNear(c->flightOffset, config->flight.offset);
  EXPECT_FLOAT_EQ(c->orientation, config->follow.orientation);
  ExpectNear(c->offset, config->follow.offset);
  EXPECT_FLOAT_EQ(c->stackKickSeconds, config->stackKickSeconds);
  // From the side rather than from behind: a flip is seen across, not end-on.
  EXPECT_GE(config->flight.orientation, 30.0f);
  EXPECT_LE(config->flight.orientation, 90.0f);
  CameraConfig::Reset();
  engine::Resources::SetRoot(saved);
}
