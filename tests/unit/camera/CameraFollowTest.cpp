// The follow: look-ahead, run-up extra framing through the level root, shopping framing, timing and
// smoothing of the follow moves.
#include <cmath>

#include "CameraFixture.h"
#include "cheer/CheerRig.h"
#include "cheer/Cheerleader.h"
#include "engine/anim/Tweens.h"
#include "engine/render/Camera.h"
#include "game/GameController.h"
#include "game/LevelRoot.h"

using engine::GameObject;
using engine::Vector3;
using State = CheerRig::State;

namespace {

// The camera root's pose seen from the follow point: pitch, yaw, height and distance on the ground.
struct Seen {
  float pitch, yaw, height, distance;
};
Seen SeenFrom(const engine::Transform& root, const Vector3& point) {
  const Vector3 d = root.Position() - point;
  const Vector3 e = root.EulerAngles();
  return {e.x > 180 ? e.x - 360 : e.x, e.y > 180 ? e.y - 360 : e.y, d.y, std::sqrt(d.x * d.x + d.z * d.z)};
}

}  // namespace

// A game controller and a level root with one cheerleader, as the level has them, but without
// waking the controller (its Awake and Start run the whole game).
class CameraLevelTest : public CameraTest {
 protected:
  void SetUp() override {
    CameraTest::SetUp();
    camera = MakeRig();
    GameObject* gcGo = GameObject::Create("GameController", nullptr, false);
    gc = gcGo->AddComponent<GameController>();
    GameObject* rootGo = GameObject::Create("LevelRoot");
    root = rootGo->AddComponent<LevelRoot>();
    GameObject* cheerGo = GameObject::Create("Cheerleader", &rootGo->GetTransform(), false);
    cheerGo->GetTransform().SetPosition({0, 0, 10});
    cheer = cheerGo->AddComponent<Cheerleader>();
    rig = cheerGo->AddComponent<CheerRig>();
    cheer->rig.Reset(rig);
    root->currentCheerleader.Reset(cheer);
    gc->activeRoot.Reset(root);
    ASSERT_EQ(GameController::Current(), gc);
  }

  CameraController* camera = nullptr;
  GameController* gc = nullptr;
  LevelRoot* root = nullptr;
  Cheerleader* cheer = nullptr;
  CheerRig* rig = nullptr;
};

TEST_F(CameraLevelTest, RunUpExtraFramingFadesLinearlyWithRunRatio) {
  const Vector3 at(0, 0, 10);
  // Full extra at the start of the run-up (and while she waits), none at take-off.
  struct Case {
    State state;
    float runRatio;
    float extra;
  } cases[] = {{State::Idle, 0.0f, 1.0f},    {State::Running, 0.0f, 1.0f},  {State::Running, 0.25f, 0.75f},
               {State::Running, 0.5f, 0.5f}, {State::Running, 0.9f, 0.1f},  {State::Running, 1.0f, 0.0f},
               {State::Flipping, 1.0f, 0.0f}, {State::Stacked, 0.3f, 0.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "state " << static_cast<int>(c.state) << " runRatio " << c.runRatio);
    rig->currentState = c.state;
    rig->runRatio = c.runRatio;
    EXPECT_FLOAT_EQ(CameraController::CurrentExtraFactor(), c.extra);
    camera->Follow(at, Vector3::Forward(), true);
    const Seen s = SeenFrom(*camera->camRoot, at);
    EXPECT_NEAR(s.pitch, 18.0f - 6.0f * c.extra, 1e-3f);
    EXPECT_NEAR(s.yaw, -12.0f * c.extra, 1e-3f);
    EXPECT_NEAR(s.height, 4.5f - 1.8f * c.extra, 1e-3f);
    EXPECT_NEAR(s.distance, 9.0f - 3.5f * c.extra, 1e-3f);
    EXPECT_FLOAT_EQ(camera->cam->fieldOfView, camera->fov);
  }
  // Automatic stacking takes the extra away.
  rig->currentState = State::Running;
  rig->runRatio = 0.0f;
  root->isAutoStackAnimating = true;
  EXPECT_FLOAT_EQ(CameraController::CurrentExtraFactor(), 0.0f);
}

