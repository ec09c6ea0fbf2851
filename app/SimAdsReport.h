#pragma once
// The runner's account of advertising, one JSON line each: an "offer" when a screen offers a
// rewarded video (the skip popup, the win screen's and the bonus win screen's multipliers; the win
// screen's rewarded interstitial under its placement, "MultiplyCoin_Normal-rvInter"), and an
// "ad" when a full-screen ad the game asked for is over (format, placement, whether it was shown
// and whether it paid the reward). Read next to the analytics table, they tell whether the game
// reported what it did.
#include <cstdio>

#include "engine/core/Event.h"
#include "engine/platform/LocalPublisherSdk.h"

class SimAdsReport {
 public:
  SimAdsReport(std::FILE* out, engine::LocalPublisherSdk& sdk);
  ~SimAdsReport();
  SimAdsReport(const SimAdsReport&) = delete;
  SimAdsReport& operator=(const SimAdsReport&) = delete;

  void AfterFrame();

  int Offers() const { return offers_; }
  int Ads() const { return ads_; }

 private:
  void Offer(const char* placement);
  void OnAd(const engine::LocalPublisherSdk::AdReport& r);

  std::FILE* out_;
  engine::LocalPublisherSdk& sdk_;
  engine::Event<const engine::LocalPublisherSdk::AdReport&>::Token token_ = 0;
  bool skipOpen_ = false;
  bool wonOffering_ = false, bonusOffering_ = false;
  int interPopupsSeen_ = 0;
  int offers_ = 0, ads_ = 0;
};
