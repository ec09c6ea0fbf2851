/*
 * Checks the rules that turn a flip count into a praise word, a colour and a grade, and the
 * contacts of a fall into a hint. The tables are built in code, so each expected value can be
 * worked out by hand, and random choices read from a scripted list of draws, which makes both the
 * outcome and the number of draws testable. Most tests set their own configuration before calling
 * a rule. The last one loads the shipped tables instead and checks that they cover the flip counts
 * and grades the game relies on.
 */
#include <set>

#include "RulesFixture.h"
#include "track/SwingBar.h"
#include "track/Trampoline.h"

using Entry = ActionRewardConfig::FlipInstantEntry;
using Action = ActionRewardConfig::FlipActionEntry;
using Result = ActionRewardConfig::FlipActionResult;

namespace {

// The ends are stored in the order given, so a caller can write a range backwards to check that
// matching does not depend on the order.
Entry Instant(int a, int b, std::vector<std::string> expressions = {}, engine::Color color = engine::Color::White()) {
  Entry e;
  e.range = {a, b};
  e.expressions = std::move(expressions);
  e.color = color;
  return e;
}

// Each entry is recognised by its range ends.
std::vector<std::pair<int, int>> Ranges(const std::vector<Entry>& entries) {
  std::vector<std::pair<int, int>> out;
  for (const auto& e : entries) out.emplace_back(e.range.a, e.range.b);
  return out;
}

using Contact = StringResources::ContactRecord;
// Contacts as the fall screen records them: the hint comes from the object that was hit.
Contact HeadOnTrampoline(PartName part = PartName::Head) {
  const PartType type = PartNameUtils::Type(part);
  // The second field is false only for a ground touch, and the last is true only for a crash into
  // the stack. The hint comes from the trampoline's own rule, so a change there reaches these
  // tests.
  return {type, true, Trampoline::HintFor(type, false), false, false};
}
Contact SkippedBySwing() { return {PartType::Legs, true, SwingBar::HintFor(PartType::Legs, true), false, false}; }
Contact StackCrash() { return {PartType::Legs, true, std::nullopt, false, true}; }
Contact GroundTouch() { return {PartType::Body, false, std::nullopt, false, false}; }
Contact TrampolineBounce() { return {PartType::Legs, true, Trampoline::HintFor(PartType::Legs, false), false, false}; }

}  // namespace

using Grading = RulesTest;

TEST_F(Grading, InstantEntriesForAFlipCount) {
  ActionRewardConfig config;
  config.flipInstants = {Instant(1, 2), Instant(4, 3), Instant(5, 9)};  // one range written backwards
  using R = std::vector<std::pair<int, int>>;
  const std::pair<int, R> cases[] = {
      {2, {{1, 2}}},
      {1, {{1, 2}}},
      {3, {{4, 3}}},
      {9, {{5, 9}}},
      {12, {{1, 2}, {4, 3}, {5, 9}}},  // beyond all: every passed range
      {0, {{5, 9}}},                   // before all: the largest minimum
  };
  for (const auto& [flips, expected] : cases) EXPECT_EQ(Ranges(config.GetFlipInstantEntries(flips)), expected) << flips;

  config.flipInstants = {Instant(3, 4), Instant(6, 5), Instant(5, 8)};
  // One flip lies below each range. The smallest ends are 3, 5 and 5, and of the two that tie the
  // earlier entry wins, although it is written backwards.
  EXPECT_EQ(Ranges(config.GetFlipInstantEntries(1)), (R{{6, 5}}));  // first of the largest minima

  config.flipInstants = {Instant(1, 3), Instant(2, 5)};  // overlapping ranges both match
  EXPECT_EQ(Ranges(config.GetFlipInstantEntries(3)), (R{{1, 3}, {2, 5}}));

  config.flipInstants.clear();
  EXPECT_TRUE(config.GetFlipInstantEntries(3).empty());
}

TEST_F(Grading, FlipGradeIsTheHighestReached) {
  ActionRewardConfig config;
  // The requirements are deliberately out of order, so taking the first or last match in the list
  // would fail. Counts below the smallest requirement, here 0 and -3, get no grade at all.
  config.flipActions = {{Result::Great, 5}, {Result::OK, 1}, {Result::Good, 3}};
  const std::pair<int, std::optional<Result>> cases[] = {
      {0, std::nullopt}, {-3, std::nullopt}, {1, Result::OK},   {2, Result::OK},
      {3, Result::Good}, {4, Result::Good},  {5, Result::Great}, {9, Result::Great},
  };
  for (const auto& [flips, expected] : cases) {
    auto entry = config.GetFlipEntry(flips, nullptr);
    // The missing entry is mapped to an empty optional, so that "no grade" and a real grade can be
    // compared in the same way.
    EXPECT_EQ(entry ? std::optional<Result>(entry->result) : std::nullopt, expected) << flips;
  }
  // Equal requirements keep list order, so the later one is the grade.
  config.flipActions = {{Result::Nice, 3}, {Result::Good, 3}};
  EXPECT_EQ(config.GetFlipEntry(3)->result, Result::Good);
  config.flipActions.clear();
  EXPECT_FALSE(config.GetFlipEntry(10));
}

