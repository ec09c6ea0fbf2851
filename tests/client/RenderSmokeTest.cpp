// Renders a small scene through the real window, GL context and renderer (offscreen EGL on Mesa),
// saves the picture as a PNG and checks what ended up in it: the sky, a figure, left and right kept
// the right way round, the dim, fog, a rounded UI panel with text and a coin icon, what opaque UI
// hides, that a popup's see-through dim, folded into the colours under it, looks as drawn, and that
// plain meshes (colour folded into their bands and vertices) look as patterned ones work it out.
#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include <sched.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/ShaderGlobals.h"
#include "engine/render/gl/PngFile.h"
#include "engine/render/gl/Renderer.h"
#include "engine/render/gl/UiRenderer.h"
#include "engine/render/gl/Veil.h"
#include "engine/render/sdl/Window.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"

using namespace engine;

namespace {

constexpr int W = 540, H = 960;
const Color Sky{0.56f, 0.80f, 0.96f, 1};
const Color Body{0.96f, 0.45f, 0.62f, 1};
const Color Skin{1.0f, 0.82f, 0.70f, 1};
const Color Hair{0.42f, 0.25f, 0.18f, 1};
const Color Ground{0.55f, 0.82f, 0.50f, 1};
const Color Track{0.99f, 0.86f, 0.62f, 1};
const Color LeftMarker{0.50f, 0.36f, 0.86f, 1};   // purple box on the left
const Color RightMarker{1.0f, 0.80f, 0.18f, 1};   // yellow cone on the right
const Color Panel{0.47f, 0.38f, 0.86f, 1};

struct Pixel {
  int r, g, b;
};

struct Picture {
  int w = 0, h = 0;
  std::vector<uint8_t> px;
  // x from the left, y from the top.
  Pixel At(int x, int y) const {
    const uint8_t* p = &px[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4];
    return {p[0], p[1], p[2]};
  }
  // Viewport point (0..1, y up) -> pixel.
  Pixel AtViewport(Vector3 v) const {
    int x = static_cast<int>(v.x * static_cast<float>(w)), y = static_cast<int>((1.0f - v.y) * static_cast<float>(h));
    return At(std::clamp(x, 0, w - 1), std::clamp(y, 0, h - 1));
  }
};

int Distance(Pixel p, Color c) {
  return std::abs(p.r - static_cast<int>(c.r * 255)) + std::abs(p.g - static_cast<int>(c.g * 255)) +
         std::abs(p.b - static_cast<int>(c.b * 255));
}
int Distance(Pixel a, Pixel b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); }
int Brightness(Pixel p) { return p.r + p.g + p.b; }

MeshRenderer* Mesh(const std::string& name, Transform* parent, const MeshShape& shape, const Color& c, Vector3 pos,
                   Vector3 euler = {}) {
  GameObject* go = GameObject::Create(name, parent);
  go->GetTransform().SetLocalPosition(pos);
  go->GetTransform().SetLocalEulerAngles(euler);
  auto* mr = go->AddComponent<MeshRenderer>();
  mr->shape = shape;
  mr->material = Material(c);
  return mr;
}

RectTransform* UiRect(const std::string& name, Transform* parent, Vector2 anchor, Vector2 pos, Vector2 size) {
  RectTransform* rt = RectTransform::Create(name, parent);
  rt->SetAnchors(anchor, anchor);
  rt->SetAnchoredPosition(pos);
  rt->SetSize(size);
  return rt;
}

Image* AddImage(RectTransform* rt, const char* sprite, Color c) {
  Image* i = rt->GetGameObject().AddComponent<Image>();
  i->sprite = sprite;
  i->color = c;
  return i;
}

class RenderSmokeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // No display needed: SDL's offscreen driver makes the context through EGL (Mesa llvmpipe).
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("LP_NUM_THREADS", "2", 0);
    RenderSettings::Reset();
    ShaderGlobals::Clear();
    Window::Options o;
    o.width = W;
    o.height = H;
    o.hidden = true;
    // A missing GL context is a failure here, never a skip: the client cannot run without one.
    ASSERT_TRUE(window.Open(o)) << window.Error();
    renderer = std::make_unique<Renderer>();
    ASSERT_TRUE(renderer->Init()) << renderer->Error();
  }
  void TearDown() override {
    renderer.reset();
    window.Close();
    ShaderGlobals::Clear();
    RenderSettings::Reset();
  }

  void BuildScene() {
    GameObject* camGo = GameObject::Create("Main Camera");
    camGo->GetTransform().SetPosition({0, 2.3f, -6.0f});
    camGo->GetTransform().SetEulerAngles({12, 0, 0});
    cam = camGo->AddComponent<Camera>();
    cam->backgroundColor = Sky;
    cam->fieldOfView = 55;

    GameObject* sun = GameObject::Create("Sun");
    sun->GetTransform().SetEulerAngles({50, -30, 0});
    sun->AddComponent<Light>();
    RenderSettings::fogColor = Sky;
    RenderSettings::fogStartDistance = 25;
    RenderSettings::fogEndDistance = 70;

    Mesh("Ground", nullptr, MeshShape::Box({40, 1, 120}), Ground, {0, -0.52f, 40});
    MeshRenderer* track = Mesh("Track", nullptr, MeshShape::Box({3.2f, 0.2f, 80}), Track, {0, -0.1f, 30});
    track->material.pattern = MaterialPattern::Checker;
    track->material.patternColor = Color(1.0f, 0.93f, 0.78f, 1);
    track->material.patternScale = 0.625f;
    Mesh("LeftBox", nullptr, MeshShape::Box({1, 1, 1}), LeftMarker, {-2.4f, 0.5f, 3}, {0, 20, 0});
    Mesh("RightCone", nullptr, MeshShape::Cone(0.6f, 1.2f), RightMarker, {2.4f, 0.6f, 3});
    Mesh("Ring", nullptr, MeshShape::Torus(0.8f, 0.14f), Color(0.98f, 0.45f, 0.35f, 1), {0, 1.6f, 7}, {90, 0, 0});
    Mesh("Ball", nullptr, MeshShape::Sphere(0.5f), Color(0.35f, 0.75f, 0.95f, 1), {-1.5f, 0.5f, 9})
        ->material = Material(Color(0.35f, 0.72f, 0.98f, 1), MaterialPattern::Dots, Color::White(), 5);
    Mesh("Post", nullptr, MeshShape::Cylinder(0.15f, 2.4f), Color(0.96f, 0.96f, 1.0f, 1), {1.6f, 1.2f, 9});
    std::vector<Vector3> rope;
    for (int i = 0; i <= 16; ++i) {
      float t = static_cast<float>(i) / 16.0f;
      rope.push_back({1.6f - 3.2f * t, 2.4f - 0.5f * std::sin(t * Mathf::PI), 9});
    }
    Mesh("Rope", nullptr, MeshShape::Ribbon(rope, 0.14f), Color(0.95f, 0.35f, 0.45f, 1), {});

    // A cheerleader-like figure of capsules, standing at the origin.
    figure = GameObject::Create("Figure");
    Transform* f = &figure->GetTransform();
    Mesh("LegL", f, MeshShape::Capsule(0.09f, 0.72f), Skin, {-0.11f, 0.36f, 0});
    Mesh("LegR", f, MeshShape::Capsule(0.09f, 0.72f), Skin, {0.11f, 0.36f, 0});
    Mesh("Skirt", f, MeshShape::Cone(0.3f, 0.32f), Body, {0, 0.76f, 0});
    Mesh("Torso", f, MeshShape::Capsule(0.19f, 0.62f), Body, {0, 1.0f, 0});
    Mesh("ArmL", f, MeshShape::Capsule(0.07f, 0.56f), Skin, {-0.3f, 1.02f, 0}, {0, 0, -20});
    Mesh("ArmR", f, MeshShape::Capsule(0.07f, 0.56f), Skin, {0.3f, 1.02f, 0}, {0, 0, 20});
    Mesh("Head", f, MeshShape::Sphere(0.17f), Skin, {0, 1.47f, 0});
    Mesh("Hair", f, MeshShape::Sphere(0.18f), Hair, {0, 1.52f, 0.04f});
    Mesh("Tail", f, MeshShape::Capsule(0.07f, 0.3f), Hair, {0, 1.42f, 0.2f}, {30, 0, 0});
    figure->AddComponent<BlobShadow>()->size = 0.9f;

    GameObject* fx = GameObject::Create("Sparkles");
    fx->GetTransform().SetPosition({-1.2f, 1.8f, 2});
    auto* pe = fx->AddComponent<ParticleEffect>();
    pe->seed = 7;
    ParticleEmitter e;
    e.looping = true;
    e.rateOverTime = 40;
    e.startSpeedMin = 0.5f;
    e.startSpeedMax = 1.5f;
    e.startSizeMin = 0.08f;
    e.startSizeMax = 0.16f;
    e.startLifetimeMin = e.startLifetimeMax = 1.2f;
    e.startColor = Color(1.0f, 0.95f, 0.55f, 1);
    e.shape = ParticleEmitter::Shape::Sphere;
    e.radius = 0.3f;
    pe->emitters.push_back(e);
    pe->Play();

    Engine::Current().GetSystem<UISystem>();
    Canvas* canvas = Canvas::Create("HUD");
    Transform* root = &canvas->GetGameObject().GetTransform();
    // Coin counter pill, top right.
    RectTransform* pill = UiRect("CoinPill", root, {1, 1}, {-190, -110}, {300, 100});
    auto* pillImg = pill->GetGameObject().AddComponent<Image>();
    pillImg->sprite = "panel_rounded";
    pillImg->cornerRadius = 50;
    pillImg->color = Color(0.16f, 0.18f, 0.36f, 0.55f);
    RectTransform* coin = UiRect("Coin", &pill->GetGameObject().GetTransform(), {0, 0.5f}, {50, 0}, {84, 84});
    coinImage = coin->GetGameObject().AddComponent<Image>();
    coinImage->sprite = "coin";
    RectTransform* coins = UiRect("Coins", &pill->GetGameObject().GetTransform(), {0.5f, 0.5f}, {40, 0}, {190, 90});
    auto* coinText = coins->GetGameObject().AddComponent<Text>();
    coinText->text = "1250";
    coinText->fontSize = 58;
    coinText->bold = true;

    // The bottom panel: shadow, panel, display title and a play button.
    RectTransform* shadow = UiRect("PanelShadow", root, {0.5f, 0}, {0, 342}, {880, 440});
    auto* sh = shadow->GetGameObject().AddComponent<Image>();
    sh->sprite = "panel_rounded";
    sh->cornerRadius = 60;
    sh->color = Color(0.1f, 0.08f, 0.3f, 0.25f);
    panel = UiRect("Panel", root, {0.5f, 0}, {0, 360}, {880, 440});
    auto* pi = panel->GetGameObject().AddComponent<Image>();
    pi->sprite = "panel_rounded";
    pi->cornerRadius = 60;
    pi->color = Panel;
    Transform* pt = &panel->GetGameObject().GetTransform();
    title = UiRect("Title", pt, {0.5f, 1}, {0, -110}, {800, 140});
    auto* tt = title->GetGameObject().AddComponent<Text>();
    tt->text = "LEVEL 3";
    tt->fontSize = 110;
    tt->bold = true;
    tt->outlineWidth = 9;
    tt->outlineColor = Color(0.22f, 0.14f, 0.48f, 1);
    RectTransform* button = UiRect("Play", pt, {0.5f, 0}, {0, 120}, {520, 150});
    auto* bi = button->GetGameObject().AddComponent<Image>();
    bi->sprite = "panel_rounded";
    bi->cornerRadius = 75;
    bi->color = Color(0.36f, 0.84f, 0.46f, 1);
    RectTransform* bl = UiRect("PlayLabel", &button->GetGameObject().GetTransform(), {0.5f, 0.5f}, {40, 4}, {400, 130});
    auto* bt = bl->GetGameObject().AddComponent<Text>();
    bt->text = "PLAY";
    bt->fontSize = 80;
    bt->bold = true;
    bt->outlineWidth = 6;
    bt->outlineColor = Color(0.12f, 0.45f, 0.22f, 1);
    RectTransform* icon = UiRect("PlayIcon", &button->GetGameObject().GetTransform(), {0, 0.5f}, {110, 0}, {90, 90});
    icon->GetGameObject().AddComponent<Image>()->sprite = "video";
  }

  // dt 0 holds the sparkles still, for pictures compared pixel by pixel.
  Picture Frames(int n, float dt = 1.0f / 60.0f) {
    for (int i = 0; i < n; ++i) {
      Engine::Current().Step(dt);
      renderer->Render(window.DrawableWidth(), window.DrawableHeight());
      if (i + 1 < n) window.SwapBuffers();
    }
    Picture p;
    renderer->ReadPixels(p.px, p.w, p.h);
    return p;
  }

  Window window;
  std::unique_ptr<Renderer> renderer;
  Camera* cam = nullptr;
  GameObject* figure = nullptr;
  RectTransform* panel = nullptr;
  RectTransform* title = nullptr;
  Image* coinImage = nullptr;
};