TEST_F(CameraLevelTest, ShoppingFramingReplacesTheNormalOneCompletely) {
  const Vector3 at(0, 0, 10);
  gc->isShopping = true;
  ASSERT_TRUE(camera->shopping());
  for (float runRatio : {0.0f, 0.5f, 1.0f}) {
    SCOPED_TRACE(runRatio);
    rig->currentState = State::Running;
    rig->runRatio = runRatio;
    camera->Follow(at, Vector3::Forward(), true);
    const Seen s = SeenFrom(*camera->camRoot, at);
    EXPECT_NEAR(s.pitch, camera->shoppingAngle, 1e-3f);
    EXPECT_NEAR(s.yaw, camera->shoppingOrientation, 1e-3f);
    EXPECT_NEAR(s.height, camera->shoppingOffset.y, 1e-3f);
    const float flat = std::hypot(camera->shoppingOffset.x, camera->shoppingOffset.z);
    EXPECT_NEAR(s.distance, flat, 1e-3f);
  }
  // Closing the shop brings the run-up framing back.
  gc->isShopping = false;
  rig->runRatio = 0.0f;
  camera->Follow(at, Vector3::Forward(), true);
  EXPECT_NEAR(SeenFrom(*camera->camRoot, at).height, 4.5f - 1.8f, 1e-3f);
}

TEST_F(CameraLevelTest, GoToReadsTheRigsFollowTargetsAndLevelRootDrivesItEveryFrame) {
  rig->currentState = State::Idle;
  camera->GoTo(cheer, true);
  // Idle: the follow point is her root, with the full run-up extra.
  const Seen s = SeenFrom(*camera->camRoot, Vector3(0, 0, 10));
  EXPECT_NEAR(s.height, 2.7f, 1e-3f);
  EXPECT_NEAR(s.distance, 5.5f, 1e-3f);
  // She moves on; the level root's per-frame GoTo chases her.
  cheer->GetTransform().SetPosition({0, 0, 14});
  Step(60);
  ExpectNear(camera->camRoot->Position() - Vector3(0, 0, 14),
             engine::Quaternion::AngleAxis(-12.0f, Vector3::Up()) * Vector3(0, 2.7f, -5.5f), 1e-2f);
}

