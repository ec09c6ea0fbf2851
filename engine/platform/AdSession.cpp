/*
 * Reduces a stream of advertisement reports to one answer. Approve only sets a flag, which counts
 * if Close is the report that ends the session; the other reports go straight to Finish, where the
 * first one wins.
 */
#include "engine/platform/AdSession.h"

#include <utility>

namespace engine {

AdSession::AdSession(int id, Format format, std::string placement, std::function<void(const Answer&)> onAnswer)
    : id_(id), format_(format), placement_(std::move(placement)), onAnswer_(std::move(onAnswer)) {}

const char* AdSession::FormatName(Format f) {
  switch (f) {
    case Format::Interstitial: return "interstitial";
    case Format::Rewarded: return "rewarded";
    case Format::RewardedInterstitial: return "rewardedInterstitial";
  }
  return "unknown";
}

void AdSession::Approve() {
  if (!answered_) approved_ = true;
}

void AdSession::Reject() { Finish({true, false, false}); }

void AdSession::CloseEarly() { Finish({true, false, true}); }

// An approved interstitial still answers not rewarded.
void AdSession::Close() { Finish({true, IsRewardedFormat() && approved_, false}); }

void AdSession::Fail() { Finish({false, false, false}); }

void AdSession::Finish(const Answer& a) {
  if (answered_) return;
  // Set before the callback runs, so a report made from inside it is ignored.
  answered_ = true;
  // Moved out first: the answer may drop the last reference to this session.
  auto onAnswer = std::move(onAnswer_);
  if (onAnswer) onAnswer(a);
}

}  // namespace engine