TEST_F(Grading, AnnouncementNeverRepeatsWhenAnotherCandidateExists) {
  ActionRewardConfig config;
  const engine::Color gold{1, 0.8f, 0, 1};
  config.flipInstants = {Instant(1, 1, {"Flip!"}, gold)};
  ScriptedRandom rnd{{0.0f, 0.0f, 0.0f, 0.0f}};
  auto first = config.PickFlipAnnouncement(1, std::nullopt, rnd.Fn());
  EXPECT_EQ(first.expression, std::optional<std::string>("Flip!"));
  EXPECT_EQ(first.color, gold);
  auto second = config.PickFlipAnnouncement(1, first.expression, rnd.Fn());
  EXPECT_FALSE(second.expression);  // the only expression was announced last
  EXPECT_EQ(second.color, gold);

  config.flipInstants = {Instant(1, 2, {"A", "B"}, engine::Color::Red()), Instant(2, 3, {"C"}, engine::Color::Green())};
  // Each pick takes two draws, one for the word and one for the colour. The first pick uses 0.0
  // for A and 0.99 for green; the second uses 0.5 on B and C, which gives C, and 0.0 for red.
  ScriptedRandom pick{{0.0f, 0.99f, 0.5f, 0.0f, 0.99f, 0.99f}};
  auto a = config.PickFlipAnnouncement(2, std::nullopt, pick.Fn());  // candidates A B C
  EXPECT_EQ(a.expression, std::optional<std::string>("A"));
  // The colour is drawn separately from the matching entries, so A, which belongs to the red
  // entry, can appear in green.
  EXPECT_EQ(a.color, engine::Color::Green());
  auto b = config.PickFlipAnnouncement(2, a.expression, pick.Fn());  // candidates B C
  EXPECT_EQ(b.expression, std::optional<std::string>("C"));
  EXPECT_EQ(b.color, engine::Color::Red());
  auto c = config.PickFlipAnnouncement(2, std::string("C"), pick.Fn());  // candidates A B
  EXPECT_EQ(c.expression, std::optional<std::string>("B"));
  EXPECT_EQ(c.color, engine::Color::Green());

  config.flipInstants.clear();
  auto none = config.PickFlipAnnouncement(4, std::nullopt, pick.Fn());
  EXPECT_FALSE(none.expression);
  // With no entries there is neither a word nor a colour, and the clear colour stands for that.
  EXPECT_EQ(none.color, engine::Color::Clear());
}

TEST_F(Grading, AnnouncementWithTheEngineRandomIsRepeatable) {
  ActionRewardConfig config;
  config.flipInstants = {Instant(1, 9, {"A", "B", "C", "D"})};
  // Two generators with the same seed feed two separate histories, so the sequences stay equal
  // only if the pick depends on nothing but its arguments and the draws.
  engine::Random r1(42), r2(42);
  std::optional<std::string> last1, last2;
  for (int i = 0; i < 20; ++i) {
    auto x = config.PickFlipAnnouncement(3, last1, r1);
    auto y = config.PickFlipAnnouncement(3, last2, r2);
    // Four words with the last one excluded leave three, so a word must come out on every round.
    ASSERT_TRUE(x.expression);
    EXPECT_EQ(x.expression, y.expression);
    EXPECT_NE(x.expression, last1);
    last1 = x.expression;
    last2 = y.expression;
  }
}

