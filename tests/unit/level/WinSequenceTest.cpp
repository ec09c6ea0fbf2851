// The win sequence: its timing, the camera's swing-out and settle points, the pool variant, the
// fireworks and their volume rule.
#include <cmath>
#include <optional>

#include "LevelFixture.h"
#include "cheer/CameraController.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleEffect.h"
#include "track/EnvironmentController.h"
#include "track/Pool.h"

using namespace leveltest;
using engine::Vector3;

namespace {

// A pool that asks for the edge jump.
class JumpPool : public Pool {
 public:
  // The override stands in for the real pool's choice of water and skin, so a win on this map
  // takes the edge-jump branch whatever the pool config holds.
  bool ShouldJumpOnEdge() const override { return true; }
};

constexpr const char* StackMap = R"({"theme": "Plain", "localStackNearest": [0, 0, 30], "objects": [
    {"type": "Ground", "position": [0, 0, 20]}]})";

}  // namespace

class WinSequenceTest : public LevelTest {
 protected:
  void SetUp() override {
    LevelTest::SetUp();
    engine::Templates::Register("JumpPool", [](engine::Transform* parent) {
      // The object is created inactive and activated only once the locator and the water root are
      // assigned, so the pool does not wake with those fields unset.
      auto* go = engine::GameObject::Create("JumpPool", parent, false);
      auto* pool = go->AddComponent<JumpPool>();
      auto* edge = engine::GameObject::Create("onEdgeLocator", &go->GetTransform());
      edge->GetTransform().SetLocalPosition(Vector3(-2.5f, 0.5f, 0));
      pool->onEdgeLocator = &edge->GetTransform();
      auto* water = engine::GameObject::Create("waterFXRoot", &go->GetTransform());
      // With the pool at z 31 in the map, this offset puts the effect at z 28, away from the stack
      // spot at 30. The later Z check can then pass only if the sequence moves it.
      water->GetTransform().SetLocalPosition(Vector3(0, 0.4f, -3));
      pool->waterFXRoot.Reset(water);
      go->SetActive(true);
      return go;
    });
  }

  // A full formation of three built from stored medals plus one landing.
  LevelRoot* FullStack(const std::string& map) {
    LevelRoot* root = StartLevel(MakeLevel(map, Formation({{0, 0}, {1, 0}, {0.5f, 1}}), 1));
    root->NextRound();
    Cheerleader* cheer = root->currentCheerleader.Get();
    // She is put straight onto the marker before DoStack, so the last landing needs no run, jump
    // or physics steps.
    cheer->GetTransform().SetPosition(root->stackLocator->GetTransform().Position());
    cheer->DoStack(root->stackLocator.Get());
    return root;
  }

  // Steps until the sequence reports its end; the game time it took.
  std::optional<float> RunToEnd(LevelRoot& root, int maxFrames = 400) {
    bool done = false;
    const float start = engine::Time::GameTime();
    root.DoWinAnimation([&done] { done = true; });
    // Stepping one frame at a time ends the loop on the frame that fires the callback, so the
    // measured time overshoots by a frame at most. The default 400 frames give about 6.7 s, well
    // beyond either variant's length, and running out of them yields nullopt.
    for (int i = 0; i < maxFrames && !done; ++i) Frames(1);
    if (!done) return std::nullopt;
    return engine::Time::GameTime() - start;
  }

  CameraController* MakeCamera() {
    auto* rigGo = engine::GameObject::Create("CameraRig", nullptr, false);
    auto* controller = rigGo->AddComponent<CameraController>();
    auto* camGo = engine::GameObject::Create("Camera", &rigGo->GetTransform());
    controller->cam.Reset(camGo->AddComponent<engine::Camera>());
    controller->camRoot = &rigGo->GetTransform();
    rigGo->SetActive(true);
    return controller;
  }

