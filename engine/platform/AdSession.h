#pragma once
// One full-screen advertisement from the moment it is put on screen to its answer. The ad network
// reports what happens (reward approved or rejected, closed early, closed, failed to show) in
// whatever order it likes, sometimes twice; the session turns that into exactly one answer:
// rewarded when the reward was approved and the ad was closed normally, not rewarded otherwise.
// Anything reported after the answer is ignored.
#include <functional>
#include <string>

namespace engine {

class AdSession {
 public:
  enum class Format { Interstitial, Rewarded, RewardedInterstitial };

  struct Answer {
    bool shown = false;     // the ad was on screen
    bool rewarded = false;  // only rewarded formats: the player earned the reward
    bool closedEarly = false;
  };

  AdSession(int id, Format format, std::string placement, std::function<void(const Answer&)> onAnswer);

  int Id() const { return id_; }
  Format GetFormat() const { return format_; }
  const std::string& Placement() const { return placement_; }
  bool IsRewardedFormat() const { return format_ != Format::Interstitial; }

  // The network granted the reward (the ad may still be closed early afterwards).
  void Approve();
  // The network refused the reward: answers not rewarded.
  void Reject();
  // The player closed the ad before its end: answers not rewarded.
  void CloseEarly();
  // The ad was closed after its end: answers rewarded when approved.
  void Close();
  // The ad could not be put on screen: answers not shown.
  void Fail();

  bool Answered() const { return answered_; }
  bool Approved() const { return approved_; }

  static const char* FormatName(Format f);  // "interstitial", "rewarded", "rewardedInterstitial"

 private:
  void Finish(const Answer& a);

  int id_;
  Format format_;
  std::string placement_;
  std::function<void(const Answer&)> onAnswer_;
  bool approved_ = false;
  bool answered_ = false;
};

}  // namespace engine