TEST_F(Grading, FallHints) {
  struct Case {
    const char* what;
    std::vector<Contact> history;
    int levelIndex;
    std::vector<float> draws;
    std::optional<std::string> hint;
    // Counting the draws shows when chance is involved: easy levels give the hint without drawing,
    // and each rule that relies on luck takes a draw of its own.
    size_t drawsUsed;
  };
  const std::string head = "Don't hit your head!", feet = "Land with your feet", swing = "Grab swing with your hands";
  // The limits are inclusive: a head hit on level 11 gives the hint at 0.15 but not at 0.16, a
  // crash on level 4 at 0.1 but not at 0.11. A ground touch after a skipped swing keeps the swing
  // hint, while a trampoline bounce removes it.
  const Case cases[] = {
      {"nothing recorded", {}, 0, {}, std::nullopt, 0},
      {"head on trampoline, easy level", {HeadOnTrampoline()}, 10, {}, head, 0},
      {"neck counts as head", {HeadOnTrampoline(PartName::Neck)}, 2, {}, head, 0},
      {"head, later level, lucky", {HeadOnTrampoline()}, 11, {0.15f}, head, 1},
      {"head, later level, unlucky", {HeadOnTrampoline()}, 11, {0.16f}, std::nullopt, 1},
      {"legs on trampoline", {TrampolineBounce()}, 0, {}, std::nullopt, 0},
      {"crash, easy level", {StackCrash()}, 3, {}, feet, 0},
      {"crash, level 4, lucky", {StackCrash()}, 4, {0.1f}, feet, 1},
      {"crash, level 4, unlucky", {StackCrash()}, 4, {0.11f}, std::nullopt, 1},
      {"head beats crash", {StackCrash(), HeadOnTrampoline()}, 3, {}, head, 0},
      {"head misses its draw, crash wins its own", {HeadOnTrampoline(), StackCrash()}, 11, {0.5f, 0.05f}, feet, 2},
      {"swing skipped, easy level", {SkippedBySwing()}, 10, {}, swing, 0},
      {"swing skipped, then ground", {SkippedBySwing(), GroundTouch()}, 9, {}, swing, 0},
      {"swing skipped, later level, lucky", {SkippedBySwing()}, 11, {0.1f}, swing, 1},
      {"swing skipped, later level, unlucky", {SkippedBySwing()}, 11, {0.2f}, std::nullopt, 1},
      {"swing skipped long ago", {SkippedBySwing(), TrampolineBounce()}, 0, {}, std::nullopt, 0},
  };
  // A default config replaces whatever an earlier test left, so the easy-level limits used by the
  // cases are the built-in ones.
  GameConfig::SetInstance(std::make_unique<GameConfig>());
  for (const Case& c : cases) {
    ScriptedRandom rnd{c.draws};
    EXPECT_EQ(StringResources::GetSpecialExpresions(c.history, c.levelIndex, rnd.Fn()), c.hint) << c.what;
    EXPECT_EQ(rnd.next, c.drawsUsed) << c.what;
  }

  // With the limit lowered to 3, level 4 no longer counts as easy. The hint now depends on the
  // draw, and 0.5 misses; under the default limit it would have been given without one.
  GameConfig::Instance()->swingGuideEasyLevel = 3;
  ScriptedRandom rnd{{0.5f}};
  EXPECT_FALSE(StringResources::GetSpecialExpresions({SkippedBySwing()}, 4, rnd.Fn()));
}

TEST_F(Grading, LoseExpressionPick) {
  StringResources strings;
  EXPECT_EQ(strings.GetRandomLoseExpression([] { return 0.3f; }), "");
  strings.loseExpressions = {"a", "b", "c", "d"};
  // The index is the draw times four, rounded down: 0.26 gives 1.04 and so "b", 0.74 gives 2.96
  // and so "c". A draw of exactly 1 would give 4, past the end, and is held at the last word.
  const std::pair<float, const char*> cases[] = {{0.0f, "a"}, {0.26f, "b"}, {0.74f, "c"}, {0.999f, "d"}, {1.0f, "d"}};
  // The value is copied through an init-capture because C++17 does not let a lambda capture a
  // structured binding directly.
  for (auto [u, expected] : cases) EXPECT_EQ(strings.GetRandomLoseExpression([u = u] { return u; }), expected) << u;
}

TEST_F(Grading, ShippedTables) {
  UseShippedContent();
  ActionRewardConfig* config = ActionRewardConfig::Instance();
  StringResources* strings = StringResources::Instance();
  ASSERT_NE(config, nullptr);
  ASSERT_NE(strings, nullptr);
  // A table that loads with logged errors fails here, even if enough of it survived to pass the
  // checks below.
  EXPECT_EQ(ErrorCount(), 0);
  EXPECT_GE(strings->loseExpressions.size(), 3u);

  // Ranges 1, 2, 3-4, 5-7 and 8 and above each pick exactly one entry, the same within a range.
  const std::pair<int, int> groups[] = {{1, 1}, {2, 2}, {3, 4}, {5, 7}, {8, 60}};
  std::vector<std::pair<int, int>> seen;
  for (auto [lo, hi] : groups) {
    auto first = config->GetFlipInstantEntries(lo);
    ASSERT_EQ(first.size(), 1u) << lo;
    EXPECT_FALSE(first[0].expressions.empty());
    // The matched range must begin exactly where the group does. Together with the loop over the
    // group's counts, this leaves no gap or overlap between neighbours.
    EXPECT_EQ(first[0].range.Min(), lo);
    for (int f = lo; f <= hi; ++f) EXPECT_EQ(Ranges(config->GetFlipInstantEntries(f)), Ranges(first)) << f;
    seen.push_back(Ranges(first)[0]);
  }
  EXPECT_EQ((std::set<std::pair<int, int>>(seen.begin(), seen.end()).size()), 5u);

  // Unlike the small table above, the shipped one has a grade for zero flips, so a landing without
  // a flip still gets a result.
  EXPECT_EQ(config->GetFlipEntry(0)->result, Result::Bad);
  std::set<Result> grades;
  for (const auto& a : config->flipActions) grades.insert(a.result);
  // The set removes duplicates, so eight means that each grade is present and not merely that
  // there are eight rows.
  EXPECT_EQ(grades.size(), 8u);  // Bad .. Incredible
  EXPECT_EQ(config->GetFlipEntry(100)->result, Result::Incredible);
}