TEST_F(RenderSmokeTest, SceneAndHudLandInThePicture) {
  Engine engine;
  BuildScene();
  Picture p = Frames(4);
  ASSERT_EQ(p.w, W);
  ASSERT_EQ(p.h, H);

  const std::string path = std::string(TUMBLORA_BIN_DIR) + "/render_smoke.png";
  ASSERT_TRUE(renderer->Screenshot(path));
  Picture file;
  ASSERT_TRUE(PngFile::Read(path, file.w, file.h, file.px));
  ASSERT_EQ(file.w, W);
  ASSERT_EQ(file.h, H);
  EXPECT_EQ(file.px, p.px) << "the PNG must hold exactly the back buffer";

  // The top left is open sky (the coin pill sits top right).
  for (int y : {4, 40, 90})
    for (int x : {4, 120, 260}) EXPECT_LE(Distance(file.At(x, y), Sky), 6) << x << "," << y;

  // The figure's torso is drawn in its body colour, well apart from the sky.
  Pixel torso = file.AtViewport(cam->WorldToViewportPoint({0, 1.0f, -0.19f}));
  EXPECT_GT(Distance(torso, Sky), 120);
  EXPECT_GT(torso.r, torso.g + 40) << "pink body";

  // Left stays left: the box at -X shows on the left half, the cone at +X on the right half.
  Vector3 left = cam->WorldToViewportPoint({-2.4f, 0.5f, 2.5f});
  Vector3 right = cam->WorldToViewportPoint({2.4f, 0.4f, 2.7f});
  EXPECT_LT(left.x, 0.5f);
  EXPECT_GT(right.x, 0.5f);
  Pixel l = file.AtViewport(left), r = file.AtViewport(right);
  EXPECT_GT(l.b, l.g + 40) << "purple box on the left";
  EXPECT_GT(r.g, r.b + 80) << "yellow cone on the right";

  EXPECT_GT(renderer->LastStats().meshesDrawn, 15);
  EXPECT_GT(renderer->LastStats().shadows, 0);
  EXPECT_GT(renderer->LastStats().particles, 0);

  // The panel shows its colour away from its text.
  Rect pr = panel->ScreenRect();
  Pixel inPanel = file.At(static_cast<int>(pr.x + 40), H - 1 - static_cast<int>(pr.y + pr.height * 0.5f));
  EXPECT_LE(Distance(inPanel, Panel), 12);
  // Its corners are rounded: the very corner pixel is the scene behind, not the panel.
  Pixel corner = file.At(static_cast<int>(pr.x + 1), H - 1 - static_cast<int>(pr.YMax() - 1));
  EXPECT_GT(Distance(corner, Panel), 40);

  // The title has light fill pixels and dark outline pixels inside its rect.
  Rect tr = title->ScreenRect();
  int fillPx = 0, outlinePx = 0;
  for (int y = static_cast<int>(tr.y); y < static_cast<int>(tr.YMax()); ++y)
    for (int x = static_cast<int>(tr.x); x < static_cast<int>(tr.XMax()); ++x) {
      Pixel q = file.At(x, H - 1 - y);
      if (Brightness(q) > 720) ++fillPx;
      if (Brightness(q) < 300) ++outlinePx;
    }
  EXPECT_GT(fillPx, 400);
  EXPECT_GT(outlinePx, 200);

  // The coin icon is gold at its centre.
  Rect cr = coinImage->GetGameObject().GetComponent<RectTransform>()->ScreenRect();
  Pixel gold = file.At(static_cast<int>(cr.Center().x - cr.width * 0.3f), H - 1 - static_cast<int>(cr.Center().y));
  EXPECT_GT(gold.r, 200);
  EXPECT_GT(gold.g, 140);
  EXPECT_LT(gold.b, 110);
}

