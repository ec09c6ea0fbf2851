#pragma once
// The game's one entry point for analytics. Run records become the SDK's mission events; offer and
// purchase records become logged events for the Firebase target (mask 4). Each call builds a fresh
// parameter map in a fixed order and makes one SDK call; nothing is queued or retried here.
#include <string>

#include "engine/platform/PublisherSdk.h"
#include "game/LevelType.h"
#include "services/AnltcRVData.h"
#include "services/AnltcRunData.h"

class AnalyticsCore {
 public:
  AnalyticsCore() = delete;
  static constexpr int FirebaseTarget = 4;

  static void Init() {}
  static void PostInit() {}

  static void RunStarted(const AnltcRunStartedData& data);
  static void RunCompleted(const AnltcRunCompletedData& data);
  static void RunFailed(const AnltcRunFailedData& data);
  static void RVImpression(const AnltcRVImpressionData& data);
  static void RVClicked(const AnltcRVClickedData& data);
  static void RVWatched(const AnltcRVWatchedData& data);
  static void RewardedInterImpression(const AnltcRVImpressionData& data);
  // category: the item's shop kind name ("Skin", "Hat", "AnimJump", "AnimWin").
  static void BuyContent(const std::string& name, const std::string& category, int index);

  // Level and tutorial milestones: accepted, nothing is sent.
  static void LevelStart(int /*levelIndex*/, LevelType /*type*/) {}
  static void LevelComplete(int /*levelIndex*/, LevelType /*type*/) {}
  static void LevelFail(int /*levelIndex*/, LevelType /*type*/) {}
  static void LevelQuit(int /*levelIndex*/, LevelType /*type*/) {}
  static void TutorialStart() {}
  static void TutorialSkip() {}
  static void TutorialReach(int /*step*/) {}
  static void TutorialCompleted() {}

  // The parameter maps, as sent.
  static engine::AnalyticsParams RunStartedParams(const AnltcRunData& data);
  static engine::AnalyticsParams RunCompletedParams(const AnltcRunCompletedData& data);
  static engine::AnalyticsParams RunFailedParams(const AnltcRunData& data);
  static engine::AnalyticsParams RVOfferParams(const AnltcRVData& data);
  static engine::AnalyticsParams RVWatchedParams(const AnltcRVData& data);
};
