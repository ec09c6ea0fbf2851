/*
 * Turns per-frame screen state and the SDK's ad events into JSON lines. AfterFrame compares each
 * screen with flags kept from the previous call and reports an offer only when it appears, so it
 * has to run every frame. Finished ads arrive separately through OnAd.
 */
#include "app/SimAdsReport.h"

#include <nlohmann/json.hpp>

#include "game/GameController.h"
#include "game/LevelRoot.h"
#include "ui/GameWonBonusUI.h"
#include "ui/GameWonUI.h"
#include "ui/PopupManager.h"
#include "ui/SkipPopup.h"
#include "ui/UIController.h"

namespace {
SkipPopup* OpenSkipPopup() {
  UIController* ui = UIController::Current();
  Corvane::PopupManager* m = ui ? ui->popupManager.Get() : nullptr;
  return m ? dynamic_cast<SkipPopup*>(m->CurrentPopup()) : nullptr;
}
}  // namespace

SimAdsReport::SimAdsReport(std::FILE* out, engine::LocalPublisherSdk& sdk) : out_(out), sdk_(sdk) {
  // The handler captures this, so the destructor must remove it, and the SDK has to outlive the
  // report.
  token_ = sdk_.AdFinished().Add([this](const engine::LocalPublisherSdk::AdReport& r) { OnAd(r); });
}

SimAdsReport::~SimAdsReport() { sdk_.AdFinished().Remove(token_); }

void SimAdsReport::Offer(const char* placement) {
  ++offers_;
  nlohmann::ordered_json j;
  j["event"] = "offer";
  j["placement"] = placement;
  GameController* gc = GameController::Current();
  // Without an active level the line has no "level" or "type".
  if (LevelRoot* root = gc ? gc->activeRoot.Get() : nullptr) {
    j["level"] = root->levelIndex;
    j["type"] = root->levelType == LevelType::Bonus ? "bonus" : "normal";
  }
  std::fprintf(out_, "%s\n", j.dump().c_str());
  std::fflush(out_);
}

void SimAdsReport::OnAd(const engine::LocalPublisherSdk::AdReport& r) {
  ++ads_;
  nlohmann::ordered_json j;
  j["event"] = "ad";
  j["format"] = engine::AdSession::FormatName(r.format);
  j["placement"] = r.placement;
  j["shown"] = r.shown;
  if (r.format != engine::AdSession::Format::Interstitial) j["rewarded"] = r.rewarded;
  std::fprintf(out_, "%s\n", j.dump().c_str());
  std::fflush(out_);
}

void SimAdsReport::AfterFrame() {
  // The skip popup decides at opening whether it offers the video.
  SkipPopup* skip = OpenSkipPopup();
  // Only the frame on which the popup is first seen counts; one that stays open adds no second
  // offer.
  if (skip && !skipOpen_ && skip->IsOffering()) Offer("Skip");
  skipOpen_ = skip != nullptr;
  // The win screen offers either the plain video or, through its own countdown popup (which it
  // announces to the SDK), the rewarded interstitial.
  GameWonUI* won = GameWonUI::Current();
  const bool wonOffering = won && won->IsShown() && won->IsOffering();
  const int interPopups = sdk_.RewardedInterPopupShownCount();
  // A risen popup count marks the rewarded interstitial: 2 seen before and 3 now gives the
  // "-rvInter" placement, 3 and 3 the plain one.
  if (wonOffering && !wonOffering_)
    Offer(interPopups > interPopupsSeen_ ? "MultiplyCoin_Normal-rvInter" : "MultiplyCoin_Normal");
  wonOffering_ = wonOffering;
  // Updated even on frames without an offer, so only popups announced since the previous call
  // count.
  interPopupsSeen_ = interPopups;
  GameWonBonusUI* bonus = GameWonBonusUI::Current();
  const bool bonusOffering = bonus && bonus->IsShown() && bonus->IsOffering();
  if (bonusOffering && !bonusOffering_) Offer("MultiplyCoin_Bonus");
  bonusOffering_ = bonusOffering;
}