TEST_F(RenderSmokeTest, ReadyingTheShadersBeforehandChangesNoPixelOfTheFrame) {
  Engine engine;
  BuildScene();
  Engine::Current().Step(1.0f / 60.0f);
  const int w = window.DrawableWidth(), h = window.DrawableHeight();
  // The frame from a renderer that never readied anything...
  Renderer cold;
  ASSERT_TRUE(cold.Init()) << cold.Error();
  cold.Render(w, h);
  Picture before;
  cold.ReadPixels(before.px, before.w, before.h);
  // ...and from one that readied every shader first, into the same framebuffer: nothing of the
  // warm-up's draws or its GL state may show.
  int calls = 1;
  while (!renderer->WarmUp(0.0) && calls < 200) ++calls;
  EXPECT_TRUE(renderer->WarmUp(0.0)) << "every shader is ready";
  EXPECT_GT(calls, 30) << "with no time to spare, one shader per call";
  renderer->Render(w, h);
  Picture after;
  renderer->ReadPixels(after.px, after.w, after.h);
  ASSERT_EQ(after.px.size(), before.px.size());
  EXPECT_TRUE(after.px == before.px);
  EXPECT_GT(renderer->LastStats().meshesDrawn, 15);
}

TEST_F(RenderSmokeTest, GlobalDimShadesModelsThatReceiveIt) {
  Engine engine;
  BuildScene();
  MeshRenderer* ball = figure->GetTransform().Find("Head")->GetGameObject().GetComponent<MeshRenderer>();
  ball->material.receivesDim = false;
  Vector3 torsoAt = cam->WorldToViewportPoint({0, 1.0f, -0.19f});
  Vector3 headAt = cam->WorldToViewportPoint({0, 1.47f, -0.17f});
  Picture before = Frames(2);

  ShaderGlobals::SetColor("_Global_DimColor", Color::Black());
  ShaderGlobals::SetFloat("_Global_Dim", 0.5f);
  Picture after = Frames(2);

  Pixel t0 = before.AtViewport(torsoAt), t1 = after.AtViewport(torsoAt);
  EXPECT_NEAR(t1.r, t0.r * 0.5, 6);
  EXPECT_NEAR(t1.g, t0.g * 0.5, 6);
  EXPECT_NEAR(t1.b, t0.b * 0.5, 6);
  // A material that does not receive the dim is left alone; so is the sky (the camera's colour).
  EXPECT_LE(Distance(after.AtViewport(headAt), before.AtViewport(headAt)), 3);
  EXPECT_LE(Distance(after.At(10, 10), before.At(10, 10)), 1);

  // Full dim towards a colour lands on that colour.
  ShaderGlobals::SetColor("_Global_DimColor", Color(0.2f, 0.1f, 0.4f));
  ShaderGlobals::SetFloat("_Global_Dim", 1.0f);
  Picture full = Frames(1);
  EXPECT_LE(Distance(full.AtViewport(torsoAt), Color(0.2f, 0.1f, 0.4f)), 6);
}

TEST_F(RenderSmokeTest, FogHidesFarObjectsInTheFogColour) {
  Engine engine;
  GameObject* camGo = GameObject::Create("Cam");
  cam = camGo->AddComponent<Camera>();
  cam->backgroundColor = Color(0.1f, 0.1f, 0.1f);
  RenderSettings::fog = true;
  RenderSettings::fogColor = Color(0.9f, 0.6f, 0.3f);
  RenderSettings::fogStartDistance = 10;
  RenderSettings::fogEndDistance = 50;
  // Unlit so the colour is exact: a near red quad on the left, a far one on the right.
  MeshRenderer* nearQuad = Mesh("Near", nullptr, MeshShape::Quad(1.2f, 1.2f), Color(1, 0, 0), {-0.8f, 0, 5});
  MeshRenderer* farQuad = Mesh("Far", nullptr, MeshShape::Quad(80, 80), Color(1, 0, 0), {40, 0, 80});
  nearQuad->material.unlit = farQuad->material.unlit = true;
  Picture p = Frames(1);
  EXPECT_LE(Distance(p.AtViewport(cam->WorldToViewportPoint({-0.8f, 0, 5})), Color(1, 0, 0)), 3);
  EXPECT_LE(Distance(p.AtViewport(cam->WorldToViewportPoint({20, 0, 80})), RenderSettings::fogColor), 3);
  EXPECT_LE(Distance(p.At(W / 4, 5), cam->backgroundColor), 3) << "the quads leave the top to the background";
}

