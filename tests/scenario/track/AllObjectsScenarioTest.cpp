// Every track object in one run: a trampoline, a swing bar, a cannon, a zipline and a slide in a
// row, flown by the bot as a player would, on three plays of the same track from a data folder.
#include <set>
#include <string>

#include "TrackLevelScenario.h"
#include "cheer/CheerRig.h"
#include "engine/core/GameObject.h"

TEST_F(TrackLevelScenario, TheBotTakesEveryObjectInARowAndStacksHer) {
  Start({"TrackTest_All", "TrackTest_All", "TrackTest_All"}, Bot::Kind::Gold, true);
  for (int level = 0; level < 3; ++level) {
    SCOPED_TRACE(level);
    const int runsBefore = report->RunsFinished();
    ASSERT_TRUE(PlayUntil([&] { return report->RunsFinished() > runsBefore; }, 120));
    Cheerleader* c = Cheer();
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->isStacked());
    EXPECT_EQ(c->passedTrackObjectCount, 5);
    std::set<std::string> entered;
    for (const auto& h : c->collisionHistories)
      if (h.hitObject && !h.isSkipped && !h.isFall) entered.insert(h.hitObject->GetGameObject().Name());
    EXPECT_EQ(entered, (std::set<std::string>{"T1", "S1", "C1", "Z1", "L1"}));
    // The next level starts once this one is won.
    ASSERT_TRUE(PlayUntil([&] { return report->LevelsWon() > level; }, 60));
  }
  EXPECT_EQ(report->RunsFinished(), 3);
}