  // The stack's bounds as the sequence takes them: every mesh of every stacked body.
  static engine::Bounds StackBounds(const LevelRoot& root) {
    engine::Bounds b;
    bool any = false;
    for (const auto& c : root.stackedCheerleaders)
      for (auto* mr : c->GetGameObject().GetComponentsInChildren<engine::MeshRenderer>()) {
        // The first mesh seeds the box. Encapsulating into a default-constructed box would mix its
        // own extent into the result. With no stacked bodies the default box is returned as it is.
        if (!any) b = mr->WorldBounds();
        else b.Encapsulate(mr->WorldBounds());
        any = true;
      }
    return b;
  }
};

TEST_F(WinSequenceTest, LastsTwoPointEightSecondsWithoutAPool) {
  WriteMap("Win", StackMap);
  LevelRoot* root = FullStack("Win");
  ASSERT_EQ(root->stackedCheerleaders.size(), 3u);
  std::optional<float> took = RunToEnd(*root);
  ASSERT_TRUE(took.has_value());
  // The length is 0.75 s of swing-out, 0.55 s of settling and 1.5 s of holding. The tolerance of
  // 2.5 frames, about 0.04 s, absorbs the rounding of each phase to whole frames.
  EXPECT_NEAR(*took, 2.8f, 2.5f * Frame);
  // The flag stays set after the callback, so the end of the sequence does not by itself return
  // the level to normal play.
  EXPECT_TRUE(root->isWinAnimating);
  EXPECT_FALSE(root->stackLocator->GetGameObject().ActiveSelf());
}

TEST_F(WinSequenceTest, CameraSwingsOutThenSettlesNearTheStack) {
  WriteMap("Win", StackMap);
  LevelRoot* root = FullStack("Win");
  CameraController* camera = MakeCamera();
  // The bounds are taken before the sequence starts, because the expected camera points are
  // measured from the stack as it stood then.
  const engine::Bounds bounds = StackBounds(*root);
  // Normalized, this is about (-0.970, -0.243, 0). Subtracting it 16 times from the aim point puts
  // the camera about 15.5 to the +x side and 3.9 above, looking back and slightly down.
  const Vector3 dir = Vector3(-1, -0.25f, 0).Normalized();
  const Vector3 aim = bounds.center + Vector3(0, 0.35f, 0);

  bool done = false;
  root->DoWinAnimation([&done] { done = true; });
  // The swing-out takes 45 frames. Rounding matters because the float division can land just under
  // 45, and a plain cast would then drop a frame.
  Frames(static_cast<int>(std::lround(0.75f / Frame)));
  ExpectNear(camera->camRoot->Position(), aim - dir * 16.0f, 0.05f);
  const Vector3 look = camera->camRoot->Forward();
  // Z is dropped from the look direction before comparing, so this checks the downward tilt and
  // leaves any turn along the track free.
  ExpectNear(Vector3(look.x, look.y, 0).Normalized(), dir, 0.01f);
  EXPECT_NEAR(camera->camRoot->EulerAngles().z, 0.0f, 0.01f);
  for (int i = 0; i < 200 && !done; ++i) Frames(1);
  ASSERT_TRUE(done);
  ExpectNear(camera->camRoot->Position(), aim - dir * 9.0f, 1e-3f);
}

TEST_F(WinSequenceTest, PoolLevelsJumpToTheEdgeAndSettleLongerAndFarther) {
  WriteMap("PoolWin", R"({"theme": "Beach", "localStackNearest": [0, 0, 30], "objects": [
      {"type": "Ground", "position": [0, 0, 20]},
      {"type": "JumpPool", "position": [0, 0, 31]}]})");
  LevelRoot* root = FullStack("PoolWin");
  CameraController* camera = MakeCamera();
  const engine::Bounds bounds = StackBounds(*root);
  const Vector3 dir = Vector3(-1, -0.25f, 0).Normalized();
  const Vector3 aim = bounds.center + Vector3(0, 0.35f, 0);
  std::optional<float> took = RunToEnd(*root);
  ASSERT_TRUE(took.has_value());
  // The pool stretches the 0.55 s settle by 1.45, giving 0.75 + 0.7975 + 1.5 = 3.0475 s, about a
  // quarter second more than without a pool.
  EXPECT_NEAR(*took, 0.75f + 0.55f * 1.45f + 1.5f, 2.5f * Frame);
  // The camera ends 9 + 2.5 = 11.5 back along the view direction, and 1 higher than the plain
  // settle point.
  ExpectNear(camera->camRoot->Position(), aim - dir * 9.0f - dir * 2.5f + Vector3(0, 1, 0), 1e-3f);

  // The water effect moved to the marker's Z and came back on.
  auto* pool = root->map->GetGameObject().GetComponentInChildren<JumpPool>();
  ASSERT_NE(pool, nullptr);
  EXPECT_TRUE(pool->waterFXRoot->ActiveSelf());
  EXPECT_NEAR(pool->waterFXRoot->GetTransform().Position().z, root->stackLocator->GetTransform().Position().z, 1e-4f);
}