// A plain mesh's bands carry its colour and the lift, and a plain flat face gets its whole colour
// per vertex (it is linear over the face); a patterned mesh works its colour out per pixel. With a
// pattern that shows nothing the two must give the same picture: bands, rim (strong on ground seen
// edge-on), the global dim's lift and fog alike, round shapes and flat ones.
TEST_F(RenderSmokeTest, APlainMeshLooksAsOneWithAnInvisiblePattern) {
  Engine engine;
  GameObject* camGo = GameObject::Create("Cam");
  camGo->GetTransform().SetPosition({0, 1.5f, -4});
  camGo->GetTransform().SetEulerAngles({8, 0, 0});
  cam = camGo->AddComponent<Camera>();
  cam->backgroundColor = Sky;
  GameObject* sun = GameObject::Create("Sun");
  sun->GetTransform().SetEulerAngles({50, -30, 0});
  sun->AddComponent<Light>();
  RenderSettings::fog = true;
  RenderSettings::fogColor = Color(0.8f, 0.85f, 0.95f);
  RenderSettings::fogStartDistance = 20;
  RenderSettings::fogEndDistance = 90;
  ShaderGlobals::SetColor("_Global_DimColor", Color(0.2f, 0.1f, 0.3f));
  ShaderGlobals::SetFloat("_Global_Dim", 0.3f);
  std::vector<MeshRenderer*> meshes = {
      Mesh("Ground", nullptr, MeshShape::Box({60, 1, 160}), Ground, {0, -0.5f, 70}),
      Mesh("Crate", nullptr, MeshShape::Box({1, 1, 1}), LeftMarker, {-1, 0.5f, 3}, {10, 35, 0}),
      Mesh("Slab", nullptr, MeshShape::Box({2, 0.3f, 1}), RightMarker, {1.4f, 0.8f, 5}, {-20, -15, 30}),
      Mesh("Sheet", nullptr, MeshShape::Plane(3, 3), Track, {0, 2.2f, 12}, {-60, 0, 0}),
      Mesh("Ball", nullptr, MeshShape::Sphere(0.6f), Body, {0.2f, 1.0f, 4}),
      Mesh("Limb", nullptr, MeshShape::Capsule(0.25f, 1.4f), Skin, {-1.8f, 1.2f, 6}, {0, 0, 40}),
      Mesh("Lamp", nullptr, MeshShape::Sphere(0.4f), RightMarker, {1.8f, 1.8f, 7}),
  };
  meshes[1]->material.unlit = true;
  meshes.back()->material.emissive = true;
  Picture plain = Frames(2, 0);
  for (MeshRenderer* mr : meshes) {
    mr->material.pattern = MaterialPattern::Gradient;
    mr->material.patternColor = Color(1, 0, 0, 0);
  }
  Picture patterned = Frames(1, 0);
  int wrong = 0, lit = 0;
  for (int y = 0; y < H; y += 2)
    for (int x = 0; x < W; x += 2) {
      const Pixel a = plain.At(x, y), b = patterned.At(x, y);
      if (Distance(a, Sky) > 30) ++lit;
      if (std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)}) > 1 && wrong++ < 5)
        ADD_FAILURE() << "at " << x << "," << y << ": plain " << a.r << " " << a.g << " " << a.b << ", patterned " << b.r
                      << " " << b.g << " " << b.b;
    }
  EXPECT_EQ(wrong, 0);
  EXPECT_GT(lit, W * H / 12) << "the faces fill much of the picture";
}

TEST_F(RenderSmokeTest, UiMasksFadesAndFills) {
  Engine engine;
  GameObject::Create("Cam")->AddComponent<Camera>()->backgroundColor = Color::Black();
  Engine::Current().GetSystem<UISystem>();
  Canvas* canvas = Canvas::Create("UI");
  Transform* root = &canvas->GetGameObject().GetTransform();
  // A mask 400 wide holding a child twice as wide: only the part inside shows.
  RectTransform* mask = UiRect("Mask", root, {0.5f, 0.75f}, {0, 0}, {400, 200});
  mask->GetGameObject().AddComponent<RectMask>();
  AddImage(UiRect("Wide", &mask->GetGameObject().GetTransform(), {0.5f, 0.5f}, {0, 0}, {800, 100}), "", Color(0, 1, 0, 1));
  // A white square at half group alpha over black reads as mid grey.
  RectTransform* faded = UiRect("Faded", root, {0.25f, 0.4f}, {0, 0}, {200, 200});
  faded->GetGameObject().AddComponent<CanvasGroup>()->alpha = 0.5f;
  AddImage(faded, "", Color::White());
  // A bar filled to 30% from the left.
  Image* bar = AddImage(UiRect("Bar", root, {0.5f, 0.2f}, {0, 0}, {600, 60}), "", Color(1, 0, 0, 1));
  bar->fillMethod = Image::FillMethod::Horizontal;
  bar->fillAmount = 0.3f;
  // A countdown ring a quarter full: clockwise from the top, so only the upper right quarter shows.
  Image* radial = AddImage(UiRect("Radial", root, {0.5f, 0.4f}, {0, 0}, {160, 160}), "", Color(1, 1, 0, 1));
  radial->fillMethod = Image::FillMethod::Radial360;
  radial->fillAmount = 0.25f;
  // A disc: round, so its bounding square's corner stays clear.
  AddImage(UiRect("Disc", root, {0.75f, 0.4f}, {0, 0}, {200, 200}), "circle", Color(0, 0, 1, 1));

  Picture p = Frames(2);
  ASSERT_TRUE(renderer->Screenshot(std::string(TUMBLORA_BIN_DIR) + "/render_ui.png"));
  auto px = [&](float vx, float vy) { return p.AtViewport({vx, vy, 0}); };
  // Screen 540 x 960 is half the reference: the mask spans 200 px around x = 270.
  EXPECT_LE(Distance(px(0.5f, 0.75f), Color(0, 1, 0)), 3);
  EXPECT_LE(Distance(px(0.5f + 90.0f / 540, 0.75f), Color(0, 1, 0)), 3) << "inside the mask";
  EXPECT_LE(Distance(px(0.5f + 120.0f / 540, 0.75f), Color::Black()), 3) << "outside the mask";
  Pixel grey = px(0.25f, 0.4f);
  EXPECT_NEAR(grey.r, 128, 4);
  EXPECT_NEAR(grey.g, 128, 4);
  // The bar spans 300 px from x = 120: filled to x = 210.
  EXPECT_LE(Distance(p.At(130, H - 1 - static_cast<int>(0.2f * H)), Color(1, 0, 0)), 3);
  EXPECT_LE(Distance(p.At(200, H - 1 - static_cast<int>(0.2f * H)), Color(1, 0, 0)), 3);
  EXPECT_LE(Distance(p.At(230, H - 1 - static_cast<int>(0.2f * H)), Color::Black()), 3);
  // Radial fill centred at (270, 576 from the top), 80 px across.
  const int ry = H - 1 - static_cast<int>(0.4f * H);
  EXPECT_LE(Distance(p.At(270 + 20, ry - 20), Color(1, 1, 0)), 3) << "upper right quarter";
  EXPECT_LE(Distance(p.At(270 - 20, ry - 20), Color::Black()), 3) << "upper left stays empty";
  EXPECT_LE(Distance(p.At(270 + 20, ry + 20), Color::Black()), 3) << "lower right stays empty";
  EXPECT_LE(Distance(px(0.75f, 0.4f), Color(0, 0, 1)), 3);
  EXPECT_LE(Distance(p.At(405 - 48, H - 1 - static_cast<int>(0.4f * H) - 48), Color::Black()), 3)
      << "corner of the disc's square";
}

