/*
 * Turns run and rewarded-video records into key/value parameters and passes them to the publisher
 * SDK. Run events go out through the SDK's mission calls under the total level number, while offer
 * and purchase events go through LogEvent under an event name. Apart from BuyContent, which builds
 * its parameters in place, the senders take them from the builder functions. The builders read
 * nothing but the record passed in, so it must be completely filled before the call.
 */
#include "services/AnalyticsCore.h"

using engine::AnalyticsParams;

// zoneID and bonusLevelID exclude each other: a normal run in zone 3 sends "3" and the text
// "null", while a bonus run with total level number 12 sends "null" and "12".
engine::AnalyticsParams AnalyticsCore::RunStartedParams(const AnltcRunData& d) {
  return {{"missionName", d.MissionName()}, {"missionStartedType", d.MissionStartType()},
          {"missionType", d.MissionType()}, {"zoneID", d.ZoneID()},
          {"bonusLevelID", d.BonusLevelID()}, {"run", d.Run()},
          {"online", d.online ? 1 : 0}};
}

// Spells out its own key list, so a key added to RunStartedParams does not reach this event. After
// a rewarded start, medal is "rv" and watchedRV is "1", and the medal stored in the record is not
// sent.
engine::AnalyticsParams AnalyticsCore::RunCompletedParams(const AnltcRunCompletedData& d) {
  return {{"missionName", d.MissionName()}, {"missionStartedType", d.MissionStartType()},
          {"missionType", d.MissionType()}, {"zoneID", d.ZoneID()},
          {"medal", d.Medal()},             {"bonusLevelID", d.BonusLevelID()},
          {"run", d.Run()},                 {"watchedRV", d.WatchedRV()},
          {"online", d.online ? 1 : 0}};
}

engine::AnalyticsParams AnalyticsCore::RunFailedParams(const AnltcRunData& d) { return RunStartedParams(d); }

// adReady is the availability stored when the record was built, not the state at the time of
// sending.
engine::AnalyticsParams AnalyticsCore::RVOfferParams(const AnltcRVData& d) {
  return {{"adReady", d.adAvail ? 1 : 0},
          {"lastMissionID", d.lastStartedMissionID},
          {"awardType", RewardedAdsTypeName(d.rewardType)},
          {"awardName", d.rewardName},
          {"location", RewardedAdsLocationName(d.rvLocation)},
          {"amount", d.amount}};
}

// Leaves out adReady, which would be 1 for a newly built watched record.
engine::AnalyticsParams AnalyticsCore::RVWatchedParams(const AnltcRVData& d) {
  return {{"lastMissionID", d.lastStartedMissionID},
          {"awardType", RewardedAdsTypeName(d.rewardType)},
          {"awardName", d.rewardName},
          {"location", RewardedAdsLocationName(d.rvLocation)},
          {"amount", d.amount}};
}

void AnalyticsCore::RunStarted(const AnltcRunStartedData& data) {
  engine::PublisherSdk::Get().MissionStarted(data.totalLevelNumber, RunStartedParams(data));
}

void AnalyticsCore::RunCompleted(const AnltcRunCompletedData& data) {
  engine::PublisherSdk::Get().MissionCompleted(data.totalLevelNumber, RunCompletedParams(data));
}

void AnalyticsCore::RunFailed(const AnltcRunFailedData& data) {
  engine::PublisherSdk::Get().MissionFailed(data.totalLevelNumber, RunFailedParams(data));
}

void AnalyticsCore::RVImpression(const AnltcRVImpressionData& data) {
  engine::PublisherSdk::Get().LogEvent("rvImpression", RVOfferParams(data), FirebaseTarget, false, false);
}

void AnalyticsCore::RVClicked(const AnltcRVClickedData& data) {
  engine::PublisherSdk::Get().LogEvent("rvClicked", RVOfferParams(data), FirebaseTarget, false, false);
}

void AnalyticsCore::RVWatched(const AnltcRVWatchedData& data) {
  engine::PublisherSdk::Get().LogEvent("rvWatched", RVWatchedParams(data), FirebaseTarget, false, false);
}

// Takes the same record type and parameters as RVImpression, so the event name alone tells the two
// apart.
void AnalyticsCore::RewardedInterImpression(const AnltcRVImpressionData& data) {
  engine::PublisherSdk::Get().LogEvent("rewardedInterImpression", RVOfferParams(data), FirebaseTarget, false, false);
}

void AnalyticsCore::BuyContent(const std::string& name, const std::string& category, int index) {
  engine::PublisherSdk::Get().LogEvent(
      "buy_content", {{"category", category}, {"item_name", name}, {"item_index", index}}, FirebaseTarget, false,
      false);
}
