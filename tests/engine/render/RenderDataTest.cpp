// The small data pieces the game sets for the renderer: shader globals, pattern names, blob shadow
// placement, mesh renderer bounds and the sun.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ShaderGlobals.h"

using namespace engine;

namespace {

TEST(ShaderGlobalsTest, ValuesReadBackAndUnsetOnesFallBack) {
  ShaderGlobals::Clear();
  EXPECT_FALSE(ShaderGlobals::HasFloat("_Global_Dim"));
  EXPECT_EQ(ShaderGlobals::GetFloat("_Global_Dim"), 0.0f);
  EXPECT_EQ(ShaderGlobals::GetFloat("_Global_Dim", 0.25f), 0.25f);
  EXPECT_EQ(ShaderGlobals::GetColor("_Global_DimColor"), Color::Black());
  ShaderGlobals::SetFloat("_Global_Dim", 0.35f);
  ShaderGlobals::SetFloat("_Global_Dim", 0.5f);
  ShaderGlobals::SetColor("_Global_DimColor", Color(0.1f, 0.2f, 0.3f, 1));
  EXPECT_EQ(ShaderGlobals::GetFloat("_Global_Dim"), 0.5f);
  EXPECT_EQ(ShaderGlobals::GetColor("_Global_DimColor"), Color(0.1f, 0.2f, 0.3f, 1));
  // Floats and colours are separate tables: a colour of the same name is not a float.
  EXPECT_FALSE(ShaderGlobals::HasFloat("_Global_DimColor"));
  EXPECT_FALSE(ShaderGlobals::HasColor("_Global_Dim"));
  ShaderGlobals::Clear();
  EXPECT_FALSE(ShaderGlobals::HasColor("_Global_DimColor"));
}

TEST(MaterialTest, PatternNamesFromContent) {
  struct Case {
    const char* name;
    MaterialPattern pattern;
  };
  const Case cases[] = {{"plain", MaterialPattern::None},     {"", MaterialPattern::None},
                        {"Stripes", MaterialPattern::Stripes}, {"dots", MaterialPattern::Dots},
                        {"checker", MaterialPattern::Checker}, {"gradient", MaterialPattern::Gradient},
                        {"stars", MaterialPattern::Stars},     {"GLITTER", MaterialPattern::Glitter},
                        {"zebra", MaterialPattern::None}};
  for (const Case& c : cases) EXPECT_EQ(MaterialPatternFromName(c.name), c.pattern) << c.name;
  EXPECT_FALSE(Material(Color(1, 0, 0, 1)).Transparent());
  EXPECT_TRUE(Material(Color(1, 0, 0, 0.5f)).Transparent());
}

class RenderComponentsTest : public ::testing::Test {
 protected:
  Engine engine;
};

TEST_F(RenderComponentsTest, BlobShadowShrinksAndFadesWithHeight) {
  GameObject* go = GameObject::Create("body");
  auto* s = go->AddComponent<BlobShadow>();
  s->size = 1.0f;
  s->opacity = 0.4f;
  s->groundHeight = 0.5f;
  s->fadeHeight = 4.0f;
  struct Case {
    float y, diameter, alpha;
  };
  const Case cases[] = {
      {0.5f, 1.0f, 0.4f},    // standing on the ground
      {2.5f, 0.75f, 0.2f},   // half way up the fade
      {4.5f, 0.5f, 0.0f},    // at the fade height: gone
      {20.0f, 0.5f, 0.0f},   // far above
      {0.0f, 0.0f, 0.0f},    // below its ground (fell off the edge)
  };
  for (const Case& c : cases) {
    go->GetTransform().SetPosition({3, c.y, -2});
    BlobShadow::Placement p = s->Compute();
    EXPECT_NEAR(p.diameter, c.diameter, 1e-5f) << c.y;
    EXPECT_NEAR(p.alpha, c.alpha, 1e-5f) << c.y;
    EXPECT_EQ(p.center, Vector3(3, 0.5f, -2));
  }
}

TEST_F(RenderComponentsTest, WorldBoundsFollowTransformOffsetAndShape) {
  GameObject* parent = GameObject::Create("parent");
  parent->GetTransform().SetPosition({10, 0, 0});
  parent->GetTransform().SetLocalScale({2, 2, 2});
  GameObject* go = GameObject::Create("limb", &parent->GetTransform());
  go->GetTransform().SetLocalPosition({0, 1, 0});
  go->GetTransform().SetLocalEulerAngles({0, 0, 90});  // lying along X
  auto* mr = go->AddComponent<MeshRenderer>();
  mr->shape = MeshShape::Capsule(0.25f, 2.0f);
  Bounds b = mr->WorldBounds();
  EXPECT_NEAR(b.center.x, 10, 1e-4f);
  EXPECT_NEAR(b.center.y, 2, 1e-4f);
  EXPECT_NEAR(b.Size().x, 4.0f, 1e-4f);  // 2 m capsule, scaled by 2, now along X
  EXPECT_NEAR(b.Size().y, 1.0f, 1e-4f);
  EXPECT_NEAR(b.Size().z, 1.0f, 1e-4f);
  mr->offset = {0, 0.5f, 0};  // mesh space up is world -X after the roll
  EXPECT_NEAR(mr->WorldBounds().center.x, 9.0f, 1e-4f);
}

TEST_F(RenderComponentsTest, TheSunIsTheFirstActiveLight) {
  EXPECT_EQ(Light::Main(), nullptr);
  GameObject* a = GameObject::Create("sun");
  a->GetTransform().SetEulerAngles({90, 0, 0});
  Light* sun = a->AddComponent<Light>();
  GameObject::Create("fill")->AddComponent<Light>();
  EXPECT_EQ(Light::Main(), sun);
  Vector3 d = sun->Direction();
  EXPECT_NEAR(d.y, -1.0f, 1e-5f) << "pitched down 90 degrees: shining straight down";
  a->SetActive(false);
  EXPECT_NE(Light::Main(), sun);
  EXPECT_NE(Light::Main(), nullptr);
}

}  // namespace