// Opaque panels are written to the depth buffer before the 3D view, so the pixels they hide are
// never shaded: what they hide must be all that changes, and what is drawn after them must show.
TEST_F(RenderSmokeTest, OpaqueUiHidesWhatIsUnderItAndNothingElse) {
  Engine engine;
  BuildScene();
  Transform* root = &Canvas::Create("Cover")->GetGameObject().GetTransform();
  // Under the cover (drawn before it), the cover, and a badge over it (drawn after it).
  const Color under{1, 0, 0, 1}, cover{0.2f, 0.1f, 0.5f, 1}, badge{1, 1, 0, 1};
  Image* below = AddImage(UiRect("Under", root, {0.5f, 0.1f}, {0, 0}, {600, 100}), "", under);
  RectTransform* coverRect = UiRect("Cover", root, {0.5f, 0}, {0, 400}, {2000, 800});
  Image* coverImage = AddImage(coverRect, "", cover);
  AddImage(UiRect("Badge", &coverRect->GetGameObject().GetTransform(), {0.5f, 0.5f}, {0, 0}, {200, 200}), "", badge);
  below->GetGameObject().SetActive(false);
  coverImage->GetGameObject().SetActive(false);
  Picture open = Frames(3);

  below->GetGameObject().SetActive(true);
  coverImage->GetGameObject().SetActive(true);
  Picture covered = Frames(1);
  // The cover spans the lower 400 px: the scene above it is the same to the pixel, up to the row
  // just over its edge, though the 3D view is now scissored to the rows it leaves open (right half,
  // away from the sparkles).
  for (int y : {10, 200, 400, H - 400 - 3, H - 400 - 1})
    for (int x : {300, 400, 530}) EXPECT_LE(Distance(covered.At(x, y), open.At(x, y)), 0) << x << "," << y;
  EXPECT_LE(Distance(covered.At(60, H - 20), cover), 3) << "the cover";
  const int underY = H - 1 - static_cast<int>(0.1f * H);
  EXPECT_LE(Distance(covered.At(150, underY), cover), 3) << "the item under it stays hidden";
  EXPECT_LE(Distance(covered.At(270, H - 200), badge), 3) << "the item over it shows";
  EXPECT_GT(renderer->LastStats().meshesDrawn, 15);

  // See-through, it hides nothing.
  coverImage->color = Color(cover.r, cover.g, cover.b, 0.5f);
  Picture halfway = Frames(1);
  EXPECT_LE(Distance(halfway.At(150, underY), Color::Lerp(under, cover, 0.5f)), 6) << "the red item shows through";

  // Over the whole screen nothing behind it is drawn, and all of it is the cover.
  coverImage->color = cover;
  coverRect->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  coverRect->SetAnchoredPosition({0, 0});
  coverRect->SetSize({2 * W, 2 * H});  // the reference is twice the window
  Picture all = Frames(1);
  EXPECT_EQ(renderer->LastStats().meshesDrawn, 0);
  for (int y : {0, H / 3, H - 1})
    for (int x : {0, W - 1}) EXPECT_LE(Distance(all.At(x, y), cover), 3) << x << "," << y;
  EXPECT_LE(Distance(all.At(150, underY), cover), 3);
  EXPECT_LE(Distance(all.At(W / 2, H / 2), badge), 3);

  // With rounded corners the arcs let the scene through again: the corner is the sky.
  coverImage->sprite = "panel_rounded";
  coverImage->cornerRadius = 200;
  Picture rounded = Frames(1);
  EXPECT_GT(renderer->LastStats().meshesDrawn, 15);
  EXPECT_LE(Distance(rounded.At(1, 1), open.At(1, 1)), 0);
  EXPECT_LE(Distance(rounded.At(W / 2, H / 3), cover), 3);
}

TEST_F(RenderSmokeTest, ASeeThroughRectUnderAPanelIsDrawnAllRoundIt) {
  // The glass is drawn less the panel's inside: what is left of it must still be all there. Both sit
  // in the right half, away from the sparkles.
  Engine engine;
  BuildScene();
  Transform* root = &Canvas::Create("Glass")->GetGameObject().GetTransform();
  const Color panel{0.9f, 0.8f, 0.1f, 1};
  // Glass x 275..525, y 355..605 from the top, corners of 20 px; panel x 360..460, y 440..540.
  Image* glass = AddImage(UiRect("Glass", root, {0.5f, 0.5f}, {260, 0}, {500, 500}), "panel_rounded", Color(0, 0.6f, 0.3f, 0.5f));
  glass->cornerRadius = 40;
  Image* cover = AddImage(UiRect("Panel", root, {0.5f, 0.5f}, {280, -20}, {200, 200}), "", panel);
  cover->GetGameObject().SetActive(false);
  Picture alone = Frames(3);
  cover->GetGameObject().SetActive(true);
  Picture covered = Frames(1);
  // Above, below, left and right of the panel, inside the glass's corners and just outside one, and a
  // pixel or two off the panel's edge.
  const int around[][2] = {{410, 380}, {410, 580}, {300, 490}, {500, 490}, {282, 362}, {518, 598}, {276, 356}, {358, 490}, {410, 437}};
  for (const auto& p : around)
    EXPECT_LE(Distance(covered.At(p[0], p[1]), alone.At(p[0], p[1])), 1) << p[0] << "," << p[1];
  EXPECT_GT(Distance(alone.At(282, 362), alone.At(276, 356)), 20) << "one inside the glass's corner, one outside";
  EXPECT_LE(Distance(covered.At(410, 490), panel), 3);
}

