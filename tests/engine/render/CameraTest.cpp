// The camera's projection keeps the game's frame: looking along +Z with +Y up, +X lands on the
// right of the picture, and viewport and world points map back and forth.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"

using namespace engine;

namespace {

// GoogleTest builds a new fixture for each test, so every test body starts with its own engine and
// without cameras from an earlier test.
class CameraTest : public ::testing::Test {
 protected:
  Engine engine;
  // Returns a borrowed pointer: the camera belongs to its GameObject, so the pointer must not be
  // used once that object is destroyed.
  Camera* Make(const char* name, Vector3 pos, Vector3 euler) {
    GameObject* go = GameObject::Create(name);
    go->GetTransform().SetPosition(pos);
    go->GetTransform().SetEulerAngles(euler);
    return go->AddComponent<Camera>();
  }
};

TEST_F(CameraTest, RightIsRightAndUpIsUp) {
  // The directions are written out by hand rather than computed from camEuler, so a wrong sign in
  // the rotation code cannot cancel itself out here.
  struct Case {
    Vector3 camEuler;
    Vector3 ahead, right, up;  // world directions as seen by the camera
  };
  const Case cases[] = {
      {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
      {{0, 90, 0}, {1, 0, 0}, {0, 0, -1}, {0, 1, 0}},   // turned right: looking along +X
      {{0, 180, 0}, {0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},
      {{90, 0, 0}, {0, -1, 0}, {1, 0, 0}, {0, 0, 1}},   // pitched down: looking at the ground
  };
  for (const Case& c : cases) {
    Camera* cam = Make("cam", {0, 0, 0}, c.camEuler);
    Vector3 centre = cam->WorldToViewportPoint(c.ahead * 10);
    EXPECT_NEAR(centre.x, 0.5f, 1e-4f);
    EXPECT_NEAR(centre.y, 0.5f, 1e-4f);
    EXPECT_NEAR(centre.z, 10.0f, 1e-3f);
    Vector3 r = cam->WorldToViewportPoint(c.ahead * 10 + c.right);
    // One unit sideways moves x by 1 / (2 * half width), so passing 0.55 means the view is less
    // than 10 units wide to each side at distance 10. A mirrored picture would give a value below
    // 0.5.
    EXPECT_GT(r.x, 0.55f);
    EXPECT_NEAR(r.y, 0.5f, 1e-4f);
    Vector3 u = cam->WorldToViewportPoint(c.ahead * 10 + c.up);
    EXPECT_GT(u.y, 0.55f);
    EXPECT_NEAR(u.x, 0.5f, 1e-4f);
    Destroy(&cam->GetGameObject());
    engine.Step(0.016f);
  }
}

TEST_F(CameraTest, FieldOfViewAndAspectSetTheEdges) {
  Camera* cam = Make("cam", {1, 2, 3}, {0, 0, 0});
  cam->fieldOfView = 90;
  cam->aspect = 0.5f;
  // At distance 4 a 90 degree vertical view spans +-4 up and down, +-2 sideways.
  EXPECT_NEAR(cam->WorldToViewportPoint({1, 6, 7}).y, 1.0f, 1e-4f);
  // The camera stands at y 2, z 3, so this point is 4 ahead and 4 below: the bottom edge, where y
  // is 0.
  EXPECT_NEAR(cam->WorldToViewportPoint({1, -2, 7}).y, 0.0f, 1e-4f);
  // Aspect is width over height: 4 * 0.5 gives a half width of 2, and x 1 + 2 = 3 lies on the
  // right edge.
  EXPECT_NEAR(cam->WorldToViewportPoint({3, 2, 7}).x, 1.0f, 1e-4f);
  EXPECT_NEAR(cam->WorldToViewportPoint({-1, 2, 7}).x, 0.0f, 1e-4f);
  // Behind the camera the distance is negative.
  EXPECT_LT(cam->WorldToViewportPoint({1, 2, 0}).z, 0.0f);
}

TEST_F(CameraTest, ViewportAndWorldRoundTrip) {
  for (bool ortho : {false, true}) {
    Camera* cam = Make("cam", {-3, 5, 2}, {25, 140, 10});
    cam->orthographic = ortho;
    cam->orthographicSize = 6;
    cam->aspect = 9.0f / 16.0f;
    // The third component is the distance ahead in world units, not a 0 to 1 depth. (1, 0) is the
    // bottom right corner.
    for (Vector3 vp : {Vector3(0.5f, 0.5f, 10), Vector3(0.1f, 0.9f, 3), Vector3(1, 0, 25), Vector3(0.3f, 0.2f, 0.5f)}) {
      Vector3 w = cam->ViewportToWorldPoint(vp);
      Vector3 back = cam->WorldToViewportPoint(w);
      EXPECT_NEAR(back.x, vp.x, 1e-4f) << ortho;
      EXPECT_NEAR(back.y, vp.y, 1e-4f) << ortho;
      EXPECT_NEAR(back.z, vp.z, 1e-3f) << ortho;
    }
    Destroy(&cam->GetGameObject());
    engine.Step(0.016f);
  }
}

TEST_F(CameraTest, OrthographicSizeIsHalfTheHeight) {
  Camera* cam = Make("cam", {0, 0, -10}, {0, 0, 0});
  cam->orthographic = true;
  cam->orthographicSize = 8;
  cam->aspect = 0.5f;
  // Half the height is 8 whatever the distance, here 60 units ahead of the camera.
  EXPECT_NEAR(cam->WorldToViewportPoint({0, 8, 50}).y, 1.0f, 1e-5f);
  // The half width is 8 * 0.5 = 4.
  EXPECT_NEAR(cam->WorldToViewportPoint({4, 0, 5}).x, 1.0f, 1e-5f);
  // Distance does not shrink things.
  EXPECT_NEAR(cam->WorldToViewportPoint({2, 0, 100}).x, cam->WorldToViewportPoint({2, 0, 1}).x, 1e-5f);
}

TEST_F(CameraTest, MainIsTheFirstEnabledMainCamera) {
  EXPECT_EQ(Camera::Main(), nullptr);
  Camera* ui = Make("ui", {}, {});
  // Without this flag Main() passes the camera over, even when it is the only one, though
  // AllCameras() still counts it.
  ui->isMainCamera = false;
  EXPECT_EQ(Camera::Main(), nullptr);
  Camera* a = Make("a", {}, {});
  Camera* b = Make("b", {}, {});
  EXPECT_EQ(Camera::Main(), a);
  a->GetGameObject().SetActive(false);
  EXPECT_EQ(Camera::Main(), b);
  a->GetGameObject().SetActive(true);
  EXPECT_EQ(Camera::Main(), b) << "re-enabled cameras go to the back";
  // No engine step follows, so the camera has to leave the list within this call.
  DestroyImmediate(&b->GetGameObject());
  EXPECT_EQ(Camera::Main(), a);
  // The two left are ui and a.
  EXPECT_EQ(Camera::AllCameras().size(), 2u);
}

// A plain TEST, because the engine has to end inside the body; the fixture's engine would outlive
// the checks.
TEST(CameraRegistryTest, AnEngineTakesItsCamerasWithIt) {
  {
    Engine engine;
    GameObject::Create("cam")->AddComponent<Camera>();
    EXPECT_NE(Camera::Main(), nullptr);
  }
  EXPECT_EQ(Camera::Main(), nullptr);
  EXPECT_TRUE(Camera::AllCameras().empty());
}

}  // namespace
