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
#include "cheer/LandingFeedbackConfig.h"
#include "cheer/UprightCue.h"
#include "engine/render/MeshRenderer.h"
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
  // Position is an offset from the canvas centre and size is the full extent, hence the 0.5 and
  // the halves. A prompt at (0, -480) sized 540 by 192 spans x 0.25 to 0.75 and y 0.2 to 0.3.
  const engine::Vector2 c = prompt.AnchoredPosition(), s = prompt.SizeDelta();
  const float x0 = 0.5f + (c.x - s.x / 2) / kCanvasW, x1 = 0.5f + (c.x + s.x / 2) / kCanvasW;
  const float y0 = 0.5f + (c.y - s.y / 2) / kCanvasH, y1 = 0.5f + (c.y + s.y / 2) / kCanvasH;
  // A point behind the camera has no place on the screen, so it is never covered; points on the
  // edge count as covered.
  return p.z > 0 && p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1;
}

// Gives the prompt's rect only while the prompt is really visible. Null stands for a missing
// object, one hidden by itself or by a parent, or one without a rect, so callers can use the
// pointer as a yes or no.
const engine::RectTransform* Shown(const engine::Ref<engine::GameObject>& prompt) {
  const engine::GameObject* go = prompt.Get();
  return go && go->ActiveInHierarchy() ? go->GetComponent<engine::RectTransform>() : nullptr;
}

// A fresh game at a normal level, played by the gold bot.
struct Played {
  // A constructor cannot use the ASSERT macros, so a failed start is left in `error`. Tests must
  // check that it is empty before touching the session.
  explicit Played(int levelIndex) {
    engine::Log::SetEcho(false);
    SimSession::Settings settings;
    settings.start = LevelStart{LevelType::Normal, levelIndex};
    session = std::make_unique<SimSession>(settings, nullptr);
    if (!session->Start(&error) && error.empty()) error = "no boot";
    bot = Bot::Make(Bot::Kind::Gold, 1);
    bot->perform = [](const PlayerAction& a) { Bot::Apply(a); };
  }
  ~Played() {
    // The session ends while the log echo is still off, so its shutdown stays quiet as well.
    session.reset();
    engine::Log::SetEcho(true);
  }
  std::unique_ptr<SimSession> session;
  std::unique_ptr<Bot> bot;
  std::string error;
};

}  // namespace

