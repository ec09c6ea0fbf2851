// Sky, fog, the global dim and the world gravity of a level.
#include "LevelFixture.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "track/EnvironmentController.h"

using namespace leveltest;
using engine::Color;

namespace {

void ExpectColor(const Color& a, const Color& b, float tol = 1e-5f) {
  EXPECT_NEAR(a.r, b.r, tol);
  EXPECT_NEAR(a.g, b.g, tol);
  EXPECT_NEAR(a.b, b.b, tol);
  EXPECT_NEAR(a.a, b.a, tol);
}

// Only Farm has an entry of its own; the other themes have to fall back to the grey default. The
// gravity fields keep their built-in values, which the gravity test relies on.
std::unique_ptr<EnvironmentConfig> Config() {
  auto c = std::make_unique<EnvironmentConfig>();
  EnvironmentEntry farm;
  farm.theme = LevelMap::Theme::Farm;
  farm.skyColor = Color(0.2f, 0.6f, 1.0f, 1);
  EnvironmentEntry fallback;
  fallback.skyColor = Color(0.9f, 0.9f, 0.9f, 1);
  c->entries = {farm};
  c->defaultEntry = fallback;
  return c;
}

}  // namespace

class EnvironmentTest : public LevelTest {
 protected:
  void SetUp() override {
    LevelTest::SetUp();
    // Must follow the base SetUp, which resets EnvironmentConfig and would drop this instance.
    EnvironmentConfig::SetInstance(Config());
    auto* camGo = engine::GameObject::Create("Camera");
    cam = camGo->AddComponent<engine::Camera>();
    // Created inactive so that both dim colours are set before the controller starts. The first
    // test finds modelDimColor in the shader globals with no further call.
    auto* envGo = engine::GameObject::Create("Environment", nullptr, false);
    env = envGo->AddComponent<EnvironmentController>();
    env->dimSkyColor = Color(0.1f, 0.1f, 0.3f, 1);
    env->modelDimColor = Color(0.05f, 0.0f, 0.1f, 1);
    envGo->SetActive(true);
  }
  engine::Camera* cam = nullptr;
  EnvironmentController* env = nullptr;
};

TEST_F(EnvironmentTest, EntriesByThemeWithFallback) {
  const EnvironmentConfig* c = EnvironmentConfig::Instance();
  ExpectColor(c->GetEntry(LevelMap::Theme::Farm).skyColor, Color(0.2f, 0.6f, 1.0f, 1));
  ExpectColor(c->GetEntry(LevelMap::Theme::Snow).skyColor, Color(0.9f, 0.9f, 0.9f, 1));
  EXPECT_EQ(engine::ShaderGlobals::GetColor("_Global_DimColor"), env->modelDimColor);
}

TEST_F(EnvironmentTest, DimAtOnceSetsSkyAndFogToTheDimmedColour) {
  WriteBasicMap("FarmMap", "Farm");
  LevelRoot* root = StartLevel(MakeLevel("FarmMap", Pyramid6(), 3));
  ASSERT_TRUE(root->environment.has_value());
  env->ApplyLevel(root);
  const Color sky(0.2f, 0.6f, 1.0f, 1);
  ExpectColor(engine::RenderSettings::fogColor, sky);
  ExpectColor(cam->backgroundColor, sky);

  env->DimEnvironment(0.35f, 0);
  // With a duration of 0 the dim applies within the call, so no frame is stepped. At 0.35 the sky
  // (0.2, 0.6, 1.0) moves towards (0.1, 0.1, 0.3) and becomes (0.165, 0.425, 0.755).
  const Color dimmed = Color::Lerp(sky, env->dimSkyColor, 0.35f);
  EXPECT_FLOAT_EQ(engine::ShaderGlobals::GetFloat("_Global_Dim"), 0.35f);
  ExpectColor(engine::RenderSettings::fogColor, dimmed);
  ExpectColor(cam->backgroundColor, dimmed);
}

