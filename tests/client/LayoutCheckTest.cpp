// Every screen of the real client, opened as a player gets there, checked for texts and icons that
// run into each other: the drawn box of every visible text (measured with the game's font) and of
// every icon must not overlap another's, except where a screen stacks them by design — a label or
// an icon on its own button, the parts of one widget (siblings), or an element and its children.
// A popup (or the pause screen, or the win screen's countdown popup) lies over a dimmed screen by
// design: an element behind it counts only when it pokes out sideways past the popup's card.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/ScreenHook.h"
#include "app/sdl/ClientApp.h"
#include "client/CapturedClient.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/render/sdl/TextRasterizer.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "ui/PauseUI.h"
#include "ui/PopupBase.h"
#include "ui/RewardedInterstitialPopup.h"

namespace fs = std::filesystem;

namespace {

struct Box {
  std::string name;
  engine::Rect rect;  // screen pixels
  engine::GameObject* go;
};

bool IsIcon(const engine::Image& img) {
  const std::string& s = img.sprite;
  // The body of a control (a toggle's track, a button's face) counts like an icon.
  const engine::GameObject& go = img.GetGameObject();
  const bool control = go.GetComponent<engine::Button>() || (go.Parent() && go.Parent()->GetComponent<engine::Button>());
  if (control && img.color.a > 0.05f && s != "glow") return true;
  if (s.empty() || s == "panel_rounded" || s == "circle" || s == "ring" || s == "glow") return false;
  return engine::SpriteLibrary::Has(s);
}

std::string PathOf(const engine::GameObject* go) {
  std::string p;
  for (const engine::GameObject* g = go; g; g = g->Parent()) p = "/" + g->Name() + p;
  return p;
}

bool IsAncestor(const engine::GameObject* a, const engine::GameObject* b) {
  for (const engine::GameObject* g = b->Parent(); g; g = g->Parent())
    if (g == a) return true;
  return false;
}

const engine::GameObject* ButtonOf(const engine::GameObject* go) {
  for (const engine::GameObject* g = go; g; g = g->Parent())
    if (g->GetComponent<engine::Button>()) return g;
  return nullptr;
}

// The dialog layer an element belongs to (null for the screens under every dialog).
const engine::GameObject* LayerOf(const engine::GameObject* go) {
  for (const engine::GameObject* g = go; g; g = g->Parent())
    if (g->GetComponent<Corvane::PopupBase>() || g->GetComponent<RewardedInterstitialPopup>() ||
        g->GetComponent<PauseUI>())
      return g;
  return nullptr;
}

float Overlap(const engine::Rect& a, const engine::Rect& b, float& w, float& h) {
  w = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
  h = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
  return (w > 0 && h > 0) ? w * h : 0.0f;
}

// The drawn box of a text inside its rect: measured at the size it is drawn, placed by alignment.
bool TextBox(engine::TextRasterizer& raster, const engine::Text& t, engine::Rect& out) {
  const std::string plain = t.PlainText();
  if (plain.find_first_not_of(" \n") == std::string::npos) return false;
  auto* rt = t.GetGameObject().GetComponent<engine::RectTransform>();
  const engine::Rect r = rt->ScreenRect();
  const engine::Vector2 local = rt->Size();
  if (local.y <= 0 || r.height <= 0) return false;
  const float scale = r.height / local.y;
  engine::TextStyle style;
  style.pixelSize = std::max(1, static_cast<int>(t.fontSize * scale));
  style.bold = true;
  style.richText = false;
  style.wrapWidth = t.wrap ? static_cast<int>(r.width) : 0;
  int w = 0, h = 0;
  raster.Measure(plain, style, w, h);
  const float bw = std::min(static_cast<float>(w), r.width), bh = std::min(static_cast<float>(h), r.height);
  const float fx = engine::HorizontalFraction(t.alignment), fy = engine::VerticalFraction(t.alignment);
  out = {r.x + (r.width - bw) * fx, r.y + (r.height - bh) * fy, bw, bh};
  return bw > 0 && bh > 0;
}

std::vector<Box> VisibleBoxes(engine::TextRasterizer& raster) {
  std::vector<Box> out;
  for (engine::Text* t : engine::Engine::Current().FindObjectsOfType<engine::Text>(false)) {
    if (!t->GetGameObject().ActiveInHierarchy() || t->color.a < 0.05f) continue;
    if (engine::CanvasGroup::EffectiveAlpha(t->GetGameObject()) < 0.05f) continue;
    engine::Rect r;
    if (TextBox(raster, *t, r)) out.push_back({"text '" + t->PlainText() + "'", r, &t->GetGameObject()});
  }
  for (engine::Image* img : engine::Engine::Current().FindObjectsOfType<engine::Image>(false)) {
    if (!img->GetGameObject().ActiveInHierarchy() || img->color.a < 0.05f || !IsIcon(*img)) continue;
    if (engine::CanvasGroup::EffectiveAlpha(img->GetGameObject()) < 0.05f) continue;
    const engine::Rect r = img->GetGameObject().GetComponent<engine::RectTransform>()->ScreenRect();
    if (r.width < 2 || r.height < 2) continue;
    out.push_back({"icon " + img->sprite, r, &img->GetGameObject()});
  }
  return out;
}

// The card of a dialog layer (its "Card" element), or the whole layer when it has none.
engine::Rect CardOf(const engine::GameObject* layer) {
  for (engine::RectTransform* rt : layer->GetComponentsInChildren<engine::RectTransform>(false))
    if (rt->GetGameObject().Name() == "Card") return rt->ScreenRect();
  return layer->GetComponent<engine::RectTransform>()->ScreenRect();
}

std::vector<std::string> Overlaps(const std::vector<Box>& boxes) {
  std::vector<std::string> out;
  for (size_t i = 0; i < boxes.size(); ++i)
    for (size_t j = i + 1; j < boxes.size(); ++j) {
      const Box &a = boxes[i], &b = boxes[j];
      float w = 0, h = 0;
      // A few pixels of touching outlines do not count.
      if (Overlap(a.rect, b.rect, w, h) <= 0 || w < 4 || h < 4) continue;
      if (IsAncestor(a.go, b.go) || IsAncestor(b.go, a.go)) continue;
      if (a.go->Parent() == b.go->Parent()) continue;
      const engine::GameObject* ba = ButtonOf(a.go);
      if (ba && ba == ButtonOf(b.go)) continue;
      const engine::GameObject *la = LayerOf(a.go), *lb = LayerOf(b.go);
      if (la != lb) {
        const engine::GameObject* top = la ? la : lb;
        const Box& behind = la ? b : a;
        const engine::Rect card = CardOf(top);
        if (behind.rect.x >= card.x - 1 && behind.rect.x + behind.rect.width <= card.x + card.width + 1) continue;
        // Where the two meet lies on the card, which hides the one behind there.
        const float ix = std::max(a.rect.x, b.rect.x), iy = std::max(a.rect.y, b.rect.y);
        if (ix >= card.x - 1 && ix + w <= card.x + card.width + 1 && iy >= card.y - 1 && iy + h <= card.y + card.height + 1)
          continue;
      }
      std::ostringstream s;
      s << a.name << " " << PathOf(a.go) << " overlaps " << b.name << " " << PathOf(b.go) << " by " << w << "x" << h;
      out.push_back(s.str());
    }
  return out;
}

class LayoutCheck : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("LP_NUM_THREADS", "2", 0);
    char tmpl[] = "/tmp/tumblora-layout-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dataDir = tmpl;
    // The SDK's interstitials cover whole screens between them; the banner stays, since the screens
    // make room for it.
    std::ofstream(dataDir + "/ads.json") << R"({"interstitials": false})";
  }
  void TearDown() override {
    client.reset();
    std::error_code ec;
    fs::remove_all(dataDir, ec);
  }
  std::string dataDir;
  std::unique_ptr<ClientApp> client;
};

TEST_P(LayoutCheck, NoTextsOrIconsRunIntoEachOther) {
  client = OpenCapturedClient(dataDir);
  ASSERT_NE(client, nullptr);
  ScreenHook hook(GetParam());
  int n = 0;
  while (!hook.Step() && ++n < 6000) ASSERT_TRUE(client->Frame());
  ASSERT_LT(n, 6000) << "the screen never opened";
  // Long enough for every pop-in, the reward sequences and the offers to come up.
  for (int i = 0; i < 360; ++i) ASSERT_TRUE(client->Frame());
  engine::TextRasterizer raster;
  std::string error;
  ASSERT_TRUE(raster.Init(error)) << error;
  const std::vector<Box> boxes = VisibleBoxes(raster);
  EXPECT_GT(boxes.size(), 3u) << "nothing to check: the screen is empty";
  const std::vector<std::string> found = Overlaps(boxes);
  for (const std::string& f : found) ADD_FAILURE() << f;
}

INSTANTIATE_TEST_SUITE_P(Screens, LayoutCheck, ::testing::ValuesIn(ScreenHook::Names()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           std::string n = info.param;
                           for (char& c : n)
                             if (c == '-') c = '_';
                           return n;
                         });

}  // namespace