TEST(FirstLevelLesson, HoldToFlipThenReleaseToLandAndNeitherCoversTheLandingSpot) {
  Played game(0);
  ASSERT_TRUE(game.error.empty()) << game.error;
  SimSession& s = *game.session;
  Bot* bot = game.bot.get();

  int holdFrames = 0, releaseFrames = 0, releaseWhileCueSaysNo = 0, covered = 0;
  int ringFrames = 0, ringReadyFrames = 0, ringWrongColour = 0;
  bool holdBeforeRelease = false;
  // At most 3600 frames, one minute of play. Running out is not an error here; the isStacked check
  // after the loop catches it.
  for (int f = 0; f < 60 * 60; ++f) {
    s.Step(bot);
    Cheerleader* c = SimSession::Runner();
    LevelRoot* root = SimSession::ActiveRoot();
    if (c && c->isStacked()) break;
    TutorialUI* ui = TutorialUI::Current();
    // Only frames in free flight with the lesson on screen are counted, for the ring as well as
    // for the prompts.
    if (!c || !root || !ui || !ui->IsShown() || c->rigState() != CheerRig::State::Flipping) continue;
    const engine::RectTransform* hold = Shown(ui->flipRequireOn);
    const engine::RectTransform* release = Shown(ui->flipRequireOff);
    EXPECT_FALSE(hold && release) << "frame " << f;
    if (hold) ++holdFrames;
    const UprightCue* cue = c->GetGameObject().GetComponent<UprightCue>();
    ASSERT_NE(cue, nullptr);
    if (release) {
      ++releaseFrames;
      // The two prompts are never expected in one frame, so a hold count above zero here means the
      // hold prompt came in an earlier frame.
      holdBeforeRelease = holdBeforeRelease || holdFrames > 0;
      // Prompt and cue are both read after the same step, so even one frame of disagreement
      // between them is counted.
      if (!cue->releaseWouldLand) ++releaseWhileCueSaysNo;
    }
    // The ring round her shows the same answer in its colour while she flies free.
    if (cue->ringShown) {
      ++ringFrames;
      const auto* mr = cue->ring.Get()->GetComponent<engine::MeshRenderer>();
      // The expected colour comes from the same config the game uses, so retuning the colours does
      // not break the test.
      const engine::Color want = cue->releaseWouldLand ? LandingFeedbackConfig::Instance()->cueReadyColor
                                                       : LandingFeedbackConfig::Instance()->cueColor;
      if (!(mr->material.color == want)) ++ringWrongColour;
      if (cue->releaseWouldLand) ++ringReadyFrames;
    }
    const engine::Camera* cam = CameraController::Current() ? CameraController::Current()->cam.Get() : nullptr;
    ASSERT_NE(cam, nullptr);
    // Projected anew each frame, because the spot's place on the screen changes as the camera
    // moves.
    const engine::Vector3 spot = cam->WorldToViewportPoint(root->GetCurrentStackPosition());
    for (const engine::RectTransform* shown : {hold, release})
      if (shown && Covers(*shown, spot)) ++covered;
  }
  const Cheerleader* c = SimSession::Runner();
  ASSERT_NE(c, nullptr);
  EXPECT_TRUE(c->isStacked());
  // These minimums give the zero counts below their meaning: without prompt frames, "never wrong"
  // and "never covered" would hold for nothing.
  EXPECT_GT(holdFrames, 30);
  EXPECT_GT(releaseFrames, 0);
  EXPECT_TRUE(holdBeforeRelease);
  EXPECT_EQ(releaseWhileCueSaysNo, 0);
  EXPECT_EQ(covered, 0);
  EXPECT_GT(ringFrames, 60);
  EXPECT_GT(ringReadyFrames, 0);
  // Strictly fewer ready frames than ring frames means that the ring was seen in both colours.
  EXPECT_LT(ringReadyFrames, ringFrames);
  EXPECT_EQ(ringWrongColour, 0);
  ASSERT_NE(TutorialUI::Current(), nullptr);
  const auto* text = TutorialUI::Current()->flipRequireOff.Get()->GetComponent<engine::Text>();
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->text, "RELEASE TO LAND");
}

TEST(FirstLevelLesson, PastTheFirstLevelsTheRingStaysAwayAndThePromptWithIt) {
  Played game(3);
  ASSERT_TRUE(game.error.empty()) << game.error;
  SimSession& s = *game.session;
  Bot* bot = game.bot.get();
  int flyingFrames = 0, ringFrames = 0, promptFrames = 0, cueReadyFrames = 0;
  for (int f = 0; f < 60 * 60; ++f) {
    s.Step(bot);
    Cheerleader* c = SimSession::Runner();
    if (!c) continue;
    if (c->isStacked()) break;
    if (c->rigState() != CheerRig::State::Flipping) continue;
    ++flyingFrames;
    const UprightCue* cue = c->GetGameObject().GetComponent<UprightCue>();
    ASSERT_NE(cue, nullptr);
    // Checks the cue's flag and the ring object itself, so a ring left visible with its flag off
    // is still caught.
    if (cue->ringShown || (cue->ring.Get() && cue->ring.Get()->ActiveInHierarchy())) ++ringFrames;
    if (cue->releaseWouldLand) ++cueReadyFrames;  // still worked out, only not shown
    if (TutorialUI* ui = TutorialUI::Current(); ui && ui->IsShown()) ++promptFrames;
  }
  // At least two seconds of flight and one moment fit for landing are required, so the missing
  // ring and prompt cannot be explained by a flight that gave them no occasion to appear.
  EXPECT_GT(flyingFrames, 120);
  EXPECT_GT(cueReadyFrames, 0);
  EXPECT_EQ(ringFrames, 0);
  EXPECT_EQ(promptFrames, 0);
}