TEST_F(EnvironmentTest, WinDimFadesInAndANewDimReplacesIt) {
  env->currentEnvironment = EnvironmentConfig::Instance()->GetEntry(LevelMap::Theme::Farm);
  env->WinDim(0.5f);
  // 15 frames are 0.25 s, half of the fade. The bounds are wide so that the test does not fix the
  // easing curve; the 30 frames after it go past the end at 0.5 s.
  Frames(15);
  const float half = env->GlobalDim();
  EXPECT_GT(half, 0.05f);
  EXPECT_LT(half, 0.35f);
  ExpectColor(engine::RenderSettings::fogColor, Color::Lerp(env->normalSkyColor(), env->dimSkyColor, half));
  Frames(30);
  EXPECT_NEAR(env->GlobalDim(), env->winDimAmount, 1e-5f);

  env->WinDim(2.0f);
  Frames(5);
  env->DimEnvironment(0, 0);  // the running fade is stopped, not left to overwrite this
  // The two-second fade had run for only five frames. If it were still alive, these 30 frames
  // would lift the dim above 0 again.
  Frames(30);
  EXPECT_FLOAT_EQ(env->GlobalDim(), 0.0f);
  ExpectColor(engine::RenderSettings::fogColor, env->normalSkyColor());
}

TEST_F(EnvironmentTest, DisablingClearsTheDimAndNoEntryMeansCyan) {
  env->currentEnvironment.reset();
  env->DimEnvironment(0.8f, 0);
  // Disabling must also rewrite the fog, not just zero the dim value; otherwise the fog would keep
  // the mix of cyan and the dim colour.
  env->GetGameObject().SetActive(false);
  EXPECT_FLOAT_EQ(env->GlobalDim(), 0.0f);
  ExpectColor(engine::RenderSettings::fogColor, Color::Cyan());
}

TEST_F(EnvironmentTest, GravityFollowsTheLevelTypeAndTheDifficultyFactor) {
  WriteBasicMap("FarmMap", "Farm");
  struct Case {
    LevelType type;
    float mult;
    float expected;
  };
  for (const Case& c : {Case{LevelType::Normal, 1.0f, -5.75f}, Case{LevelType::Bonus, 1.0f, -2.75f},
                        Case{LevelType::Normal, 0.55f, -5.75f * 0.55f}}) {
    LevelRoot* root = StartLevel(MakeLevel("FarmMap", Pyramid6(), 3), 5, c.type);
    // Set after the level is built but before ApplyLevel, which reads it. A factor of 0.55 turns
    // -5.75 into -3.1625.
    root->gravityMult = c.mult;
    // Leaves a dim behind on purpose, so that ApplyLevel has one to clear.
    env->DimEnvironment(0.5f, 0);
    env->ApplyLevel(root);
    const engine::Vector3 g = engine::Physics::Gravity();
    EXPECT_FLOAT_EQ(g.y, c.expected);
    EXPECT_FLOAT_EQ(g.x, 0.0f);
    EXPECT_FLOAT_EQ(g.z, 0.0f);
    EXPECT_FLOAT_EQ(env->GlobalDim(), 0.0f) << "a level start clears the dim";
    // Removed at once, so that the next case does not start with the previous level still in the
    // scene.
    engine::DestroyImmediate(&root->GetGameObject());
  }
  // Without the asset the documented defaults apply.
  EnvironmentConfig::SetInstance(nullptr);
  EXPECT_FLOAT_EQ(EnvironmentController::LevelGravity(false, 1).y, -5.75f);
  EXPECT_FLOAT_EQ(EnvironmentController::LevelGravity(true, 1).y, -2.75f);
}

TEST_F(EnvironmentTest, ShippedConfigReadsEveryTheme) {
  // The root moves from the temporary folder to the real content first, then the in-memory config
  // is dropped, so the next Instance call loads the shipped asset.
  engine::Resources::SetRoot(std::string(TUMBLORA_SOURCE_DIR) + "/content");
  EnvironmentConfig::Reset();
  const EnvironmentConfig* c = EnvironmentConfig::Instance();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(ErrorCount(), 0);
  EXPECT_FLOAT_EQ(c->defaultGravity, -5.75f);
  EXPECT_FLOAT_EQ(c->bonusGravity, -2.75f);
  for (const auto& [name, theme] : ThemeEnumStatic::Names()) {
    // The entries are searched directly because GetEntry would answer a missing theme with the
    // default and hide the gap.
    bool found = false;
    for (const auto& e : c->entries) found = found || e.theme == theme;
    EXPECT_TRUE(found) << name;
  }
}