TEST_F(WinSequenceTest, StartsTheDimAndFireworksAtTheFootOfTheStack) {
  WriteMap("Win", StackMap);
  auto* env = engine::GameObject::Create("Environment")->AddComponent<EnvironmentController>();
  LevelRoot* root = FullStack("Win");
  const engine::Bounds bounds = StackBounds(*root);
  bool done = false;
  root->DoWinAnimation([&done] { done = true; });
  // The swing-out's 45 frames plus three spare ones, so the dim has reached its full amount and
  // the fireworks object exists.
  Frames(static_cast<int>(std::lround(0.75f / Frame)) + 3);
  EXPECT_NEAR(env->GlobalDim(), env->winDimAmount, 1e-4f);
  engine::Transform* fx = root->fxParent->Find("WinFX");
  ASSERT_NE(fx, nullptr);
  ExpectNear(fx->Position(), Vector3(bounds.center.x, bounds.Min().y, bounds.center.z), 1e-4f);
}

TEST_F(WinSequenceTest, FireworkVolumeFadesOverFourSeconds) {
  const float t0 = 12.0f;
  EXPECT_FLOAT_EQ(LevelRoot::FireworkVolume(t0, t0), 1.0f);
  // The fade is linear: one second after the start, 1 - 1/4 = 0.75. The cases at +5 and -1 pin the
  // clamping, where the bare formula would give -0.25 and 1.25.
  EXPECT_FLOAT_EQ(LevelRoot::FireworkVolume(t0 + 1, t0), 0.75f);
  EXPECT_FLOAT_EQ(LevelRoot::FireworkVolume(t0 + 2, t0), 0.5f);
  EXPECT_FLOAT_EQ(LevelRoot::FireworkVolume(t0 + 4, t0), 0.0f);
  EXPECT_FLOAT_EQ(LevelRoot::FireworkVolume(t0 + 5, t0), 0.0f);
  EXPECT_FLOAT_EQ(LevelRoot::FireworkVolume(t0 - 1, t0), 1.0f);  // before the start delay: full
}

TEST_F(WinSequenceTest, AStackWithoutBodiesStillCompletes) {
  WriteMap("Win", StackMap);
  // A null formation leaves no bodies and so no meshes to take bounds from. The sequence must
  // still run its full length and report its end, or the level would wait forever.
  LevelRoot* root = StartLevel(MakeLevel("Win", nullptr, 1));
  std::optional<float> took = RunToEnd(*root);
  ASSERT_TRUE(took.has_value());
  EXPECT_NEAR(*took, 2.8f, 2.5f * Frame);
}

TEST_F(WinSequenceTest, ANewSequenceReplacesTheRunningOne) {
  WriteMap("Win", StackMap);
  LevelRoot* root = FullStack("Win");
  int firstDone = 0, secondDone = 0;
  root->DoWinAnimation([&firstDone] { ++firstDone; });
  Frames(30);
  root->DoWinAnimation([&secondDone] { ++secondDone; });
  // 200 frames are about 3.3 s. The first sequence, already 0.5 s in, would have ended within that
  // time too, so a count of zero shows that its callback was dropped and not merely late.
  Frames(200);
  EXPECT_EQ(firstDone, 0);
  EXPECT_EQ(secondDone, 1);
}
