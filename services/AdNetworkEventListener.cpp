/*
 * Turns the ad network's event texts into one approved or cancelled outcome and logs load
 * failures. Awake subscribes to both events and OnDestroy unsubscribes. An approval reaches Finish
 * through a delayed wait, a rejection or early close directly, and approved_ carries the outcome
 * there.
 */
#include "services/AdNetworkEventListener.h"

#include <fmt/format.h>

#include "corvane/OstrinWait.h"
#include "corvane/SuperLog.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/PublisherSdk.h"

namespace {
struct ErrorCode {
  int code;
  const char* name;
};
// The ad network's load-failure codes.
constexpr ErrorCode kErrorCodes[] = {
    {204, "NO_FILL"},
    {-102, "FETCH_AD_TIMEOUT"},
    {-103, "NO_NETWORK"},
    {-100, "ERROR_CODE_IO_EXCEPTION"},
    {-6, "UNABLE_TO_RENDER_AD"},
    {-1, "UNSPECIFIED_ERROR"},
    {-700, "UNABLE_TO_PREPARE_NATIVE_AD"},
    {-200, "UNABLE_TO_PRECACHE_RESOURCES"},
    {-201, "UNABLE_TO_PRECACHE_IMAGE_RESOURCES"},
    {-202, "UNABLE_TO_PRECACHE_VIDEO_RESOURCES"},
    {-300, "INCENTIVIZED_NO_AD_PRELOADED"},
    {-400, "INCENTIVIZED_UNKNOWN_SERVER_ERROR"},
    {-500, "INCENTIVIZED_SERVER_TIMEOUT"},
    {-600, "INCENTIVIZED_USER_CLOSED_VIDEO"},
    {-900, "INVALID_URL"},
};
}  // namespace

std::string AdNetworkEventListener::ErrorCodeName(int errorCode) {
  for (const ErrorCode& e : kErrorCodes)
    if (e.code == errorCode) return e.name;
  // Differs from the listed UNSPECIFIED_ERROR, which stands for code -1.
  return "unspecified errorCode";
}

void AdNetworkEventListener::Awake() {
  GetGameObject().MarkDontDestroyOnLoad();
  engine::PublisherSdk& sdk = engine::PublisherSdk::Get();
  // The handlers capture this, so the tokens are kept for OnDestroy to remove them before the
  // object is gone.
  eventToken_ = sdk.AdNetworkEvent().Add([this](const std::string& ev) { OnAdEvent(ev); });
  failToken_ = sdk.AdLoadFailed().Add([this](int code) { OnAdLoadFailed(code); });
}

void AdNetworkEventListener::OnDestroy() {
  engine::PublisherSdk& sdk = engine::PublisherSdk::Get();
  if (eventToken_) sdk.AdNetworkEvent().Remove(eventToken_);
  if (failToken_) sdk.AdLoadFailed().Remove(failToken_);
  eventToken_ = failToken_ = 0;
}

void AdNetworkEventListener::OnAdEvent(const std::string& ev) {
  engine::Log::Message("AppLoving event: " + ev);
  // Matches a substring, so other text around the keyword does no harm.
  if (ev.find("REWARDAPPROVED") != std::string::npos) {
    approved_ = true;
    // A repeated approval restarts the hold: approvals at 0 s and 0.5 s finish at 1.25 s.
    pendingFinish_.Stop();
    finishPending_ = true;
    pendingFinish_ = Corvane::OstrinWait(this, ApprovalHoldSeconds, false, [this] {
      // Drops the handle first, so the Stop in Finish does not act on the wait that is running
      // this callback.
      pendingFinish_ = {};
      Finish();
    });
  } else if (ev.find("REWARDREJECTED") != std::string::npos || ev.find("USERCLOSEDEARLY") != std::string::npos) {
    approved_ = false;
    Finish();
  }
}

void AdNetworkEventListener::Finish() {
  pendingFinish_.Stop();
  finishPending_ = false;
  const bool approved = approved_;
  Corvane::LogTag("Core.Ads", std::string("Reward ads finished. Approved: ") + (approved ? "True" : "False"));
  // Both callbacks are taken out and the state is reset before either runs, so a callback can
  // register new ones for the next ad without losing them.
  auto approvedCb = std::move(onRewardApproved);
  auto cancelledCb = std::move(onRewardCancelled);
  onRewardApproved = nullptr;
  onRewardCancelled = nullptr;
  approved_ = false;
  if (approved && approvedCb) approvedCb();
  if (!approved && cancelledCb) cancelledCb();
}

void AdNetworkEventListener::OnAdLoadFailed(int errorCode) {
  engine::Log::Message(fmt::format("AppLoving load ad fail: {0} - {1}", errorCode, ErrorCodeName(errorCode)));
}
