// One ad's answer from the network's reports, in every order they may come in.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/platform/AdSession.h"

using engine::AdSession;

namespace {
// One ad's reports as plain values, so a case can hold its whole history as a list.
enum class Ev { Approve, Reject, CloseEarly, Close, Fail };

struct Case {
  const char* name;
  AdSession::Format format;
  std::vector<Ev> events;
  // What the single answer must say once all the events have been applied.
  bool shown, rewarded, closedEarly;
};

void Apply(AdSession& s, Ev e) {
  switch (e) {
    case Ev::Approve: s.Approve(); break;
    case Ev::Reject: s.Reject(); break;
    case Ev::CloseEarly: s.CloseEarly(); break;
    case Ev::Close: s.Close(); break;
    case Ev::Fail: s.Fail(); break;
  }
}
}  // namespace

TEST(AdSession, AnswersOnceWhateverTheOrderOfTheReports) {
  using F = AdSession::Format;
  // Order decides the result: Approve then Close earns the reward, but in Close then Approve the
  // approval comes too late to count. An early close or a rejection also cancels an approval
  // already given.
  const Case cases[] = {
      {"watched", F::Rewarded, {Ev::Approve, Ev::Close}, true, true, false},
      {"approved then closed early", F::Rewarded, {Ev::Approve, Ev::CloseEarly, Ev::Close}, true, false, true},
      {"closed early then a late approval", F::Rewarded, {Ev::CloseEarly, Ev::Approve, Ev::Close}, true, false, true},
      {"closed before any approval", F::Rewarded, {Ev::Close, Ev::Approve}, true, false, false},
      {"approval reported twice", F::Rewarded, {Ev::Approve, Ev::Approve, Ev::Close, Ev::Close}, true, true, false},
      {"rejected after approval", F::Rewarded, {Ev::Approve, Ev::Reject, Ev::Close}, true, false, false},
      {"could not be shown", F::Rewarded, {Ev::Fail, Ev::Approve, Ev::Close}, false, false, false},
      {"rewarded interstitial watched", F::RewardedInterstitial, {Ev::Approve, Ev::Close}, true, true, false},
      {"interstitial never rewards", F::Interstitial, {Ev::Approve, Ev::Close}, true, false, false},
  };
  for (const Case& c : cases) {
    // Declared before the session, because its callback writes to both by reference.
    int answers = 0;
    AdSession::Answer got;
    AdSession s(1, c.format, "Skip", [&](const AdSession::Answer& a) {
      ++answers;
      got = a;
    });
    for (Ev e : c.events) Apply(s, e);
    // An exact count catches a missing answer as well as a second one, as when Close is reported
    // twice.
    EXPECT_EQ(answers, 1) << c.name;
    EXPECT_EQ(got.shown, c.shown) << c.name;
    EXPECT_EQ(got.rewarded, c.rewarded) << c.name;
    EXPECT_EQ(got.closedEarly, c.closedEarly) << c.name;
    EXPECT_TRUE(s.Answered()) << c.name;
  }
}

TEST(AdSession, TheAnswerMayReleaseTheSessionItself) {
  // The callback keeps the holder and the holder owns the session, so the session can be released
  // from within its own callback. The reset also breaks this ownership loop, which would otherwise
  // leak both.
  auto holder = std::make_shared<std::shared_ptr<AdSession>>();
  int answers = 0;
  *holder = std::make_shared<AdSession>(7, AdSession::Format::Interstitial, "fail",
                                        [holder, &answers](const AdSession::Answer&) {
                                          ++answers;
                                          holder->reset();  // the last owner lets go inside the answer
                                        });
  // A plain pointer, since a second shared owner would keep the session alive through the answer.
  // It dangles after Close and must not be used again.
  AdSession* raw = holder->get();
  raw->Close();  // the session is destroyed inside its own answer (ASan would see a late touch)
  EXPECT_EQ(answers, 1);
  EXPECT_FALSE(*holder);
}