TEST(UiOpenRows, FullWidthInsidesCloseRowsFromTheBottomAndTheTop) {
  const Vector2 screen{540, 960};
  using Inside = UiRenderer::Inside;
  const Rect wide(0, 0, 540, 0);
  auto band = [&](float y0, float y1) { return Inside{0, Rect(wide.x, y0, wide.width, y1 - y0)}; };
  struct Case {
    const char* what;
    std::vector<Inside> insides;
    int y0, y1;
  };
  const Case cases[] = {
      {"nothing", {}, 0, 960},
      {"a banner", {band(0, 66)}, 66, 960},
      {"a banner ending mid-row keeps that row", {band(0, 66.5f)}, 66, 960},
      {"a top bar", {band(900, 960)}, 0, 900},
      {"a top bar starting mid-row keeps that row", {band(900.4f, 960)}, 0, 901},
      {"two bands stacked, listed top first", {band(60, 120), band(0, 66)}, 120, 960},
      {"a gap stops the band", {band(0, 66), band(70, 120)}, 66, 960},
      {"a band in the middle closes nothing", {band(400, 500)}, 0, 960},
      {"short of the right edge closes nothing", {Inside{0, Rect(0, 0, 539, 66)}}, 0, 960},
      {"bottom and top meet", {band(0, 500), band(480, 960)}, 0, 0},
      {"the whole screen", {Inside{3, Rect(-10, -10, 600, 1000)}}, 0, 0},
  };
  for (const Case& c : cases) {
    const UiRenderer::OpenRows open = UiRenderer::OpenRowsBetween(c.insides, screen);
    if (c.y1 <= c.y0) {
      EXPECT_TRUE(open.Empty()) << c.what;
      continue;
    }
    EXPECT_EQ(open.y0, c.y0) << c.what;
    EXPECT_EQ(open.y1, c.y1) << c.what;
  }
}

TEST(UiVeil, FoldedVeilsSeeAColourAsBlendingThemInTurnWould) {
  auto blend = [](Color p, Color c) { return Color::Lerp(p, c, c.a); };
  const Color dark{0.12f, 0.08f, 0.2f, 0.6f}, light{1.0f, 0.9f, 0.7f, 0.25f}, clear{0.3f, 0.5f, 0.9f, 0.0f};
  struct Case {
    const char* what;
    std::vector<Color> veils;  // in drawing order
  };
  const Case cases[] = {
      {"none", {}}, {"one dim", {dark}}, {"a dim under a light veil", {dark, light}},
      {"a light veil under a dim", {light, dark}}, {"a clear one changes nothing", {clear, dark}},
  };
  for (const Case& c : cases)
    for (const Color& p : {Color(0.56f, 0.80f, 0.96f, 1), Color(1, 1, 1, 1), Color(0, 0, 0, 1)}) {
      Veil folded;
      Color blended = p;
      for (const Color& v : c.veils) {
        folded = folded.Then(Veil::Of(v));
        blended = blend(blended, v);
      }
      const Color seen = folded.Apply(p);
      EXPECT_NEAR(seen.r, blended.r, 1e-5f) << c.what;
      EXPECT_NEAR(seen.g, blended.g, 1e-5f) << c.what;
      EXPECT_NEAR(seen.b, blended.b, 1e-5f) << c.what;
    }
}