TEST(CameraLookAhead, AimsBelowAFreeFlightAndAheadAlongTheTrack) {
  const Vector3 at(0.5f, 5, 10);
  struct Case {
    const char* what;
    State state;
    bool controlled;
    Vector3 velocity;
    bool instant;
    Vector3 expected;
  } cases[] = {
      // drop = max(0.2 vy - 6, -6) x 0.25 s: 1.5 below when falling or hanging...
      {"hanging", State::Flipping, false, {0, 0, 0}, false, {0.5f, 3.5f, 10}},
      {"falling", State::Flipping, false, {0, -8, 0}, false, {0.5f, 3.5f, 10}},
      // ... 1.1 below when rising straight up at the clamped speed 8.
      {"rising", State::Flipping, false, {0, 8, 0}, false, {0.5f, 3.9f, 10}},
      // Sideways speed is ignored, forward speed looks ahead.
      {"flying on", State::Flipping, false, {3, -2, 6}, false, {0.5f, 3.5f, 11.5f}},
      // A track object holding her: no drop, still ahead.
      {"held", State::Flipping, true, {0, -5, 4}, false, {0.5f, 5, 11}},
      {"running", State::Running, false, {0, 0, 2}, false, {0.5f, 5, 10.5f}},
      {"fallen", State::Fallen, false, {0, -6, 0}, false, {0.5f, 5, 10}},
      // A snap goes to the point itself.
      {"instant", State::Flipping, false, {0, -8, 6}, true, {0.5f, 5, 10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CameraController::FollowTarget t;
    t.state = c.state;
    t.trackObjectControlling = c.controlled;
    t.position = at;
    t.velocity = c.velocity;
    ExpectNear(CameraController::LookAheadPoint(t, c.instant, 0.25f), c.expected, 1e-5f);
  }
  // A long look-ahead never aims more than 4 below.
  CameraController::FollowTarget t;
  t.state = State::Flipping;
  t.position = at;
  EXPECT_FLOAT_EQ(CameraController::LookAheadPoint(t, false, 2.0f).y, 1.0f);
}

TEST_F(CameraTest, FlippingFollowIsSmoothedAndLandsOnTheLookAheadTarget) {
  CameraController* camera = MakeRig();
  CameraController::FollowTarget t;
  t.state = State::Flipping;
  t.position = {0, 6, 20};
  t.velocity = {0, 0, 0};
  const Vector3 start = camera->camRoot->Position();
  camera->GoTo(t, false);
  EXPECT_TRUE(engine::Tweens::IsTweening(camera->FollowId()));
  Step(3);
  // Under way but not there: a smoothing move, not a snap.
  const Vector3 mid = camera->camRoot->Position();
  EXPECT_GT(Vector3::Distance(mid, start), 0.1f);
  const Vector3 target = Vector3(0, 6 - 1.5f, 20) + Vector3(0, 4.5f, -9);
  EXPECT_GT(Vector3::Distance(mid, target), 1.0f);
  Step(30);
  ExpectNear(camera->camRoot->Position(), target);
  EXPECT_NEAR(camera->camRoot->EulerAngles().x, 18.0f, 1e-3f);
  EXPECT_FALSE(engine::Tweens::IsTweening(camera->FollowId()));
}

TEST_F(CameraTest, FlippingAndFallenFollowRunPerPhysicsStepWhateverTheSetting) {
  CameraController* camera = MakeRig();
  camera->updateType = engine::UpdateType::Manual;  // nothing moves these but ManualUpdate
  CameraController::FollowTarget t;
  t.position = {0, 0, 30};
  const Vector3 start = camera->camRoot->Position();

  t.state = State::Running;
  camera->GoTo(t, false);
  Step(30);
  ExpectNear(camera->camRoot->Position(), start);

  for (State s : {State::Flipping, State::Fallen}) {
    SCOPED_TRACE(static_cast<int>(s));
    camera->camRoot->SetPosition(start);
    t.state = s;
    camera->GoTo(t, false);
    EXPECT_EQ(camera->updateType, engine::UpdateType::Manual);  // restored after the call
    Step(30);
    EXPECT_GT(Vector3::Distance(camera->camRoot->Position(), start), 10.0f);
  }
}

TEST_F(CameraTest, ClearTweensStopsTheFollowAndTheWinSequenceCanTakeOver) {
  CameraController* camera = MakeRig();
  CameraController::FollowTarget t;
  t.state = State::Running;
  t.position = {0, 0, 30};
  camera->GoTo(t, false);
  Step(2);
  const Vector3 stopped = camera->camRoot->Position();
  camera->ClearTweens();
  EXPECT_FALSE(engine::Tweens::IsTweening(camera->FollowId()));
  Step(30);
  ExpectNear(camera->camRoot->Position(), stopped);
}

TEST_F(CameraTest, FollowWithoutRootOrCameraDoesNothing) {
  CameraController* camera = MakeRig();
  engine::Camera* game = camera->cam.Get();
  engine::Transform* root = camera->camRoot;
  camera->camRoot = nullptr;
  game->fieldOfView = 33;
  camera->Follow({0, 0, 50}, Vector3::Forward(), true);
  EXPECT_FLOAT_EQ(game->fieldOfView, 33.0f);
  camera->camRoot = root;
  const Vector3 before = root->Position();
  camera->cam.Reset();
  camera->Follow({0, 0, 50}, Vector3::Forward(), true);
  ExpectNear(root->Position(), before);
}

TEST_F(CameraTest, StayBehindTurnsTheOffsetWithHerFacing) {
  CameraController* camera = MakeRig();
  camera->stayBehind = true;
  // Facing +X: "behind" is now -X.
  camera->Follow({0, 0, 0}, Vector3::Right(), true);
  ExpectNear(camera->camRoot->Position(), Vector3(-9.0f, 4.5f, 0.0f));
  EXPECT_NEAR(AngleDiff(camera->camRoot->EulerAngles().y, 90.0f), 0.0f, 1e-3f);
  camera->stayBehind = false;
  camera->Follow({0, 0, 0}, Vector3::Right(), true);
  ExpectNear(camera->camRoot->Position(), Vector3(0.0f, 4.5f, -9.0f));
}

TEST_F(CameraTest, ShakeMovesTheCameraUnderTheRootAndSettlesBack) {
  CameraController* camera = MakeRig();
  engine::Transform& camT = camera->cam->GetTransform();
  const Vector3 rootBefore = camera->camRoot->Position();
  camera->Shake();
  Step(5);
  EXPECT_GT(camT.LocalPosition().Magnitude(), 1e-3f);
  // A second shake while shaking does not stack up an offset.
  camera->Shake();
  Step(40);
  ExpectNear(camT.LocalPosition(), Vector3::Zero(), 1e-4f);
  EXPECT_LT(engine::Quaternion::Angle(camT.LocalRotation(), engine::Quaternion::Identity()), 1e-2f);
  ExpectNear(camera->camRoot->Position(), rootBefore);
}
