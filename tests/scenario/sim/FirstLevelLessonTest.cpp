// The first level's lesson on the real game: "HOLD TO FLIP" while she flies, "RELEASE TO LAND" once
// a release would land her, and neither prompt over the spot she is to land on.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/Bot.h"
#include "app/SimSession.h"
#include "cheer/CameraController.h"
#include "cheer/CheerRig.h"
#include "cheer/Cheerleader.h"
#include "cheer/UprightCue.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/LevelRoot.h"
#include "ui/TutorialUI.h"

namespace {

// The canvas' reference size; the prompts are laid out in it, anchored at its centre.
constexpr float kCanvasW = 1080.0f, kCanvasH = 1920.0f;

// Whether viewport point `p` lies inside the prompt's rect (in viewport units, 0..1).
bool Covers(const engine::RectTransform& prompt, const engine::Vector3& p) {
  const engine::Vector2 c = prompt.AnchoredPosition(), s = prompt.SizeDelta();
  const float x0 = 0.5f + (c.x - s.x / 2) / kCanvasW, x1 = 0.5f + (c.x + s.x / 2) / kCanvasW;
  const float y0 = 0.5f + (c.y - s.y / 2) / kCanvasH, y1 = 0.5f + (c.y + s.y / 2) / kCanvasH;
  return p.z > 0 && p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1;
}

const engine::RectTransform* Shown(const engine::Ref<engine::GameObject>& prompt) {
  const engine::GameObject* go = prompt.Get();
  return go && go->ActiveInHierarchy() ? go->GetComponent<engine::RectTransform>() : nullptr;
}

}  // namespace

TEST(FirstLevelLesson, HoldToFlipThenReleaseToLandAndNeitherCoversTheLandingSpot) {
  engine::Log::SetEcho(false);
  SimSession::Settings settings;
  settings.start = LevelStart{LevelType::Normal, 0};
  SimSession s(settings, nullptr);
  std::string error;
  ASSERT_TRUE(s.Start(&error)) << error;
  std::unique_ptr<Bot> bot = Bot::Make(Bot::Kind::Gold, 1);
  bot->perform = [](const PlayerAction& a) { Bot::Apply(a); };

  int holdFrames = 0, releaseFrames = 0, releaseWhileCueSaysNo = 0, covered = 0;
  bool holdBeforeRelease = false;
  for (int f = 0; f < 60 * 60; ++f) {
    s.Step(bot.get());
    Cheerleader* c = SimSession::Runner();
    LevelRoot* root = SimSession::ActiveRoot();
    if (c && c->isStacked()) break;
    TutorialUI* ui = TutorialUI::Current();
    if (!c || !root || !ui || !ui->IsShown() || c->rigState() != CheerRig::State::Flipping) continue;
    const engine::RectTransform* hold = Shown(ui->flipRequireOn);
    const engine::RectTransform* release = Shown(ui->flipRequireOff);
    EXPECT_FALSE(hold && release) << "frame " << f;
    if (hold) ++holdFrames;
    if (release) {
      ++releaseFrames;
      holdBeforeRelease = holdBeforeRelease || holdFrames > 0;
      const UprightCue* cue = c->GetGameObject().GetComponent<UprightCue>();
      if (!cue || !cue->releaseWouldLand) ++releaseWhileCueSaysNo;
    }
    const engine::Camera* cam = CameraController::Current() ? CameraController::Current()->cam.Get() : nullptr;
    ASSERT_NE(cam, nullptr);
    const engine::Vector3 spot = cam->WorldToViewportPoint(root->GetCurrentStackPosition());
    for (const engine::RectTransform* shown : {hold, release})
      if (shown && Covers(*shown, spot)) ++covered;
  }
  const Cheerleader* c = SimSession::Runner();
  ASSERT_NE(c, nullptr);
  EXPECT_TRUE(c->isStacked());
  EXPECT_GT(holdFrames, 30);
  EXPECT_GT(releaseFrames, 0);
  EXPECT_TRUE(holdBeforeRelease);
  EXPECT_EQ(releaseWhileCueSaysNo, 0);
  EXPECT_EQ(covered, 0);
  ASSERT_NE(TutorialUI::Current(), nullptr);
  const auto* text = TutorialUI::Current()->flipRequireOff.Get()->GetComponent<engine::Text>();
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->text, "RELEASE TO LAND");
  engine::Log::SetEcho(true);
}
