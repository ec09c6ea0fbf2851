// Aspect keeping: the visible width stays put on any screen shape.
#include <cmath>
#include <limits>

#include "CameraFixture.h"
#include "cheer/CameraMaintainer.h"
#include "cheer/CameraPostProcess.h"
#include "engine/render/Camera.h"

using engine::Vector2;

TEST(CameraMaintainerRules, SizesForScreenShapes) {
  // The expected sizes follow max(x / aspect, y), or min when isMax is set: x is tied to the width
  // and y is the floor or cap. So 9 / 0.5 = 18 beats 16, while 9 / 2 = 4.5 loses to it.
  const Vector2 ortho{9, 16}, persp{40, 60};
  // Portrait 0.5 with the defaults: 18 and about 72.1 degrees.
  EXPECT_FLOAT_EQ(*CameraMaintainer::OrthographicSizeFor(0.5f, ortho, false), 18.0f);
  // The 40 is a horizontal angle, so its half, 20, is turned into a vertical one through tangents:
  // tan 20 = 0.364, divided by 0.5 gives 0.728, whose arctangent is about 36.05, doubled to 72.1.
  const float expected = 2.0f * std::atan(std::tan(20.0f * engine::Mathf::Deg2Rad) / 0.5f) * engine::Mathf::Rad2Deg;
  EXPECT_NEAR(expected, 72.1f, 0.05f);
  EXPECT_NEAR(*CameraMaintainer::PerspectiveFovFor(0.5f, persp, false), expected, 1e-3f);
  // isMax caps instead of floors.
  EXPECT_FLOAT_EQ(*CameraMaintainer::OrthographicSizeFor(0.5f, ortho, true), 16.0f);
  EXPECT_FLOAT_EQ(*CameraMaintainer::PerspectiveFovFor(0.5f, persp, true), 60.0f);
  // A wide screen already shows the width: the height floor wins.
  EXPECT_FLOAT_EQ(*CameraMaintainer::OrthographicSizeFor(2.0f, ortho, false), 16.0f);
  EXPECT_FLOAT_EQ(*CameraMaintainer::OrthographicSizeFor(2.0f, ortho, true), 4.5f);
  // The width alone would need only about 20.6 degrees here, so the 60 floor decides.
  EXPECT_FLOAT_EQ(*CameraMaintainer::PerspectiveFovFor(2.0f, persp, false), 60.0f);
  // Nothing for an unusable aspect.
  for (float bad : {0.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
    EXPECT_FALSE(CameraMaintainer::OrthographicSizeFor(bad, ortho, false).has_value());
    EXPECT_FALSE(CameraMaintainer::PerspectiveFovFor(bad, persp, false).has_value());
  }
}

TEST_F(CameraTest, MaintainerAppliesWhenCreatedEnabledAndWhenTheWindowChangesShape) {
  // Created inactive so the projection and aspect are set before the maintainer wakes; the first
  // size is then checked without a Step.
  engine::GameObject* go = engine::GameObject::Create("Cam", nullptr, false);
  auto* cam = go->AddComponent<engine::Camera>();
  cam->orthographic = true;
  cam->aspect = 0.5f;
  go->AddComponent<CameraMaintainer>();
  go->SetActive(true);
  EXPECT_FLOAT_EQ(cam->orthographicSize, 18.0f);
  cam->aspect = 0.25f;  // the renderer keeps the aspect equal to the window's
  Step();
  // 9 / 0.25 = 36, picked up within one frame of the aspect changing.
  EXPECT_FLOAT_EQ(cam->orthographicSize, 36.0f);
  // An unusable aspect yields no size, so the last good one must stay.
  cam->aspect = 0.0f;
  Step();
  EXPECT_FLOAT_EQ(cam->orthographicSize, 36.0f);
  // The same component now has to drive the field of view instead of the orthographic size.
  cam->orthographic = false;
  cam->aspect = 0.5f;
  Step();
  EXPECT_NEAR(cam->fieldOfView, 72.1f, 0.05f);
}

TEST_F(CameraTest, RigHasTheInterfaceCameraBesideTheMovedRootAndAPostProcessFlag) {
  CameraController* c = MakeRig();
  ASSERT_TRUE(c->cam);
  ASSERT_TRUE(c->uiCam);
  EXPECT_EQ(engine::Camera::Main(), c->cam.Get());
  EXPECT_FALSE(c->uiCam->isMainCamera);
  // Outside the moved root, so follow moves do not carry the interface camera along.
  EXPECT_FALSE(c->uiCam->GetTransform().IsChildOf(c->camRoot));
  EXPECT_TRUE(c->cam->GetTransform().IsChildOf(c->camRoot));
  auto* pp = c->cam->GetGameObject().GetComponent<CameraPostProcess>();
  ASSERT_NE(pp, nullptr);
  EXPECT_FALSE(pp->UsesMaterial());
  pp->isOn = true;
  EXPECT_FALSE(pp->UsesMaterial());  // no material: a plain copy
  pp->material = engine::Material(engine::Color(1, 0.9f, 0.8f, 1));
  EXPECT_TRUE(pp->UsesMaterial());
  pp->isOn = false;
  // The material is still assigned, but the flag alone is enough to withhold it.
  EXPECT_EQ(pp->ActiveMaterial(), nullptr);
}