// A see-through rect over all that the items under it show is not drawn: everything under it is
// drawn in the colours it would leave. The picture must be the one blending it would give, the 3D
// view (sky, lit and fogged meshes, shadow, sparkles) and the HUD under it alike, and the rect must
// be drawn as it is where something under it would show beside it.
TEST_F(RenderSmokeTest, ASeeThroughScreenDimGivesThePictureBlendingItWould) {
  // A layer over the picture: rows [y0, y1) from the bottom, columns [x0, x1); straight colour.
  struct Layer {
    int x0, y0, x1, y1;
    Color color;
  };
  const Layer screen{0, 0, W, H, Color(0.12f, 0.08f, 0.2f, 0.6f)};
  const Layer banner{0, 0, W, 66, Color(0.1f, 0.1f, 0.14f, 1)};
  const Layer badge{200, 400, 340, 540, Color(1.0f, 0.85f, 0.2f, 1)};
  struct Case {
    const char* what;
    std::vector<Layer> layers;  // in drawing order, all over the HUD
    int veils;                  // how many of them are folded
  };
  const Case cases[] = {
      {"over the whole screen", {screen}, 1},
      {"short of the top, the rows over it open", {Layer{0, 0, W, H - 100, screen.color}}, 0},
      {"down to a full-width banner over it", {Layer{0, 66, W, H, screen.color}, banner}, 1},
      {"two dims, a badge between them",
       {Layer{0, 0, W, H, Color(1, 1, 1, 0.3f)}, badge, Layer{0, 0, W, H, Color(0.2f, 0, 0.3f, 0.45f)}}, 2},
      {"a tinted one, not black", {Layer{0, 0, W, H, Color(0.9f, 0.4f, 0.1f, 0.35f)}}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Engine engine;
    BuildScene();
    RenderSettings::fog = true;  // the far ground in the fog colour
    Transform* root = &Canvas::Create("Popup")->GetGameObject().GetTransform();
    std::vector<GameObject*> shown;
    for (const Layer& l : c.layers) {
      // The reference is twice the window.
      RectTransform* rt = UiRect("Layer", root, {0, 0}, {float(l.x0 + l.x1), float(l.y0 + l.y1)},
                                 {2.0f * float(l.x1 - l.x0), 2.0f * float(l.y1 - l.y0)});
      AddImage(rt, "", l.color);
      rt->GetGameObject().SetActive(false);
      shown.push_back(&rt->GetGameObject());
    }
    Frames(3);
    const Picture under = Frames(1, 0);
    EXPECT_EQ(renderer->LastStats().veils, 0);
    EXPECT_GT(renderer->LastStats().particles, 0);
    for (GameObject* go : shown) go->SetActive(true);
    const Picture seen = Frames(1, 0);
    EXPECT_EQ(renderer->LastStats().veils, c.veils);
    EXPECT_GT(renderer->LastStats().meshesDrawn, 15);

    int compared = 0, wrong = 0;
    for (int y = 0; y < H; y += 2)
      for (int x = 0; x < W; x += 2) {
        const int row = H - 1 - y;  // from the bottom
        bool nearEdge = false;
        Pixel p = under.At(x, y);
        float r = static_cast<float>(p.r), g = static_cast<float>(p.g), b = static_cast<float>(p.b);
        for (const Layer& l : c.layers) {
          const bool edgeX = (l.x0 > 0 && std::abs(x - l.x0) <= 1) || (l.x1 < W && std::abs(x - l.x1) <= 1);
          const bool edgeY = (l.y0 > 0 && std::abs(row - l.y0) <= 1) || (l.y1 < H && std::abs(row - l.y1) <= 1);
          nearEdge |= edgeX || edgeY;
          if (x < l.x0 || x >= l.x1 || row < l.y0 || row >= l.y1) continue;
          const float a = l.color.a;
          r = r * (1 - a) + l.color.r * 255 * a;
          g = g * (1 - a) + l.color.g * 255 * a;
          b = b * (1 - a) + l.color.b * 255 * a;
        }
        if (nearEdge) continue;
        ++compared;
        const Pixel q = seen.At(x, y);
        const float worst = std::max({std::abs(q.r - r), std::abs(q.g - g), std::abs(q.b - b)});
        // Each blend of the stacked HUD rounds to whole steps, under the veil's colours or not.
        if (worst > 3.0f && wrong++ < 5)
          ADD_FAILURE() << "at " << x << "," << y << ": " << q.r << " " << q.g << " " << q.b << ", blending gives " << r
                        << " " << g << " " << b;
      }
    EXPECT_GT(compared, W * H / 5);
    EXPECT_EQ(wrong, 0);
  }
}

TEST_F(RenderSmokeTest, SwapLeavesNoFrameUndrawn) {
  // Offscreen the swap is no real swap: unless it finishes the frame, frames pile up undrawn in
  // the driver (memory grows every frame and frame times measure nothing).
  Engine engine;
  BuildScene();
  for (int i = 0; i < 3; ++i) {
    Engine::Current().Step(1.0f / 60.0f);
    renderer->Render(window.DrawableWidth(), window.DrawableHeight());
    GLsync fence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    window.SwapBuffers();
    GLenum state = glClientWaitSync(fence, 0, 0);  // no flush, no wait: just ask
    glDeleteSync(fence);
    EXPECT_TRUE(state == GL_ALREADY_SIGNALED || state == GL_CONDITION_SATISFIED) << "frame " << i << " still queued";
  }
}

TEST(RenderThreads, TheRasterisersThreadsRunOneToACore) {
  // llvmpipe makes a thread per core the context's thread may run on; left to the kernel, two of
  // them often queued on one core while another stood idle. Two cores, as on the CI machine.
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("LP_NUM_THREADS", "2", 1);
  cpu_set_t before, two;
  CPU_ZERO(&before);
  CPU_ZERO(&two);
  ASSERT_EQ(sched_getaffinity(0, sizeof before, &before), 0);
  for (int c = 0, n = 0; c < CPU_SETSIZE && n < 2; ++c)
    if (CPU_ISSET(c, &before)) CPU_SET(c, &two), ++n;
  if (CPU_COUNT(&two) < 2) GTEST_SKIP() << "needs two cores";
  ASSERT_EQ(sched_setaffinity(0, sizeof two, &two), 0);
  Window window;
  Window::Options o;
  o.width = 64;
  o.height = 64;
  o.hidden = true;
  const bool opened = window.Open(o);
  std::vector<int> cores;
  std::error_code ec;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", ec)) {
    std::ifstream in(task.path() / "comm");
    std::string name;
    if (!std::getline(in, name) || name.rfind("llvmpipe-", 0) != 0) continue;
    cpu_set_t set;
    CPU_ZERO(&set);
    // No early return before the window closes and this thread gets its cores back.
    const pid_t tid = static_cast<pid_t>(std::stol(task.path().filename().string()));
    if (sched_getaffinity(tid, sizeof set, &set) != 0) {
      ADD_FAILURE() << "no affinity for " << name;
      continue;
    }
    EXPECT_EQ(CPU_COUNT(&set), 1) << name;
    for (int c = 0; c < CPU_SETSIZE; ++c)
      if (CPU_ISSET(c, &set)) cores.push_back(c);
  }
  window.Close();
  sched_setaffinity(0, sizeof before, &before);
  ASSERT_TRUE(opened) << window.Error();
  ASSERT_EQ(cores.size(), 2u) << "a rasteriser thread per core";
  EXPECT_NE(cores[0], cores[1]);
  EXPECT_TRUE(CPU_ISSET(cores[0], &two) && CPU_ISSET(cores[1], &two));
}

TEST_F(RenderSmokeTest, ScreenshotToAMissingFolderFailsCleanly) {
  Engine engine;
  Frames(1);
  EXPECT_FALSE(renderer->Screenshot(std::string(TUMBLORA_BIN_DIR) + "/no/such/folder/shot.png"));
}

}  // namespace
